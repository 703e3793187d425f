#pragma once

// The picture save dialog: a file dialog of our own drawing (not the desktop's,
// which takes no extra controls) with an "&Options..." button below Cancel, and
// a file extension that follows the chosen file type.

#include <QFileDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace korvex {

class TSaveDialogOptions : public QFileDialog {
public:
    explicit TSaveDialogOptions(QWidget* AOwner = nullptr);

    // "Description|pattern|Description|pattern...".
    void SetFilter(const QString& AFilter);
    // 1-based, as the filter pairs are counted.
    int FilterIndex() const;
    void SetFilterIndex(int Value);
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    QString InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString& Value) { FInitialDir = Value; }

    // Runs the dialog; True when the user confirmed a name.
    virtual bool Execute();

    std::function<void(QObject* Sender)> OnOptions;
    QPushButton* BtnOptions() const { return FBtnOptions; }
    QLineEdit* FileNameEdit() const { return FEdit; }

protected:
    // The chosen file type changed (also once when the dialog shows).
    virtual void TypeChange() {}

    QString FFileName;
    QString FInitialDir;

private:
    QStringList FFilters;
    QPushButton* FBtnOptions;
    QLineEdit* FEdit;
};

class TSaveDialogImage : public TSaveDialogOptions {
public:
    explicit TSaveDialogImage(QWidget* AOwner = nullptr);
    bool Execute() override;

protected:
    void TypeChange() override;
};

} // namespace korvex
