#pragma once

// The dialog of one filter condition ("Setup Filter Condition"): the attribute,
// chosen from the attribute menu, the relation, the value, and, when the data
// source has filter variables, the variable that supplies the value. In
// parametric mode ("Select Parametric Attribute") only the attribute is chosen.
// It edits a working copy, which the condition takes on OK.

#include "lib/model/attributes/attributes.h"
#include "lib/ui/parts/widgets/click_label.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace korvex {

class TAttrPopup;
class TCondition;
class TDataControl;
class TFltVariables;

class TfmFilterCondition : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 290;

    explicit TfmFilterCondition(QWidget* Parent = nullptr);
    ~TfmFilterCondition() override;

    // Shows the dialog for a working copy of Condition; on OK the condition takes
    // the copy's settings and the result is True.
    static bool Execute(TDataControl* DataControl, TCondition& Condition, bool IsPaxFilter,
                        const TAttributes& ValidAttrs);

    // Steps 1 to 3 of Execute: the working copy and the visible rows.
    void Setup(TDataControl* DataControl, const TCondition& Condition, bool IsPaxFilter,
               const TAttributes& ValidAttrs);
    // The attribute menu's choice.
    void ChooseAttribute(TAttributeID Attr);
    // Opens the attribute menu at the ">" button.
    void OpenAttributeMenu();
    // Stores the value edit's text; False (after the error box) when it is no number.
    bool StoreValue();

    const TCondition& WorkingCopy() const { return *FCondition; }
    QLabel* LbAttribute() const { return FLbAttribute; }
    QToolButton* BtnAttribute() const { return FBtnAttribute; }
    QComboBox* CbRelation() const { return FCbRelation; }
    QLineEdit* EdValue() const { return FEdValue; }
    QLabel* LbVariable() const { return FLbVariable; }
    QComboBox* CbVariable() const { return FCbVariable; }
    QGroupBox* GrpCondition() const { return FGrpCondition; }
    QPushButton* BtnOK() const { return FBtnOK; }
    QPushButton* BtnCancel() const { return FBtnCancel; }

private:
    void ShowWorkingCopy();
    void VariableChanged(int Index);
    void OKClicked();

    TDataControl* FDataControl = nullptr; // not owned
    std::unique_ptr<TCondition> FCondition;
    TAttributes FValidAttrs;
    bool FIsPaxFilter = false;
    TFltVariables* FVariables = nullptr; // not owned
    std::unique_ptr<TAttrPopup> FAttrPopup;
    bool FShowing = false;

    QGroupBox* FGrpCondition;
    QToolButton* FBtnAttribute;
    TClickLabel* FLbAttribute;
    QComboBox* FCbRelation;
    QLineEdit* FEdValue;
    QLabel* FLbVariable;
    QComboBox* FCbVariable;
    QPushButton* FBtnOK;
    QPushButton* FBtnCancel;
};

} // namespace korvex
