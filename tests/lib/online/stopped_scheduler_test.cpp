// A scheduler that is alive but answers nothing (its process stopped): one
// bounded wait marks it unreachable, later sends return at once, and the
// unregistration at the end is not sent to it.

#include "lib/online/tra_receiver.h"
#include "tests/support/acqsim/stopped_scheduler.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace korvex {
namespace {

TEST(UserMessager, AStoppedSchedulerCostsOneBoundedWait) {
    test::TStoppedScheduler scheduler(QStringLiteral(ACQSIM_SCHEDULER_PATH));
    ASSERT_NE(scheduler.Handle(), 0);
    {
        // Reachable first: a registration and an unregistration answered.
        TTRAReceiver receiver;
        ASSERT_TRUE(receiver.Connect());
        EXPECT_TRUE(receiver.Disconnect(false));
    }
    ASSERT_TRUE(scheduler.Stop());

    QElapsedTimer elapsed;
    elapsed.start();
    {
        TTRAReceiver receiver;
        EXPECT_FALSE(receiver.Connect());
        EXPECT_TRUE(receiver.SchedulerUnreachable());
        EXPECT_FALSE(receiver.StatusRequest()) << "not sent: the scheduler did not answer";
        receiver.SetReadFile(QStringLiteral("/recordings/a.tra"));
        EXPECT_FALSE(receiver.Disconnect(false)) << "no unregistration to a hung scheduler";
        EXPECT_EQ(receiver.Scheduler(), nullptr);
    }
    // The registration waited for at most the bound; nothing else waited.
    // Without the bound it alone took the endpoint's 5 s.
    EXPECT_LT(elapsed.elapsed(), TUserMessager::SchedulerSendTimeoutMS + 3500);

    // Answering again, the scheduler takes a new registration.
    ASSERT_TRUE(scheduler.Resume());
    TTRAReceiver receiver;
    EXPECT_TRUE(receiver.Connect());
    EXPECT_FALSE(receiver.SchedulerUnreachable());
}

} // namespace
} // namespace korvex
