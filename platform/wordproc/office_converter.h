#pragma once

// Conversion of documents by LibreOffice, when it is installed: a legacy
// .doc into .docx, a .docx into PDF. The program is started with an argument
// list, never through a shell, with a profile folder of its own so that it
// does not meet an office program the user has open.

#include <QString>
#include <QStringList>

namespace korvex {

class TOfficeConverter {
public:
    // "soffice" (or "libreoffice") on the search path, empty when there is none.
    static QString Program();
    static bool Available() { return !Program().isEmpty(); }

    // The arguments that convert Source into Format ("docx", "pdf") in
    // OutputFolder. Paths are absolute, so that no file name is read as an option.
    static QStringList Arguments(const QString& Source, const QString& Format,
                                 const QString& OutputFolder, const QString& ProfileFolder);
    // The file that the conversion writes.
    static QString OutputFile(const QString& Source, const QString& Format,
                              const QString& OutputFolder);

    // Converts and returns the file written; raises EWordError when the
    // program is missing, fails, takes longer than TimeoutMs (its whole process
    // group is ended then) or writes nothing.
    static QString Convert(const QString& Source, const QString& Format,
                           const QString& OutputFolder, int TimeoutMs = 120000);
};

} // namespace korvex
