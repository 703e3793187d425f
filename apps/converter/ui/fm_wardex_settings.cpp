#include "apps/converter/ui/fm_wardex_settings.h"

#include "lib/ui/parts/widgets/key_filter.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/rtl/format.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

constexpr float kEnergyMin = 0.001f;
constexpr float kEnergyMax = 1000.0f;

} // namespace

TfmWardexSettings::TfmWardexSettings(QWidget* Parent)
    : QDialog(Parent), FEdDate(nullptr), FEdTitle(nullptr), FEdEnergy(nullptr), FEdSplit(nullptr),
      FBtnOK(new QPushButton(QStringLiteral("&OK"), this)),
      FBtnCancel(new QPushButton(QStringLiteral("&Cancel"), this)) {
    setWindowTitle(QStringLiteral("Conversion Settings"));
    setFixedSize(389, 175);
    auto* group = new QGroupBox(QStringLiteral("Settings:"), this);
    group->setGeometry(8, 8, 373, 124);
    const auto row = [group](int Top, const QString& Caption, int LabelWidth, int EditWidth,
                             int MaxLength) {
        auto* label = new QLabel(Caption, group);
        // The label is at least as wide as its text in the font that draws it;
        // the edit after it stays inside the group.
        const int labelWidth = std::max(LabelWidth, label->sizeHint().width());
        label->setGeometry(12, Top + 3, labelWidth, 17);
        auto* edit = new QLineEdit(group);
        const int editLeft = 12 + labelWidth + 4;
        edit->setGeometry(editLeft, Top, std::min(EditWidth, group->width() - 12 - editLeft), 21);
        edit->setMaxLength(MaxLength);
        label->setBuddy(edit);
        return edit;
    };
    FEdDate = row(20, QStringLiteral("Date:"), 80, 265, 255);
    FEdTitle = row(46, QStringLiteral("Test Title:"), 80, 265, 255);
    FEdEnergy = row(72, QStringLiteral("MONPAC- EU/nVs:"), 100, 80, 8);
    FEdSplit = row(98, QStringLiteral("Split files with channel no. greater than:"), 230, 40, 3);
    FEdEnergy->installEventFilter(new TEditKeyFilter(kfDigits | kfExponent, FEdEnergy));
    FEdSplit->installEventFilter(new TEditKeyFilter(kfDigits, FEdSplit));
    for (QLineEdit* edit : {FEdDate, FEdTitle, FEdEnergy, FEdSplit})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { StoreEdit(edit); });

    FBtnOK->setGeometry(389 - 2 * 90 - 14, 142, 90, 25);
    FBtnCancel->setGeometry(389 - 90 - 8, 142, 90, 25);
    FBtnOK->setDefault(true);
    connect(FBtnOK, &QPushButton::clicked, this, &TfmWardexSettings::OkClick);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmWardexSettings::SetValues(const TWardexConvInfo& Info) {
    FInfo = Info;
    ShowValues();
}

bool TfmWardexSettings::Execute(TWardexConvInfo& Info) {
    SetValues(Info);
    if (exec() != QDialog::Accepted)
        return false;
    Info = FInfo;
    return true;
}

void TfmWardexSettings::OkClick() {
    // Moving the focus stores the edit being left before the dialog closes.
    FBtnOK->setFocus();
    FTextRefused = false;
    for (QLineEdit* edit : {FEdDate, FEdTitle, FEdEnergy, FEdSplit})
        if (edit->isModified())
            StoreEdit(edit);
    // A refused date or title keeps the dialog open for another text.
    if (!FTextRefused)
        accept();
}

void TfmWardexSettings::StoreEdit(QLineEdit* Edit) {
    if (FStoring)
        return;
    FStoring = true;
    Edit->setModified(false);
    try {
        const QString text = Edit->text();
        if (Edit == FEdDate || Edit == FEdTitle) {
            // A character the data file cannot hold is refused here, where it
            // was typed; the value stays as it was.
            const bool date = Edit == FEdDate;
            const QString refusal =
                CheckAnsiText(text, date ? QStringLiteral("date") : QStringLiteral("test title"));
            if (!refusal.isEmpty()) {
                FTextRefused = true;
                ErrorBox(refusal, this);
            } else {
                (date ? FInfo.DateString : FInfo.TestTitle) = text;
            }
        } else if (Edit == FEdEnergy) {
            const float value = float(rtl::StrToFloat(text));
            if (!std::isfinite(value))
                throw rtl::InvalidFloatError(text);
            FInfo.EnergyFactor = std::clamp(value, kEnergyMin, kEnergyMax);
        } else if (Edit == FEdSplit) {
            FInfo.SplitChannel = std::max(rtl::StrToInt(text), 2);
        }
    } catch (const rtl::EConvertError& e) {
        ErrorBox(e.Message(), this);
    }
    ShowValues();
    FStoring = false;
}

void TfmWardexSettings::ShowValues() {
    FEdDate->setText(FInfo.DateString);
    FEdTitle->setText(FInfo.TestTitle);
    FEdEnergy->setText(rtl::Format(QStringLiteral("%0.7g"), {FInfo.EnergyFactor}));
    FEdSplit->setText(QString::number(FInfo.SplitChannel));
}

} // namespace korvex
