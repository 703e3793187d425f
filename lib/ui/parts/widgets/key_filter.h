#pragma once

// Key filter of edit fields: digits, sign, exponent and decimal separator for
// number fields, or everything but the characters a file name cannot hold.

#include <QObject>

class QEvent;
class QWidget;

#include <cstdint>
#include <functional>

namespace korvex {

constexpr uint8_t kfDigits = 1;   // "0" .. "9"
constexpr uint8_t kfSign = 2;     // "-"
constexpr uint8_t kfExponent = 4; // "E", "e" and the decimal separator
constexpr uint8_t kfFileName = 8; // all but " * / : < > ? \ |

// Tells whether the typed character Key may go into the field; a rejected key
// beeps and becomes character 0. Control characters 0, 3, 8 and 22 always pass.
bool FilterEditKey(QChar& Key, uint8_t Flags);

// The beep of a rejected key (QApplication::beep unless set; for tests).
void SetKeyBeep(std::function<void()> Beep);

// True for a key press of F1 without shift keys in any control of the window
// Form: the windows that preview the keys of their controls open their help
// on it.
bool IsFormHelpKey(const QWidget& Form, QObject* Watched, QEvent* Event);

// Applies FilterEditKey to the characters typed into the watched widget;
// shortcuts (keys with Ctrl, Alt or Meta) and keys without text pass untouched.
class TEditKeyFilter : public QObject {
    Q_OBJECT
public:
    TEditKeyFilter(uint8_t Flags, QObject* Parent);
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    uint8_t FFlags;
};

} // namespace korvex
