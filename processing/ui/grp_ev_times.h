#pragma once

// The group "Event assembling time criteria:": FHCDT, DT1X-Max and DTNX-Max in
// milliseconds and the duplicate flag of the event builder. A time is stored when
// its edit is left; a text that is no number, or a number beyond the range of
// the builder's single-precision times, gives the conversion error and the
// value stays.
// After each change the group shows the builder's values again (7 significant
// digits).

#include <QGroupBox>

class QCheckBox;
class QLineEdit;

namespace korvex {

class TEventBuilder;

class TGrpEvTimes : public QGroupBox {
    Q_OBJECT
public:
    explicit TGrpEvTimes(QWidget* Parent = nullptr);

    void Setup(TEventBuilder* Builder);
    // Places the edits right-aligned in a group of that width.
    void LayoutFor(int Width, int Height);
    void ShowValues();

    QLineEdit* EdFHCDT() const { return FEdFHCDT; }
    QLineEdit* EdDT1XMax() const { return FEdDT1XMax; }
    QLineEdit* EdDTNXMax() const { return FEdDTNXMax; }
    QCheckBox* ChkAllowDuplicates() const { return FChkDuplicates; }

private:
    QLineEdit* AddEdit(const QString& ALabel, void (TEventBuilder::*ASetter)(float));
    void StoreEdit(QLineEdit* AEdit, void (TEventBuilder::*ASetter)(float));

    TEventBuilder* FBuilder = nullptr; // not owned
    QLineEdit* FEdFHCDT;
    QLineEdit* FEdDT1XMax;
    QLineEdit* FEdDTNXMax;
    QCheckBox* FChkDuplicates;
    bool FStoring = false;
};

} // namespace korvex
