#pragma once

// Waiting on a condition in tests of messaging, with the event loop running, for
// at most a generous time: a test never waits for a fixed time.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace korvex::test {

inline constexpr int WaitLimitMS = 30000;

// Processes events until Done() holds; false when the limit passed first.
template <typename F> bool WaitUntil(F&& Done, int LimitMS = WaitLimitMS) {
    QDeadlineTimer deadline(LimitMS);
    while (!Done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace korvex::test
