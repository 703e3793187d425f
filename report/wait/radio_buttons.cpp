#include "report/wait/radio_buttons.h"

#include "lib/ui/parts/widgets/hdc_tools.h"

#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <stdexcept>

namespace korvex {

namespace {
// Vertical distance of the buttons in a column.
constexpr int kRowHeight = 24;
} // namespace

int RadioMarkWidth(const QRadioButton& Button) {
    QStyleOptionButton option;
    option.initFrom(&Button);
    // The style adds the text's margins only to a button with a text.
    option.text = QStringLiteral(" ");
    return Button.style()
        ->sizeFromContents(QStyle::CT_RadioButton, &option, QSize(0, 0), &Button)
        .width();
}

TRadioButtons::TRadioButtons(QWidget* AParent, int ALeft, int ATop, int NumRadios)
    : FParent(AParent), FLeft(ALeft), FTop(ATop) {
    if (NumRadios == 0)
        throw std::invalid_argument("fmwait.TRadioButtons.Create: NumRadios must not be zero!");
    FLbPrompt = new QLabel(AParent);
    FLbPrompt->setTextFormat(Qt::PlainText);
    FLbPrompt->setWordWrap(true);
    FLbPrompt->move(ALeft, ATop);
    for (int i = 0; i < NumRadios; ++i) {
        auto* button = new QRadioButton(AParent);
        button->move(ALeft + 16, button->y());
        FRadioButtons.push_back(button);
    }
    FRadioButtons.front()->setChecked(true);
}

QPoint TRadioButtons::SetTexts(const ITextMeasure& ACanvas, const QString& APrompt,
                               const QStringList& Texts, int MinWidth, int MaxWidth) {
    FLbPrompt->setText(APrompt);
    if (FColumns < 1)
        FColumns = 1;
    int w = 0;
    for (size_t i = 0; i < FRadioButtons.size(); ++i) {
        const QString text = Texts.value(qsizetype(i));
        FRadioButtons[i]->setText(text);
        w = std::max(w, ACanvas.TextWidth(text));
    }
    // The text needs its whole width beside the style's mark.
    w += std::max(24, RadioMarkWidth(*FRadioButtons.front()));
    const int buttonWidth = w;
    const int buttonHeight = FRadioButtons.front()->sizeHint().height();
    for (QRadioButton* button : FRadioButtons)
        button->resize(buttonWidth, buttonHeight);
    w += FRadioButtons.front()->x();
    if (MinWidth > 0)
        w = std::max(w, MinWidth);
    if (MaxWidth > 0)
        w = std::min(w, MaxWidth);
    // The prompt wraps within the group's width; its height fits the lines.
    const int promptWidth = w - FLeft;
    FLbPrompt->setGeometry(FLeft, FTop, promptWidth, FLbPrompt->heightForWidth(promptWidth));
    const int count = int(FRadioButtons.size());
    const int rows = (count - 1) / FColumns + 1;
    const int firstTop = FLbPrompt->y() + FLbPrompt->height() + 20;
    for (int i = 0; i < count; ++i)
        FRadioButtons[size_t(i)]->move((i / rows) * buttonWidth + FLeft + 8,
                                       (i % rows) * kRowHeight + firstTop);
    const QRadioButton* first = FRadioButtons.front();
    const QRadioButton* last = FRadioButtons.back();
    const int right =
        std::max({FLbPrompt->x() + FLbPrompt->width(), first->x() + first->width(), MinWidth});
    return QPoint(right, last->y() + last->height());
}

int TRadioButtons::CheckedIndex() const {
    for (size_t i = 0; i < FRadioButtons.size(); ++i) {
        if (FRadioButtons[i]->isChecked())
            return int(i);
    }
    return 0;
}

void TRadioButtons::SetCheckedIndex(int Index) {
    const int index = std::min(int(uint16_t(Index)), int(FRadioButtons.size()) - 1);
    FRadioButtons[size_t(index)]->setChecked(true);
}

void TRadioButtons::SetOnClick(const std::function<void()>& OnClick) {
    for (QRadioButton* button : FRadioButtons) {
        QObject::disconnect(button, &QRadioButton::clicked, nullptr, nullptr);
        if (OnClick)
            QObject::connect(button, &QRadioButton::clicked, button, [OnClick] { OnClick(); });
    }
}

} // namespace korvex
