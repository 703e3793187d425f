#pragma once

// The conversion settings dialog of Wardex: date, test title, energy units per
// nVs and the split channel, edited on a copy. Leaving an edit stores its
// value and shows all values again.

#include "processing/output/wardex_records.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace korvex {

class TfmWardexSettings : public QDialog {
    Q_OBJECT
public:
    explicit TfmWardexSettings(QWidget* Parent = nullptr);

    // Shows a copy of Info; on OK Info takes the copy.
    bool Execute(TWardexConvInfo& Info);

    const TWardexConvInfo& Values() const { return FInfo; }
    void SetValues(const TWardexConvInfo& Info);

    QLineEdit* EdDate() const { return FEdDate; }
    QLineEdit* EdTitle() const { return FEdTitle; }
    QLineEdit* EdEnergy() const { return FEdEnergy; }
    QLineEdit* EdSplit() const { return FEdSplit; }
    QPushButton* BtnOK() const { return FBtnOK; }
    QPushButton* BtnCancel() const { return FBtnCancel; }

private:
    void StoreEdit(QLineEdit* Edit);
    void ShowValues();
    void OkClick();

    TWardexConvInfo FInfo;
    bool FStoring = false;
    // A date or title with characters outside Windows-1252 was refused.
    bool FTextRefused = false;
    QLineEdit* FEdDate;
    QLineEdit* FEdTitle;
    QLineEdit* FEdEnergy;
    QLineEdit* FEdSplit;
    QPushButton* FBtnOK;
    QPushButton* FBtnCancel;
};

} // namespace korvex
