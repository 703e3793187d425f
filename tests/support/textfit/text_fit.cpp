#include "tests/support/textfit/text_fit.h"

#include "lib/ui/parts/widgets/hdc_tools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QWidget>

namespace korvex::test {

namespace {

QString Describe(const QWidget& W, const QString& Text) {
    QString name = W.objectName();
    return QStringLiteral("%1%2 \"%3\"")
        .arg(QLatin1String(W.metaObject()->className()),
             name.isEmpty() ? QString() : QStringLiteral(" ") + name, Text);
}

// The width of a push button's text and icon with the style's margins, as
// QPushButton::sizeHint counts them, without the style's least button width.
int PushButtonNeeds(const QPushButton& B) {
    const QFontMetrics fm(B.font());
    int w = fm.size(Qt::TextShowMnemonic, B.text()).width();
    if (!B.icon().isNull())
        w += B.iconSize().width() + 4;
    const QStyle* style = B.style();
    return w + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &B) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &B);
}

} // namespace

QStringList TextsCutIn(QWidget& Window) {
    if (!Window.isVisible()) {
        Window.show();
        (void)QTest::qWaitForWindowExposed(&Window);
    }
    QApplication::processEvents();
    QStringList cut;
    const auto report = [&cut](const QWidget& W, const QString& Text, const char* Measure,
                               int Needs, int Has) {
        cut << QStringLiteral("%1 needs %2 %3 px, has %4")
                   .arg(Describe(W, Text), QLatin1String(Measure))
                   .arg(Needs)
                   .arg(Has);
    };
    for (QWidget* w : Window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&Window) || w->window() != &Window)
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                continue;
            if (label->wordWrap()) {
                const int needs = label->heightForWidth(label->width());
                if (needs > label->height())
                    report(*label, label->text(), "height", needs, label->height());
            } else if (label->sizeHint().width() > label->width()) {
                report(*label, label->text(), "width", label->sizeHint().width(), label->width());
            }
        } else if (auto* push = qobject_cast<QPushButton*>(w)) {
            if (!push->text().isEmpty() && PushButtonNeeds(*push) > push->width())
                report(*push, push->text(), "width", PushButtonNeeds(*push), push->width());
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* button = static_cast<QAbstractButton*>(w);
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
                report(*button, button->text(), "width", button->sizeHint().width(),
                       button->width());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            // The title stands inside the frame, indented on both sides.
            const int needs =
                QFontMetrics(group->font()).size(Qt::TextShowMnemonic, group->title()).width() + 16;
            if (!group->title().isEmpty() && needs > group->width())
                report(*group, group->title(), "width", needs, group->width());
        }
    }
    return cut;
}

TScopedProgramFont::TScopedProgramFont() : FSaved(QApplication::font()) {
    InstallFontSubstitutes();
    QFont font = FSaved;
    font.setFamily(DialogFontName().left(124));
    QApplication::setFont(font);
}

TScopedProgramFont::~TScopedProgramFont() {
    QApplication::setFont(FSaved);
}

} // namespace korvex::test
