#include "lib/files/file_utils.h"
#include "lib/online/pri_receiver.h"
#include "lib/online/tra_receiver.h"
#include "lib/settings/korvex_ini_file.h"
#include "tests/support/acqsim/acq_recording.h"
#include "tests/support/acqsim/acq_scheduler.h"
#include "tests/support/acqsim/acq_scheduler_thread.h"
#include "tests/support/test_env.h"

#include "tests/support/acqsim/wait_until.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <functional>
#include <vector>

namespace korvex {
namespace {

QString Touch(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    return path;
}

// Records the events of a receiver in order.
struct TEventLog {
    std::vector<QString> Events;
    void Attach(TReceiverMessager& r) {
        r.SetOnInvalid([this] { Events.push_back("invalid"); });
        r.SetOnRestart([this] { Events.push_back("restart"); });
        r.SetOnResume([this] { Events.push_back("resume"); });
        r.SetOnSuspend([this] { Events.push_back("suspend"); });
        r.SetOnRunning([this](int n) { Events.push_back("running " + QString::number(n)); });
    }
};

class ReceiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        FDir = test::FreshDir();
        FPri = Touch(FDir + "/rec.pri");
        test::TAcqRecording::ClearIniSection();
    }
    void TearDown() override { test::TAcqRecording::ClearIniSection(); }
    void WritePriFile(const QString& name) {
        TKorvexIniFile().WriteString("MessageCommunication", "PRIFile", name);
    }
    QString FDir;
    QString FPri;
};

TEST_F(ReceiverTest, StatusMessagesSetTheStateAndRereadTheWrittenFile) {
    test::TAcqScheduler scheduler;
    TPRIReceiver r;
    TEventLog log;
    log.Attach(r);
    ASSERT_TRUE(r.Connect());
    r.SetReadFile(FPri);
    WritePriFile(FPri);
    struct Row {
        const char* name;
        std::function<int()> send;
        bool running, invalid;
        TSenderStatus last;
        const char* event;
    } rows[] = {
        {"invalid", [&] { return scheduler.SendInvalid(); }, false, true, ssInvalid, "invalid"},
        {"restarted", [&] { return scheduler.SendRestarted(); }, true, false, ssRestarted,
         "restart"},
        {"suspended", [&] { return scheduler.SendSuspended(); }, false, false, ssSuspended,
         "suspend"},
        {"resumed", [&] { return scheduler.SendResumed(); }, true, false, ssResumed, "resume"},
        {"running", [&] { return scheduler.SendRunning(77); }, true, false, ssRunning,
         "running 77"},
    };
    for (const Row& row : rows) {
        log.Events.clear();
        EXPECT_EQ(row.send(), 1) << row.name;
        EXPECT_EQ(r.Running(), row.running) << row.name;
        EXPECT_EQ(r.Invalid(), row.invalid) << row.name;
        EXPECT_EQ(r.LastMessage(), row.last) << row.name;
        ASSERT_EQ(log.Events.size(), 1u) << row.name;
        EXPECT_EQ(log.Events[0], row.event) << row.name;
        EXPECT_EQ(r.WriteFile(), FPri) << row.name;
        EXPECT_TRUE(r.Online()) << row.name;
    }
    EXPECT_EQ(r.LastValidSet(), 77);
}

TEST_F(ReceiverTest, RunningToAReceiverThatIsNotRunningResumesFirst) {
    test::TAcqScheduler scheduler;
    TPRIReceiver r;
    TEventLog log;
    log.Attach(r);
    ASSERT_TRUE(r.Connect());
    EXPECT_EQ(scheduler.SendRaw(r.WindowHandle(), 1040, 5000, 0), 1026);
    EXPECT_EQ(log.Events, (std::vector<QString>{"resume", "running 5000"}));
    EXPECT_EQ(r.LastMessage(), ssResumed);
    EXPECT_EQ(r.LastValidSet(), 5000);
    EXPECT_TRUE(r.Running());
}

TEST_F(ReceiverTest, ARunningMessageDuringTheHandlingOfAnotherIsIgnored) {
    test::TAcqScheduler scheduler;
    TPRIReceiver r;
    ASSERT_TRUE(r.Connect());
    std::vector<int> seen;
    r.SetOnRunning([&](int n) {
        seen.push_back(n);
        if (n == 10) { // a nested send while the handler works
            EXPECT_EQ(scheduler.SendRaw(r.WindowHandle(), 1040, 11, 0), 1026);
        }
    });
    scheduler.SendRunning(10);
    EXPECT_EQ(seen, std::vector<int>{10});
    EXPECT_EQ(r.LastValidSet(), 10);
    scheduler.SendRunning(12);
    EXPECT_EQ(seen, (std::vector<int>{10, 12}));
}

TEST_F(ReceiverTest, StatusIsTakenOnlyFromTheRegisteredScheduler) {
    test::TAcqScheduler scheduler;
    TPRIReceiver r;
    TEventLog log;
    log.Attach(r);
    // Not registered yet: even the scheduler's messages are not taken.
    EXPECT_EQ(scheduler.SendRaw(r.WindowHandle(), 1035, 0, 0), 0);
    ASSERT_TRUE(r.Connect());
    test::TAcqScheduler impostor; // found second, never registered with
    struct Row {
        const char* name;
        std::function<int64_t()> send;
    } rows[] = {
        {"anonymous invalid",
         [&] { return ipc::SendMessage(0, r.WindowHandle(), 1035, 0, 0).Reply; }},
        {"other endpoint running", [&] { return impostor.SendRaw(r.WindowHandle(), 1040, 99, 0); }},
        {"other endpoint suspended",
         [&] { return impostor.SendRaw(r.WindowHandle(), 1038, 0, 0); }},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.send(), 0) << row.name;
    EXPECT_TRUE(log.Events.empty());
    EXPECT_EQ(r.LastMessage(), ssUndefined);
    EXPECT_EQ(scheduler.SendRaw(r.WindowHandle(), 1035, 0, 0), 1026);
    EXPECT_EQ(r.LastMessage(), ssInvalid);
}

TEST_F(ReceiverTest, RunningMessageOfTheOtherKindIsNotTaken) {
    test::TAcqScheduler scheduler;
    TPRIReceiver pri;
    TTRAReceiver tra;
    ASSERT_TRUE(pri.Connect());
    ASSERT_TRUE(tra.Connect());
    EXPECT_EQ(scheduler.SendRaw(pri.WindowHandle(), 1041, 5, 0), 0);
    EXPECT_EQ(scheduler.SendRaw(tra.WindowHandle(), 1040, 5, 0), 0);
    EXPECT_EQ(scheduler.SendRaw(pri.WindowHandle(), 1040, -1, 0), 0); // no set number
    EXPECT_EQ(scheduler.SendRunning(30, 8), 2);
    EXPECT_EQ(pri.LastValidSet(), 30);
    EXPECT_EQ(tra.LastValidSet(), 8);
}

TEST_F(ReceiverTest, OnlineWhileConnectedAndReadingTheWrittenFile) {
    const QString other = Touch(FDir + "/other.pri");
    test::TAcqScheduler scheduler;
    TPRIReceiver r;
    r.SetReadFile(FPri);
    WritePriFile(FPri);
    r.ReadWriteFile();
    EXPECT_FALSE(r.Online()); // not connected
    ASSERT_TRUE(r.Connect());
    EXPECT_FALSE(r.Online()); // connecting alone does not update it
    r.ReadWriteFile();
    EXPECT_TRUE(r.Online());
    EXPECT_TRUE(r.CheckOnlineFile(FDir + "/./rec.pri"));
    EXPECT_FALSE(r.CheckOnlineFile(other));
    EXPECT_FALSE(r.CheckOnlineFile("<none>"));
    r.SetReadFile(other);
    EXPECT_FALSE(r.Online());
    r.SetForceOnline(true);
    r.UpdateOnline();
    EXPECT_TRUE(r.Online());
    // Nothing written: never online, also with ForceOnline.
    WritePriFile("<none>");
    r.ReadWriteFile();
    EXPECT_FALSE(r.Online());
}

TEST_F(ReceiverTest, ReadFileIsNormalisedAndAChangeAsksForTheStatus) {
    QDir().mkpath(FDir + "/sub");
    test::TAcqScheduler scheduler;
    TPRIReceiver r;
    ASSERT_TRUE(r.Connect());
    EXPECT_EQ(r.ReadFile(), "<none>");
    r.SetReadFile(FDir + "/sub/../rec.pri");
    EXPECT_EQ(r.ReadFile(), NormalizedPath(FPri));
    EXPECT_EQ(scheduler.StatusRequests(), 1);
    struct Row {
        const char* name;
        QString path;
        int requests;
    } rows[] = {
        {"same file, another spelling", FDir + "/./rec.pri", 1},
        {"same name again", FPri, 1},
        // File names on Linux are case-sensitive: this is another file.
        {"another letter case", FDir + "/REC.pri", 2},
        {"back to the file", FPri, 3},
        {"no file", "<none>", 4},
    };
    for (const Row& row : rows) {
        r.SetReadFile(row.path);
        EXPECT_EQ(scheduler.StatusRequests(), row.requests) << row.name;
    }
    EXPECT_EQ(r.ReadFile(), "<none>");
}

TEST_F(ReceiverTest, StatusRequestIsAnsweredWithTheCurrentStatus) {
    test::TAcqScheduler scheduler;
    scheduler.SendRunning(250);
    TPRIReceiver r;
    TEventLog log;
    log.Attach(r);
    ASSERT_TRUE(r.Connect());
    r.SetReadFile(FPri);
    EXPECT_EQ(log.Events, (std::vector<QString>{"resume", "running 250"}));
    // A running message to a receiver that was not running leaves "resumed".
    log.Events.clear();
    r.RepeatLastMessage();
    EXPECT_EQ(log.Events, std::vector<QString>{"resume"});
    scheduler.SendRunning(260);
    log.Events.clear();
    r.RepeatLastMessage();
    EXPECT_EQ(log.Events, std::vector<QString>{"running 260"});
}

TEST_F(ReceiverTest, ASchedulerThatHasGoneEndsTheConnection) {
    auto scheduler = std::make_unique<test::TAcqScheduler>();
    TPRIReceiver r;
    ASSERT_TRUE(r.Connect());
    WritePriFile(FPri);
    r.SetReadFile(FPri);
    scheduler->SendResumed();
    EXPECT_TRUE(r.Online());
    scheduler.reset();
    EXPECT_FALSE(r.StatusRequest());
    EXPECT_FALSE(r.Connected());
    r.UpdateOnline();
    EXPECT_FALSE(r.Online());
    TEventLog log;
    log.Attach(r);
    r.RepeatLastMessage(); // not connected: nothing
    EXPECT_TRUE(log.Events.empty());
}

TEST_F(ReceiverTest, SchedulerInAnotherThreadReachesTheEventLoop) {
    test::TAcqSchedulerThread thread;
    ASSERT_NE(thread.Start(), 0);
    TPRIReceiver r;
    std::vector<int> seen;
    bool onMainThread = false;
    r.SetOnRunning([&](int n) {
        seen.push_back(n);
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    ASSERT_TRUE(r.Connect());
    WritePriFile(FPri);
    r.SetReadFile(FPri);
    thread.Post([](test::TAcqScheduler& s) { s.SendRunning(100); });
    ASSERT_TRUE(test::WaitUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<int>{100});
    EXPECT_TRUE(onMainThread);
    EXPECT_TRUE(r.Online());
    // A status request is answered with the current state over the sockets.
    seen.clear();
    r.SetReadFile(FDir + "/other.pri");
    ASSERT_TRUE(test::WaitUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<int>{100});
    EXPECT_FALSE(r.Online());
}

} // namespace
} // namespace korvex
