#pragma once

// Answers the modal windows that a test opens: one step of the script for
// each new modal window, run once it is shown (a timer polls for it).

#include <QApplication>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

namespace korvex::test {

class TModalScript {
public:
    explicit TModalScript(std::deque<std::function<void(QWidget*)>> Steps)
        : FSteps(std::move(Steps)) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || FHandled.contains(modal) || FSteps.empty())
                return;
            FHandled.insert(modal);
            // A later window may be made at the address of a freed one.
            QObject::connect(modal, &QObject::destroyed, &FTimer,
                             [this, modal] { FHandled.remove(modal); });
            auto step = std::move(FSteps.front());
            FSteps.pop_front();
            // Run outside the timer's own slot, so that it keeps polling while
            // the step opens a nested modal window.
            QTimer::singleShot(0, modal, [step = std::move(step), modal] { step(modal); });
        });
        FTimer.start(5);
    }
    bool Done() const { return FSteps.empty(); }

private:
    std::deque<std::function<void(QWidget*)>> FSteps;
    QSet<QWidget*> FHandled; // a window that shows again is not a new step
    QTimer FTimer;
};

// The push button of Form itself (not of a dialog inside it) with that caption.
inline QPushButton* ButtonOf(QWidget* Form, const QString& Caption) {
    for (QPushButton* b : Form->findChildren<QPushButton*>())
        if (b->text() == Caption && b->window() == Form)
            return b;
    return nullptr;
}

// A script step for a selection dialog: checks choice Index and presses the
// button captioned OkCaption.
inline std::function<void(QWidget*)> ChooseOption(int Index, const QString& OkCaption) {
    return [Index, OkCaption](QWidget* Select) {
        Select->findChildren<QRadioButton*>()[Index]->setChecked(true);
        if (QPushButton* ok = ButtonOf(Select, OkCaption))
            ok->click();
    };
}

} // namespace korvex::test
