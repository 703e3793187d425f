#pragma once

// The dialog by which a data control chooses a text output file and its encoding.
// Programs install the window implementation (lib/dataflow/ui/save_text_file_dialog.h)
// at start; tests install a scripted one.

#include "lib/dataflow/source/text_encoding.h"

#include <QString>
#include <QStringList>

namespace korvex {

struct TTextFileDialogRequest {
    QString InitialDir;
    QString FileName;
    QString Filter = QStringLiteral("Text File|*.txt");
    QString DefaultExt = QStringLiteral("txt");
    QStringList Encodings = TextEncodingNames();
    TTextEncoding Encoding = teUTF8; // preselected
    bool OverwritePrompt = true;
    bool PathMustExist = true;
};

struct TTextFileChoice {
    QString FileName;
    TTextEncoding Encoding = teUTF8;
};

class ITextFileDialog {
public:
    virtual ~ITextFileDialog() = default;
    // Shows the dialog; false when cancelled.
    virtual bool Execute(const TTextFileDialogRequest& ARequest, TTextFileChoice& AChoice) = 0;
};

// The dialog in use (not owned); nullptr: none installed, every request is cancelled.
ITextFileDialog* TextFileDialog();
void SetTextFileDialog(ITextFileDialog* ADialog);

} // namespace korvex
