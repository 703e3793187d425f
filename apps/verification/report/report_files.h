#pragma once

// The text files of the reports, the result file beside the PRI file and the
// summary file of the program: ANSI, each line ended by CR LF. Both grow over
// runs and stay the user's own: a link under the name is followed only when
// the user or root made it (as a rewrite in place follows it), and a file of
// another user is never appended to.

#include <QString>

#include <memory>

class QFile;

namespace korvex {

// One line; false when it was not written whole.
bool WriteAnsiLine(QFile& AFile, const QString& AText);
// AFileName opened for appending, created when missing; nullptr when it
// cannot be opened or is not the user's own plain file, with AWhy (when
// given) the file's name and the reason ("<name>: <reason>.", "<name>
// belongs to another user (<user>).", "<link> is a link made by another
// user.") and AForeign (when given) set when the file is another user's.
std::unique_ptr<QFile> OpenForAppend(const QString& AFileName, QString* AWhy = nullptr,
                                     bool* AForeign = nullptr);
// The row that stands for the step rows of a test that was not run.
QString NotRunRow(int AColumns);
// A text as one field of a tab-separated line: a tab, CR or LF (and any
// other control character or line separator) becomes a blank, so that the
// line keeps its fields and stays one line for every reader.
QString SingleFieldText(const QString& AText);
// The first line of AFileName as ANSI text, without its line end, from at
// most the first 64 KiB; false with AWhy (when given) as OpenForAppend words
// it when the file cannot be read.
bool ReadFirstLine(const QString& AFileName, QString& ALine, QString* AWhy = nullptr);
// The summary file that stands beside AFileName under ANumber (2 and up):
// "pelkp.inc.txt" gives "pelkp.inc-2.txt".
QString SummaryFileBeside(const QString& AFileName, int ANumber);

} // namespace korvex
