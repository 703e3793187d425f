#include "lib/ui/core/bd_timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

namespace korvex {
namespace {

// A clock that only moves when the test says so.
class TFakeClock final : public ITickClock {
public:
    uint32_t Now = 0;
    uint32_t TickCount() const override { return Now; }
};

TEST(BdTimer, NewTimerHasTimedOutAndIsDisabled) {
    TFakeClock clock;
    TBdTimer timer(&clock);
    EXPECT_TRUE(timer.TimeOut(false));
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.GetTimeLeft(), 0);
    EXPECT_EQ(timer.GetPosition(), 0.0f) << "a period of 0 has position 0";
}

struct TTimerRow {
    const char* Name;
    uint32_t Start;
    int Period;
    uint32_t Advance; // added to the start tick, modulo 2^32
    bool TimedOut;
    int TimeLeft;
    float Position;
    int TimeDif;
};

const TTimerRow kTimerRows[] = {
    {"just started", 1000, 1000, 0, false, 1000, 0.0f, 0},
    {"one ms before the end", 1000, 1000, 999, false, 1, 0.999f, 999},
    {"at the end", 1000, 1000, 1000, true, 0, 1.0f, 1000},
    {"long after the end: left 0, position 1", 1000, 1000, 5000, true, 0, 1.0f, 5000},
    {"running across the 32-bit wrap", 0xFFFFFF00u, 1000, 0x200, false, 488, 0.512f, 512},
    {"ended after the 32-bit wrap", 0xFFFFFF00u, 1000, 1000, true, 0, 1.0f, 1000},
    {"counter one ms backwards", 5000, 1000, 0xFFFFFFFFu, true, 0, 1.0f, -1},
    {"more than 2^31 ms later", 0, 1000, 0x80000000u, true, 0, 1.0f, INT32_MIN},
    {"period 0", 7, 0, 0, true, 0, 0.0f, 0},
};

TEST(BdTimer, PeriodTable) {
    for (const TTimerRow& row : kTimerRows) {
        SCOPED_TRACE(row.Name);
        TFakeClock clock;
        clock.Now = row.Start;
        TBdTimer timer(&clock);
        timer.SetTime(row.Period);
        EXPECT_TRUE(timer.Enabled());
        clock.Now = row.Start + row.Advance;
        EXPECT_EQ(timer.TimeOut(false), row.TimedOut);
        EXPECT_EQ(timer.GetTimeLeft(), row.TimeLeft);
        EXPECT_FLOAT_EQ(timer.GetPosition(), row.Position);
        EXPECT_EQ(timer.GetTimeDif(), row.TimeDif);
    }
}

TEST(BdTimer, RestartDisableAndForce) {
    TFakeClock clock;
    clock.Now = 100;
    TBdTimer timer(&clock);
    timer.SetTime(250);
    clock.Now = 400;
    ASSERT_TRUE(timer.TimeOut(false));
    timer.Restart();
    EXPECT_FALSE(timer.TimeOut(false));
    EXPECT_EQ(timer.GetTimeLeft(), 250);

    clock.Now = 500;
    timer.SetTimeDisabled(50);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_TRUE(timer.TimeOut(false)) << "the start tick 400 is kept: 100 ms >= 50 ms";

    timer.SetTime(1000);
    timer.ForceTimeOut();
    EXPECT_TRUE(timer.TimeOut(false));
    EXPECT_TRUE(timer.Enabled());
}

TEST(BdTimer, WaitingRunsOnlyWhileTheTimeIsNotUp) {
    TFakeClock clock;
    TBdTimer timer(&clock);
    timer.SetTime(1000);
    int waits = 0;
    timer.SetOnWaiting([&waits] { ++waits; });
    EXPECT_FALSE(timer.TimeOut(false));
    EXPECT_EQ(waits, 0) << "without ReleaseTimeSlice nothing else runs";
    EXPECT_FALSE(timer.TimeOut(true));
    EXPECT_EQ(waits, 1);
    clock.Now = 1000;
    EXPECT_TRUE(timer.TimeOut(true));
    EXPECT_EQ(waits, 1);
}

TEST(BdTimer, WithoutHandlerPendingEventsAreProcessed) {
    TFakeClock clock;
    TBdTimer timer(&clock);
    timer.SetTime(1000);
    bool ran = false;
    QTimer::singleShot(0, QCoreApplication::instance(), [&ran] { ran = true; });
    EXPECT_FALSE(timer.TimeOut(true));
    EXPECT_TRUE(ran);
}

TEST(BdTimer, SystemClockIsTheDefault) {
    TBdTimer timer;
    timer.SetTime(1000000);
    EXPECT_GE(timer.GetTimeDif(), 0);
    EXPECT_FALSE(timer.TimeOut(false));
    EXPECT_GE(PerformanceFrequency(), 1);
}

} // namespace
} // namespace korvex
