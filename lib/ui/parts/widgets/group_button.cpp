#include "lib/ui/parts/widgets/group_button.h"

#include "lib/ui/parts/widgets/hdc_tools.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

namespace korvex {

int GroupButtonWidth(int CaptionWidth) {
    if (CaptionWidth <= 85)
        return 90;
    if (CaptionWidth <= 115)
        return 120;
    return 150;
}

TGroupButton::TGroupButton(QWidget* AOwner)
    : QGroupBox(AOwner), FButton(new TBitBtnResource(this)), FLabel(new QLabel(this)) {
    FTextColor = FLabel->palette().color(QPalette::WindowText);
    connect(FButton, &TBitBtnResource::OnClick, this, &TGroupButton::OnBtnClick);
    resize(400, 42);
    SetSize();
}

void TGroupButton::SetLbCaption(const QString& Caption) {
    FLabelCaption = Caption;
    // SetSize places the label for the current width, then fits the caption.
    SetSize();
}

void TGroupButton::ApplyCaption() {
    // Before the group has a size there is nothing to fit into.
    if (FLabelMaxWidth <= 0 || width() <= 0) {
        FLabel->setText(FLabelCaption);
        return;
    }
    const TFontMeasure measure(FLabel->font());
    QString text = FLabelCaption;
    if (FCanCut)
        text = FitPathToWidth(measure, text, FLabelMaxWidth);
    FitTextToLabel(FLabel, text, FLabelMaxWidth);
}

QString TGroupButton::BtnCaption() const {
    return FButton->text();
}

void TGroupButton::SetBtnCaption(const QString& Caption) {
    FButton->setText(Caption);
    SetSize();
}

bool TGroupButton::BtnVisible() const {
    return !FButton->isHidden();
}

void TGroupButton::SetBtnVisible(bool Visible) {
    FButton->setVisible(Visible);
}

TBitBtnStyle TGroupButton::BitBtnStyle() const {
    return FButton->BitBtnStyle();
}

void TGroupButton::SetBitBtnStyle(TBitBtnStyle Style) {
    FButton->SetBitBtnStyle(Style);
    SetSize();
}

void TGroupButton::SetCanCut(bool CanCut) {
    FCanCut = CanCut;
    SetSize();
}

void TGroupButton::SetEnabled(bool Enabled) {
    FButton->setEnabled(Enabled);
    setEnabled(Enabled);
}

QColor TGroupButton::TextColor() const {
    return FLabel->palette().color(QPalette::WindowText);
}

void TGroupButton::SetTextColor(const QColor& Color) {
    FTextColor = Color;
    QPalette palette = FLabel->palette();
    palette.setColor(QPalette::WindowText, Color);
    FLabel->setPalette(palette);
}

void TGroupButton::SetSize() {
    if (minimumHeight() != 42 || maximumHeight() != 42)
        setFixedHeight(42);
    QString caption = FButton->text();
    caption.remove(QLatin1Char('&'));
    const int captionWidth =
        QFontMetrics(FButton->font()).horizontalAdvance(caption) + FButton->GlyphWidth();
    const int buttonWidth = GroupButtonWidth(captionWidth);
    const int buttonLeft = width() - 5 - buttonWidth;
    const int buttonTop = 42 - 5 - 25;
    FButton->setGeometry(buttonLeft, buttonTop, buttonWidth, 25);
    const int labelHeight = QFontMetrics(FLabel->font()).height();
    FLabelMaxWidth = std::max(0, buttonLeft - 4 - 8);
    FLabel->setGeometry(8, buttonTop + (25 - labelHeight) / 2 + 2, FLabelMaxWidth, labelHeight);
    ApplyCaption();
}

void TGroupButton::resizeEvent(QResizeEvent* Event) {
    QGroupBox::resizeEvent(Event);
    SetSize();
}

void TGroupButton::changeEvent(QEvent* Event) {
    QGroupBox::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        FLabel->setFont(font());
        SetTextColor(FTextColor);
        SetSize();
    }
}

} // namespace korvex
