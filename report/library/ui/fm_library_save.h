#pragma once

// The dialog that gives a library entry its name and author and picks the
// target folder (or the entry to overwrite); in its short form it edits the
// name and author of an existing entry. SaveToLibrary runs it and writes the
// entry.

#include "report/helpers/window/form_f1_help.h"
#include "report/library/files/library_file.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace korvex {

class TBtnHelp;
class TPnLibrary;

// The login name of the user; empty when it cannot be read.
QString LoginName();

class TfmLibrarySave : public TFormF1Help {
    Q_OBJECT
public:
    explicit TfmLibrarySave(QWidget* Owner = nullptr);

    // True when the user confirmed with Save or Overwrite.
    bool Execute(TLibraryType LibType, bool Full);

    QString EntryName() const;
    void SetEntryName(const QString& Value);
    QString Author() const;
    void SetAuthor(const QString& Value);
    bool Overwrite() const { return FOverwrite; }
    TPnLibrary* PnLibrary() const { return FPnLibrary; }

    QPushButton* BtnSave() const { return BtnSave_; }
    QPushButton* BtnOverwrite() const { return BtnOverwrite_; }
    QPushButton* BtnCancel() const { return BtnCancel_; }
    QLineEdit* EdName() const { return EdName_; }

private:
    bool NameGiven();
    void SaveClicked();
    void OverwriteClicked();
    void UpdateOverwrite();

    QWidget* PnFolder;
    QWidget* PnBottom;
    TBtnHelp* BtnHelp;
    QPushButton* BtnOverwrite_;
    QPushButton* BtnSave_;
    QPushButton* BtnCancel_;
    QWidget* PnTop;
    QLabel* LbHeader;
    QLabel* LbName;
    QLineEdit* EdName_;
    QLabel* LbAuthor;
    QLineEdit* EdAuthor;
    QLabel* LbFolder;
    bool FConfirmed = false;
    bool FOverwrite = false;
    TPnLibrary* FPnLibrary;
    TLibraryType FLibType = rKLC;
};

// Asks for name, author and folder (Name proposed) and writes the entry with
// SaveProc as payload writer; False when cancelled or not saved.
bool SaveToLibrary(TLibraryType LibType, const QString& Name, int32_t PayloadSize,
                   const TLoadSaveProc& SaveProc);

} // namespace korvex
