#pragma once

// The window form of the text-file dialog: a save dialog with the list of encodings
// below the file name ("ANSI", "ASCII", "Unicode", "Big Endian Unicode", "UTF-7",
// "UTF-8").

#include "lib/dataflow/source/text_file_dialog.h"

class QComboBox;
class QFileDialog;

namespace korvex {

class TSaveTextFileDialog : public ITextFileDialog {
public:
    bool Execute(const TTextFileDialogRequest& ARequest, TTextFileChoice& AChoice) override;

    // Installs a process-wide instance as the text-file dialog (at program start).
    static void Install();

protected:
    // Runs the prepared dialog and returns its result code (tests fill it instead).
    virtual int Run(QFileDialog& ADialog, QComboBox& AEncodings);
};

// "Text File|*.txt" as a Qt name filter, "Text File (*.txt)".
QString ToQtNameFilter(const QString& AFilter);

} // namespace korvex
