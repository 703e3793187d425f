#include "lib/online/pri_receiver.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/lib/sources/source_test_util.h"
#include "tests/support/acqsim/acq_recording.h"
#include "tests/support/acqsim/acq_scheduler_thread.h"
#include "tests/support/test_env.h"

#include "tests/support/acqsim/wait_until.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

namespace korvex {
namespace {

// Generous bound of a wait on a condition; no test waits for a fixed time.
constexpr int kWaitMS = 30000;

class OnlineSource : public ::testing::Test {
public:
    void SetUp() override {
        FPath = test::FreshDir() + "/online.pri";
        FRecording = std::make_unique<test::TAcqRecording>(FPath);
        FRecording->AppendMix(300);
        ASSERT_TRUE(FRecording->Publish()) << FRecording->ErrorText().toStdString();
        FRecording->WriteIniSection();
        ASSERT_NE(FThread.Start(), 0);
        // The recording runs before the reader comes.
        const int sets = int(FRecording->PublishedSets());
        FThread.Post([sets](test::TAcqScheduler& s) { s.SendRunning(sets); });
        ASSERT_TRUE(test::WaitUntil(
            [&] { return FThread.Scheduler().State() == test::TAcqState::Running; }));
    }
    void TearDown() override { test::TAcqRecording::ClearIniSection(); }

    // Opens the growing file and waits until its receiver follows the recording.
    void Open() {
        FSource = std::make_unique<test::TOpenedSource>(FPath);
        ASSERT_TRUE(*FSource);
        FSource->Source->ConnectOnline(true, false);
        ASSERT_TRUE(FSource->Source->Reset());
        // Connecting alone does not make the receiver online: the next running
        // message of the recording does.
        const int sets = int(FRecording->PublishedSets());
        FThread.Post([sets](test::TAcqScheduler& s) { s.SendRunning(sets); });
        TPRIReceiver* r = FSource->Source->Receiver();
        ASSERT_TRUE(test::WaitUntil([r] { return r->Online() && r->Running(); }));
    }
    // On the scheduler's thread: more sets, the header, then the running message.
    void Grow(int sets) {
        FGrowing = true;
        test::TAcqRecording* rec = FRecording.get();
        FThread.Post([this, rec, sets](test::TAcqScheduler& s) {
            rec->AppendMix(sets);
            FPublishOk = rec->Publish() && FPublishOk;
            s.SendRunning(int(rec->PublishedSets()));
            FGrowing = false;
        });
    }

    QString FPath;
    std::unique_ptr<test::TAcqRecording> FRecording;
    test::TAcqSchedulerThread FThread;
    std::unique_ptr<test::TOpenedSource> FSource;
    std::atomic<bool> FGrowing{false};
    std::atomic<bool> FPublishOk{true};
};

TEST_F(OnlineSource, FollowsTheFileWhileItGrowsAndDeliversEverySetOnce) {
    Open();
    TDataSourceAET3& src = *FSource->Source;
    EXPECT_TRUE(src.Online());
    const int kBatches = 6;
    int batches = 0;
    int waits = 0;
    bool suspended = false;
    TProcessResult r = prMoreData;
    QDeadlineTimer deadline(kWaitMS * 4);
    while (!deadline.hasExpired()) {
        r = src.DoNextEx(97, pmRun, 0);
        if (r == prMoreData)
            continue;
        if (r != prWaitOnline)
            break;
        // At the current end: the source waits for the acquisition program.
        ++waits;
        if (!FGrowing) {
            if (batches < kBatches) {
                ++batches;
                Grow(150 + 61 * batches); // pages fill up and new ones begin
            } else if (!suspended) {
                suspended = true;
                FThread.Post([](test::TAcqScheduler& s) { s.SendSuspended(); });
            }
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(r, prEndOfData); // suspended: nothing more comes
    EXPECT_EQ(batches, kBatches);
    EXPECT_GE(waits, kBatches);
    EXPECT_TRUE(FPublishOk);
    EXPECT_EQ(src.SetsOnFile(), FRecording->PublishedSets());
    EXPECT_EQ(test::Deliveries(*FSource->Sink), test::ExpectedDeliveries(FRecording->Manifest()));
}

TEST_F(OnlineSource, AnswersWaitAtTheEndAndStopsOnUserBreak) {
    Open();
    TDataSourceAET3& src = *FSource->Source;
    EXPECT_EQ(FSource->Run(), prWaitOnline);
    EXPECT_TRUE(src.EndOfFile());
    const size_t delivered = FSource->Sink->Sets().size();
    EXPECT_EQ(src.DoNextEx(10, pmRun, 0), prWaitOnline);
    EXPECT_EQ(FSource->Sink->Sets().size(), delivered);
    // A user break ends the very next step, without waiting for data.
    src.SetUserBreak(true);
    EXPECT_EQ(src.DoNextEx(10, pmRun, 0), prUserBreak);
    src.SetUserBreak(false);
    // New data after the running message.
    Grow(40);
    ASSERT_TRUE(test::WaitUntil([&] { return !FGrowing.load(); }));
    ASSERT_TRUE(test::WaitUntil([&] { return src.LastValidSet() == FRecording->PublishedSets(); }));
    EXPECT_EQ(FSource->Run(), prWaitOnline);
    EXPECT_EQ(FSource->Sink->Sets().size(),
              size_t(test::ExpectedDeliveries(FRecording->Manifest()).size()));
}

TEST_F(OnlineSource, InvalidFileDropsTheLastValidSet) {
    Open();
    TDataSourceAET3& src = *FSource->Source;
    std::vector<bool> seen;
    src.SetOnAcqInvalid([&](bool online) { seen.push_back(online); });
    FThread.Post([](test::TAcqScheduler& s) { s.SendInvalid(); });
    ASSERT_TRUE(test::WaitUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_EQ(src.LastValidSet(), 0);
    EXPECT_FALSE(src.Receiver()->Running());
}

// A recording made anew whose first data set is the old one's, and whose sets
// after it are others: a hit on channel 9 comes second.
void AppendOtherSetsAfterTheFirst(test::TAcqRecording& ARecording, int ACount) {
    ARecording.AppendMix(1);
    ARecording.Hit(9);
    ARecording.AppendMix(ACount - 2);
}

// The acquisition program makes the file anew in place (the name and the inode
// stay) with the tag AFileTag and ATimeStep ticks between its sets (with
// AOtherAfterTheFirst the same first data set as the old one, other sets
// after it), and records past the sets read before the next step, reporting
// the new file (AMessages) and its sets back to back, or only its sets: the
// pass ends at the end of its recording, and none of the new recording's sets
// is handed on as its continuation.
void ExpectTheRecreatedFileEndsThePass(OnlineSource& AFixture, uint32_t AFileTag, int64_t ATimeStep,
                                       bool AMessages, bool AOtherAfterTheFirst = false) {
    AFixture.Open();
    TDataSourceAET3& src = *AFixture.FSource->Source;
    EXPECT_EQ(AFixture.FSource->Run(), prWaitOnline);
    const QStringList old = test::Deliveries(*AFixture.FSource->Sink);
    EXPECT_EQ(old, test::ExpectedDeliveries(AFixture.FRecording->Manifest()));
    test::TPriFixtureOptions options;
    options.FileTag = AFileTag;
    test::TAcqRecording fresh(AFixture.FPath, options);
    fresh.SetTimeStep(ATimeStep);
    if (AOtherAfterTheFirst)
        AppendOtherSetsAfterTheFirst(fresh, 900);
    else
        fresh.AppendMix(900);
    ASSERT_TRUE(fresh.Publish()) << fresh.ErrorText().toStdString();
    const int sets = int(fresh.PublishedSets());
    ASSERT_GT(sets, int(AFixture.FRecording->PublishedSets()));
    AFixture.FThread.Post([sets, AMessages](test::TAcqScheduler& s) {
        if (AMessages)
            s.SendInvalid();
        s.SendRunning(sets);
    });
    TPRIReceiver* r = src.Receiver();
    ASSERT_TRUE(
        test::WaitUntil([&] { return src.LastValidSet() == sets && r->Online() && r->Running(); }));
    EXPECT_EQ(AFixture.FSource->Run(), prEndOfData);
    EXPECT_EQ(test::Deliveries(*AFixture.FSource->Sink), old);
    // And it stays ended.
    EXPECT_EQ(src.DoNextEx(10, pmRun, 0), prEndOfData);
    EXPECT_EQ(test::Deliveries(*AFixture.FSource->Sink), old);
}

TEST_F(OnlineSource, ARecordingRecreatedInPlaceUnderAnotherTagEndsThePass) {
    ExpectTheRecreatedFileEndsThePass(*this, 0x5a5a0007, 1000, false);
}

TEST_F(OnlineSource, ARecordingRecreatedInPlaceWithAnotherFirstSetEndsThePass) {
    // The same tag; its first set comes at another time.
    ExpectTheRecreatedFileEndsThePass(*this, 0, 700, false);
}

TEST_F(OnlineSource, ARecreationReportedBackToBackWithItsSetsEndsThePass) {
    // The same tag and the same first sets: only the report tells the new file.
    ExpectTheRecreatedFileEndsThePass(*this, 0, 1000, true);
}

TEST_F(OnlineSource, ARecordingMadeAnewWithTheSameBeginningEndsThePass) {
    // The same tag and first data set: the set read last, which the file no
    // longer holds, tells the new recording.
    ExpectTheRecreatedFileEndsThePass(*this, 0, 1000, false, true);
}

TEST_F(OnlineSource, ARecordingMadeAnewWithTheSameBeginningAndReportedEndsThePass) {
    ExpectTheRecreatedFileEndsThePass(*this, 0, 1000, true, true);
}

// The acquisition program makes the file anew in place while the pass is
// inside the sets it knows (it has read 100 of 300), with the same tag and
// first data set and other sets after it, reported (AMessages) or not: the
// next page read shows the change before any of its sets is handed on, and
// the pass ends short of the end of its recording. A suspend message between
// the steps (ASuspended) reads the header and the page in hand again at once:
// the set read last, kept as it was read, shows the change there, before any
// set after it in that page is handed on.
void ExpectAMakeAnewInsideTheSetsReadEndsThePass(OnlineSource& AFixture, bool AMessages,
                                                 bool ASuspended = false) {
    AFixture.Open();
    TDataSourceAET3& src = *AFixture.FSource->Source;
    EXPECT_EQ(src.DoNextEx(100, pmRun, 0), prMoreData);
    test::TAcqRecording fresh(AFixture.FPath);
    AppendOtherSetsAfterTheFirst(fresh, 900);
    ASSERT_TRUE(fresh.Publish()) << fresh.ErrorText().toStdString();
    const int sets = int(fresh.PublishedSets());
    if (AMessages) {
        AFixture.FThread.Post([sets](test::TAcqScheduler& s) {
            s.SendInvalid();
            s.SendRunning(sets);
        });
        ASSERT_TRUE(test::WaitUntil([&] { return src.LastValidSet() == sets; }));
    }
    if (ASuspended) {
        AFixture.FThread.Post([](test::TAcqScheduler& s) { s.SendSuspended(); });
        ASSERT_TRUE(test::WaitUntil([&] { return src.GetSetsOnFile() == sets; }));
    }
    EXPECT_EQ(AFixture.FSource->Run(), prErrorBreak);
    EXPECT_TRUE(src.RecordingChanged());
    const QStringList delivered = test::Deliveries(*AFixture.FSource->Sink);
    const QStringList old = test::ExpectedDeliveries(AFixture.FRecording->Manifest());
    ASSERT_FALSE(delivered.isEmpty());
    ASSERT_LT(delivered.size(), old.size());
    EXPECT_EQ(delivered, old.mid(0, delivered.size()));
    // The sets of the page in hand at the change are the recording's, or
    // those read before the page was read again.
    const int last = delivered.last().section(QLatin1Char(' '), 0, 0).toInt();
    if (ASuspended) {
        EXPECT_LE(last, 100);
    } else {
        EXPECT_EQ(last, 256);
    }
}

TEST_F(OnlineSource, ARecordingMadeAnewInsideTheSetsReadEndsThePassIncomplete) {
    ExpectAMakeAnewInsideTheSetsReadEndsThePass(*this, false);
}

TEST_F(OnlineSource, ARecordingMadeAnewInsideTheSetsReadAndReportedEndsThePassIncomplete) {
    ExpectAMakeAnewInsideTheSetsReadEndsThePass(*this, true);
}

TEST_F(OnlineSource, ARecordingMadeAnewInsideTheSetsReadIsSeenWhenASuspendReadsThePageAgain) {
    ExpectAMakeAnewInsideTheSetsReadEndsThePass(*this, false, true);
}

TEST_F(OnlineSource, SteppedOnAWorkerThreadWhileTheWindowThreadTakesTheMessages) {
    const int sets = int(FRecording->PublishedSets());
    std::atomic<bool> online{false};
    std::atomic<bool> suspend{false};
    std::atomic<bool> stop{false};
    std::atomic<int> result{prUndefined};
    std::atomic<bool> finished{false};
    QStringList delivered;
    // The worker's last act marks it finished; the window thread reads what it
    // left only after that, and joins it.
    const auto stepOnWorker = [&] {
        test::TOpenedSource s(FPath);
        if (!s)
            return;
        s.Source->ConnectOnline(true, false);
        s.Source->Reset();
        TPRIReceiver* r = s.Source->Receiver();
        QDeadlineTimer deadline(kWaitMS);
        while (!(r->Online() && r->Running()) && !deadline.hasExpired() && !stop)
            QThread::msleep(1);
        online = r->Online() && r->Running();
        TProcessResult step = prMoreData;
        while (!deadline.hasExpired() && !stop) {
            step = s.Source->DoNextEx(50, pmRun, 0);
            if (step == prWaitOnline)
                suspend = true; // everything read: let the recording pause
            else if (step != prMoreData)
                break;
        }
        result = step;
        delivered = test::Deliveries(*s.Sink);
    };
    std::thread worker([&] {
        stepOnWorker();
        finished = true;
    });
    // The worker reaches the window thread for its receivers, so the window
    // thread keeps its event loop running until the worker has ended.
    struct TJoin {
        std::thread& Worker;
        std::atomic<bool>& Stop;
        std::atomic<bool>& Finished;
        ~TJoin() {
            Stop = true;
            while (!Finished)
                test::WaitUntil([this] { return Finished.load(); });
            Worker.join();
        }
    } join{worker, stop, finished};
    // The window thread: the running message that makes the receiver online once
    // it has registered, and the suspend message once the worker has read everything.
    ASSERT_TRUE(test::WaitUntil([&] { return FThread.Scheduler().Registrations() > 0; }));
    FThread.Post([sets](test::TAcqScheduler& s) { s.SendRunning(sets); });
    ASSERT_TRUE(test::WaitUntil([&] { return suspend.load() || finished.load(); }));
    FThread.Post([](test::TAcqScheduler& s) { s.SendSuspended(); });
    ASSERT_TRUE(test::WaitUntil([&] { return finished.load(); }));
    EXPECT_TRUE(online);
    EXPECT_EQ(result, prEndOfData);
    EXPECT_EQ(delivered, test::ExpectedDeliveries(FRecording->Manifest()));
}

TEST(OnlineSourceVersion, AnotherSchedulerVersionIsReported) {
    test::TAcqSchedulerThread thread(259);
    ASSERT_NE(thread.Start(), 0);
    std::vector<test::TPriManifestEntry> manifest;
    const QString path = test::FreshDir() + "/v.pri";
    test::TPriGenerateOptions o;
    o.Sets = 40;
    ASSERT_TRUE(test::GeneratePriFile(path, o, &manifest));
    test::TOpenedSource s(path);
    ASSERT_TRUE(s);
    dialogs::TScriptedResponder responder;
    responder.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService scope(responder);
    s.Source->ConnectOnline(true, false);
    EXPECT_FALSE(s.Source->Receiver()->Connected());
    ASSERT_EQ(responder.Count(), 1);
    EXPECT_TRUE(responder.Last().Text.contains(
        ") is not compatible to the current version of Message Scheduler "
        " (Messager V1.3)."));
    EXPECT_FALSE(s.Source->Online());
    EXPECT_EQ(s.Run(), prEndOfData);
}

} // namespace
} // namespace korvex
