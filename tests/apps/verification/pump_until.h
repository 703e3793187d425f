#pragma once

// Runs the window thread's events until a condition holds: the verification's
// workers reach the window thread through them, and ended workers are freed.

#include "lib/ui/core/main_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace korvex::test {

template <class TCondition> void PumpUntil(TCondition ACondition) {
    for (int i = 0; i < 600000 && !ACondition(); ++i) {
        QCoreApplication::processEvents();
        CheckSynchronize();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    ASSERT_TRUE(ACondition());
}

} // namespace korvex::test
