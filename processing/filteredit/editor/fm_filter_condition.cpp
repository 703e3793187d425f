#include "processing/filteredit/editor/fm_filter_condition.h"

#include "processing/core/condition.h"
#include "processing/filteredit/editor/attr_popup.h"

#include "lib/dataflow/source/data_source.h"
#include "lib/dataflow/tree/data_control.h"
#include "lib/model/fields/flt_variables.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "lib/ui/parts/widgets/key_filter.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/rtl/format.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace korvex {

namespace {

constexpr int kMargin = 8;
constexpr int kRowTop = 20;
constexpr int kRowHeight = 23;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

bool IsIntegerAttribute(TAttributeID A) {
    switch (A) {
    case A_Events:
    case A_Hits:
    case A_PCTD:
    case A_PCTA:
    case A_SigsEvnt:
    case A_Label:
    case A_day:
    case A_DSetNo:
    case A_TRIndex:
    case A_CascHit:
    case A_Loops:
    case A_TRASIndex:
    case A_Class:
    case A_GradeValue:
    case A_GradeCount:
    case A_LocEvents:
    case A_ClsID:
    case A_ClsMembers:
    case A_NoTRAI:
        return true;
    default:
        return (A >= A_1HitC && A <= A_7HitC) || (A >= A_PolyGrpA && A <= A_PolyGrpD);
    }
}

} // namespace

TfmFilterCondition::TfmFilterCondition(QWidget* Parent)
    : QDialog(Parent), FCondition(std::make_unique<TCondition>()),
      FAttrPopup(std::make_unique<TAttrPopup>()),
      FGrpCondition(new QGroupBox(QStringLiteral("Filter condition:"), this)),
      FBtnAttribute(new QToolButton(FGrpCondition)), FLbAttribute(new TClickLabel(FGrpCondition)),
      FCbRelation(new QComboBox(FGrpCondition)), FEdValue(new QLineEdit(FGrpCondition)),
      FLbVariable(new QLabel(QStringLiteral("Variable:"), FGrpCondition)),
      FCbVariable(new QComboBox(FGrpCondition)),
      FBtnOK(new QPushButton(QStringLiteral("&OK"), this)),
      FBtnCancel(new QPushButton(QStringLiteral("&Cancel"), this)) {
    setWindowTitle(QStringLiteral("Setup Filter Condition"));
    QFont f = font();
    f.setFamily(DialogFontName());
    setFont(f);

    const int inner = ClientWidth - 2 * kMargin;
    FGrpCondition->move(kMargin, kMargin);
    FBtnAttribute->setText(QStringLiteral(">"));
    FBtnAttribute->setGeometry(kMargin, kRowTop, 17, kRowHeight);
    FLbAttribute->setGeometry(kMargin + 21, kRowTop, 100, kRowHeight);
    // The attribute label opens the menu like the button.
    connect(FLbAttribute, &TClickLabel::Clicked, this, [this] { OpenAttributeMenu(); });
    FCbRelation->setGeometry(kMargin + 125, kRowTop, 52, kRowHeight);
    for (int r = frLower; r <= frGreater; ++r)
        FCbRelation->addItem(FilterRelationText(r));
    FEdValue->setGeometry(kMargin + 181, kRowTop, inner - 2 * kMargin - 181, kRowHeight);
    FEdValue->installEventFilter(new TEditKeyFilter(kfDigits | kfSign | kfExponent, FEdValue));
    const int varTop = kRowTop + kRowHeight + 8;
    FLbVariable->setGeometry(kMargin, varTop, 60, kRowHeight);
    FCbVariable->setGeometry(kMargin + 64, varTop, inner - 2 * kMargin - 64, kRowHeight);

    connect(FBtnAttribute, &QToolButton::clicked, this, [this] { OpenAttributeMenu(); });
    connect(FCbRelation, &QComboBox::activated, this, [this](int Index) {
        FCondition->SetRelation(TFilterRelation(Index + 1));
        ShowWorkingCopy();
    });
    connect(FEdValue, &QLineEdit::editingFinished, this, [this] {
        if (FEdValue->isModified())
            StoreValue();
    });
    connect(FCbVariable, &QComboBox::activated, this, [this](int I) { VariableChanged(I); });
    FBtnOK->setDefault(true);
    connect(FBtnOK, &QPushButton::clicked, this, [this] { OKClicked(); });
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfmFilterCondition::~TfmFilterCondition() = default;

void TfmFilterCondition::Setup(TDataControl* DataControl, const TCondition& Condition,
                               bool IsPaxFilter, const TAttributes& ValidAttrs) {
    FDataControl = DataControl;
    FIsPaxFilter = IsPaxFilter;
    FValidAttrs = ValidAttrs;
    FCondition->Assign(Condition);
    if (FIsPaxFilter)
        setWindowTitle(QStringLiteral("Select Parametric Attribute"));
    FCbRelation->setVisible(!FIsPaxFilter);
    FEdValue->setVisible(!FIsPaxFilter);

    TDataSource* source = FDataControl ? FDataControl->DataSource() : nullptr;
    FVariables = source ? source->Variables() : nullptr;
    const bool variables = !FIsPaxFilter && FVariables && FVariables->Count() > 0;
    FLbVariable->setVisible(variables);
    FCbVariable->setVisible(variables);
    if (variables) {
        FCbVariable->clear();
        FCbVariable->addItem(QStringLiteral("<no variable>"));
        for (int i = 1; i <= FVariables->Count(); ++i)
            FCbVariable->addItem(FVariables->GetVariable(i)->Name());
        const int index = FCondition->VarIndex();
        FCbVariable->setCurrentIndex(index >= 1 && index <= FVariables->Count() ? index : 0);
        FEdValue->setEnabled(FCbVariable->currentIndex() == 0);
    } else {
        FCondition->SetVarIndex(0);
    }

    // The group ends 8 pixels below its lowest visible row.
    const QWidget* lowest = variables ? static_cast<QWidget*>(FCbVariable) : FBtnAttribute;
    FGrpCondition->resize(ClientWidth - 2 * kMargin, lowest->geometry().bottom() + 1 + 8);
    const int groupBottom = FGrpCondition->geometry().bottom() + 1;
    const int height = groupBottom + kButtonHeight + 16;
    setFixedSize(ClientWidth, height);
    const int buttonTop = height - kMargin - kButtonHeight;
    FBtnCancel->setGeometry(ClientWidth - kMargin - kButtonWidth, buttonTop, kButtonWidth,
                            kButtonHeight);
    FBtnOK->setGeometry(ClientWidth - 2 * (kMargin + kButtonWidth) + kMargin / 2, buttonTop,
                        kButtonWidth, kButtonHeight);
    ShowWorkingCopy();
}

void TfmFilterCondition::ShowWorkingCopy() {
    FShowing = true;
    FCondition->BooleanCheck();
    QString text;
    FCondition->GetString(true, false, false, text);
    FLbAttribute->setText(text);
    FCbRelation->setCurrentIndex(int(FCondition->Relation()) - 1);
    FCbRelation->setEnabled(!IsFlagAttribute(FCondition->Attribute()));
    FCondition->GetString(false, false, true, text);
    FEdValue->setText(text);
    FEdValue->setModified(false);
    FShowing = false;
}

void TfmFilterCondition::OpenAttributeMenu() {
    // A menu keeps what it was built with: a new one shows the current choice.
    FAttrPopup = std::make_unique<TAttrPopup>();
    FAttrPopup->AttrsEnabled().Clear();
    FAttrPopup->AttrsEnabled().AddFromSet(FValidAttrs);
    FAttrPopup->AttrsSelected().Clear();
    FAttrPopup->AttrsSelected().Add(FCondition->Attribute());
    const QPoint at = FBtnAttribute->mapToGlobal(QPoint(0, 0));
    if (FAttrPopup->Execute(FDataControl, at.x(), at.y()))
        ChooseAttribute(FAttrPopup->AttrClicked());
}

void TfmFilterCondition::ChooseAttribute(TAttributeID Attr) {
    const bool changed = Attr != FCondition->Attribute();
    if (FIsPaxFilter) {
        FCondition->SetRelation(frNone);
        FCondition->SetValue(0);
    } else if (changed && Attr == A_Channel) {
        FCondition->SetRelation(frEqual);
        FCondition->SetValue(1);
        if (FEdValue->isVisible() && FEdValue->isEnabled())
            FEdValue->setFocus();
    } else if (changed && IsIntegerAttribute(Attr)) {
        FCondition->SetRelation(frEqual);
        FCondition->SetValue(std::nearbyint(FCondition->Value()));
        if (FEdValue->isVisible() && FEdValue->isEnabled())
            FEdValue->setFocus();
    }
    FCondition->SetAttribute(Attr);
    ShowWorkingCopy();
}

bool TfmFilterCondition::StoreValue() {
    if (FShowing)
        return true;
    try {
        FCondition->SetValue(float(rtl::StrToFloat(FEdValue->text())));
        FEdValue->setModified(false);
        return true;
    } catch (const rtl::EConvertError& e) {
        ErrorBox(e.Message(), this);
        return false;
    }
}

void TfmFilterCondition::VariableChanged(int Index) {
    if (!FVariables)
        return;
    if (Index >= 1 && Index <= FVariables->Count()) {
        FCondition->SetVarIndex(Index);
        FCondition->SetValue(FVariables->GetVariable(Index)->Value());
        FEdValue->setEnabled(false);
    } else {
        FCondition->SetVarIndex(0);
        FEdValue->setEnabled(true);
    }
    ShowWorkingCopy();
}

void TfmFilterCondition::OKClicked() {
    // The value being edited is stored first; a text that is no number keeps the
    // dialog open.
    if (FEdValue->isModified() && !StoreValue())
        return;
    FBtnOK->setFocus();
    accept();
}

bool TfmFilterCondition::Execute(TDataControl* DataControl, TCondition& Condition, bool IsPaxFilter,
                                 const TAttributes& ValidAttrs) {
    TfmFilterCondition form;
    form.Setup(DataControl, Condition, IsPaxFilter, ValidAttrs);
    if (form.exec() != QDialog::Accepted)
        return false;
    Condition.Assign(*form.FCondition);
    return true;
}

} // namespace korvex
