#include "processing/ui/grp_ev_times.h"

#include "processing/core/event_builder.h"
#include "processing/core/sig_digits_text.h"

#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <cmath>

namespace korvex {

namespace {

constexpr int kEditWidth = 60;
constexpr int kEditHeight = 21;
constexpr int kTop = 24;
constexpr int kShownLength = 9;

} // namespace

TGrpEvTimes::TGrpEvTimes(QWidget* Parent)
    : QGroupBox(QStringLiteral("Event assembling time criteria:"), Parent) {
    FEdFHCDT =
        AddEdit(QStringLiteral("&FHCDT: 1st-Hit Discrimination Time:"), &TEventBuilder::SetFHCDT);
    FEdDT1XMax =
        AddEdit(QStringLiteral("DT&1X-Max: Max. dT to First-Hit:"), &TEventBuilder::SetDT1XMax);
    FEdDTNXMax =
        AddEdit(QStringLiteral("DT&NX-Max: Max. dT to previous Hit:"), &TEventBuilder::SetDTNXMax);
    FChkDuplicates = new QCheckBox(this);
    auto* label = new QLabel(QStringLiteral("Allow multiple hits per channel:"), this);
    label->setBuddy(FChkDuplicates);
    label->setObjectName(QStringLiteral("LbDuplicates"));
    connect(FChkDuplicates, &QCheckBox::clicked, this, [this](bool AChecked) {
        if (FBuilder)
            FBuilder->SetAllowDuplicates(AChecked);
        ShowValues();
    });
}

QLineEdit* TGrpEvTimes::AddEdit(const QString& ALabel, void (TEventBuilder::*ASetter)(float)) {
    auto* edit = new QLineEdit(this);
    // Room for the longest text shown for a single-precision time
    // ("3.403e+38"); with eight characters such a text would be cut short and
    // stored cut when the edit is left.
    edit->setMaxLength(kShownLength);
    edit->setAlignment(Qt::AlignRight);
    // Digits, the decimal separator and the exponent letter, and the "+" that
    // the shown exponent carries right after its letter; no minus sign.
    const QString separator =
        QRegularExpression::escape(rtl::UserFormatSettings().DecimalSeparator);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("(?:[0-9eE") + separator + QStringLiteral("]|[eE]\\+)*")),
        edit));
    auto* label = new QLabel(ALabel, this);
    label->setBuddy(edit);
    connect(edit, &QLineEdit::editingFinished, this,
            [this, edit, ASetter] { StoreEdit(edit, ASetter); });
    return edit;
}

void TGrpEvTimes::StoreEdit(QLineEdit* AEdit, void (TEventBuilder::*ASetter)(float)) {
    if (FStoring || !FBuilder)
        return;
    FStoring = true;
    try {
        const QString text = AEdit->text();
        const float value = float(rtl::StrToFloat(text));
        // The builder keeps single-precision times: a number beyond their
        // range is refused like a text that is no number, not stored as +inf.
        if (!std::isfinite(value))
            throw rtl::InvalidFloatError(text);
        (FBuilder->*ASetter)(value);
    } catch (const rtl::EConvertError& e) {
        LocalMessageDlg(e.Message(), dialogs::TMsgDlgType::mtWarning, {dialogs::TMsgDlgBtn::mbOK},
                        0, this);
    }
    ShowValues();
    FStoring = false;
}

void TGrpEvTimes::Setup(TEventBuilder* Builder) {
    FBuilder = Builder;
    ShowValues();
}

void TGrpEvTimes::ShowValues() {
    if (!FBuilder)
        return;
    FEdFHCDT->setText(SigDigitsText7(FBuilder->FHCDT()));
    FEdDT1XMax->setText(SigDigitsText7(FBuilder->DT1XMax()));
    FEdDTNXMax->setText(SigDigitsText7(FBuilder->DTNXMax()));
    FChkDuplicates->setChecked(FBuilder->AllowDuplicates());
}

void TGrpEvTimes::LayoutFor(int Width, int Height) {
    resize(Width, Height);
    const int editLeft = Width - 8 - kEditWidth;
    const QList<QLabel*> labels = findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    int top = kTop;
    for (QLabel* label : labels) {
        QWidget* buddy = label->buddy();
        const bool isCheck = buddy == FChkDuplicates;
        const int width = isCheck ? 30 : kEditWidth;
        buddy->setGeometry(Width - 8 - width, top, width, kEditHeight);
        label->setGeometry(8, top, editLeft - 16, kEditHeight);
        top += kEditHeight + 2;
    }
}

} // namespace korvex
