#include "lib/ui/parts/widgets/key_filter.h"

#include "platform/rtl/format_settings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <mutex>

namespace korvex {

namespace {

std::mutex gBeepMutex;
std::function<void()> gBeep;

void Beep() {
    std::function<void()> beep;
    {
        std::scoped_lock lock(gBeepMutex);
        beep = gBeep;
    }
    if (beep)
        beep();
    else
        QApplication::beep();
}

} // namespace

void SetKeyBeep(std::function<void()> Beep) {
    std::scoped_lock lock(gBeepMutex);
    gBeep = std::move(Beep);
}

bool FilterEditKey(QChar& Key, uint8_t Flags) {
    const char16_t c = Key.unicode();
    bool accepted;
    if (Flags & kfFileName) {
        static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
        accepted = c > 255 || !forbidden.contains(Key);
    } else {
        bool allowed = c == 0 || c == 3 || c == 8 || c == 22;
        if ((Flags & kfDigits) && c >= u'0' && c <= u'9')
            allowed = true;
        if ((Flags & kfSign) && c == u'-')
            allowed = true;
        if ((Flags & kfExponent) &&
            (c == u'E' || c == u'e' || Key == rtl::UserFormatSettings().DecimalSeparator))
            allowed = true;
        accepted = allowed && c <= 255;
    }
    if (!accepted) {
        Beep();
        Key = QChar(0);
    }
    return accepted;
}

bool IsFormHelpKey(const QWidget& Form, QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType() ||
        static_cast<QWidget*>(Watched)->window() != &Form)
        return false;
    const auto* key = static_cast<QKeyEvent*>(Event);
    return key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == 0;
}

TEditKeyFilter::TEditKeyFilter(uint8_t Flags, QObject* Parent) : QObject(Parent), FFlags(Flags) {}

bool TEditKeyFilter::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::KeyPress)
        return QObject::eventFilter(Watched, Event);
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->text().isEmpty() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Keys that edit rather than type (Backspace, Tab, Enter, Escape, Delete)
    // carry a control character as text; they are no typed characters.
    if (key->text().front().unicode() < 32 || key->text().front().unicode() == 127)
        return false;
    for (QChar ch : key->text()) {
        if (!FilterEditKey(ch, FFlags))
            return true; // swallowed
    }
    return false;
}

} // namespace korvex
