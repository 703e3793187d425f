#include "lib/ui/core/simple_execute_thread.h"
#include "lib/ui/core/thread_ex.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include <pthread.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace korvex {
namespace {

bool OnMainThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A worker that runs a test's function as its Execute.
class TFunctionThread final : public TThreadEx {
public:
    explicit TFunctionThread(std::function<void()> Work) : FWork(std::move(Work)) {}
    ~TFunctionThread() override { TerminateAndWait(); }

protected:
    void Execute() override { FWork(); }

private:
    std::function<void()> FWork;
};

// What a worker saw of the Sync calls; written by the worker, read after it ended.
struct TSyncLog {
    std::vector<QString> Calls;
    bool AllOnMainThread = true;
    int CounterSeenByWorker = -1;
    bool BreakSeenByWorker = false;
};

TEST(ThreadEx, SyncCallsFromAWorkerRunOnTheMainThreadAndWait) {
    TSyncLog log;
    int counter = 0; // only touched on the main thread
    const auto note = [&log](const QString& Call) {
        log.Calls.push_back(Call);
        log.AllOnMainThread = log.AllOnMainThread && OnMainThread();
    };
    const TStatusEvent status = [&](const QString& AStatus) {
        note(QStringLiteral("status ") + AStatus);
        ++counter;
    };
    const TProgressEvent progress = [&](float AProgress, const QString& AStatus) {
        note(QStringLiteral("progress %1 ").arg(double(AProgress)) + AStatus);
    };
    const TProgressCancelEvent cancel = [&](float, const QString& AStatus, bool& AUserBreak) {
        note(QStringLiteral("cancel ") + AStatus);
        AUserBreak = true;
    };
    const TNotifyEvent notify = [&](QObject* Sender) {
        note(Sender ? QStringLiteral("notify object") : QStringLiteral("notify null"));
    };

    bool terminatedOnMain = false;
    bool freed = false;
    QEventLoop loop;
    TSimpleExecuteThread* thread = StartSimpleThread(
        [&](QObject*) { terminatedOnMain = OnMainThread(); },
        [&] {
            TThreadEx::SyncStatus(status, QStringLiteral("reading"));
            // The worker waited: the main thread's change is visible here.
            log.CounterSeenByWorker = counter;
            TThreadEx::SyncProgress(progress, 0.5f, QStringLiteral("half"));
            bool userBreak = false;
            TThreadEx::SyncProgressCancel(cancel, 0.75f, QStringLiteral("ask"), userBreak);
            log.BreakSeenByWorker = userBreak;
            TThreadEx::SyncNotify(notify, nullptr);
        });
    QObject::connect(thread, &QObject::destroyed, &loop, [&] {
        freed = true;
        loop.quit();
    });
    loop.exec();

    EXPECT_TRUE(freed) << "a simple thread frees itself";
    EXPECT_TRUE(terminatedOnMain);
    EXPECT_TRUE(log.AllOnMainThread);
    EXPECT_EQ(log.CounterSeenByWorker, 1);
    EXPECT_TRUE(log.BreakSeenByWorker);
    const std::vector<QString> expect = {"status reading", "progress 0.5 half", "cancel ask",
                                         "notify null"};
    EXPECT_EQ(log.Calls, expect);
}

struct TBreakRow {
    const char* Name;
    bool HasEvent;
    bool EventSets; // the value the event writes, when it writes
    bool EventWrites;
    bool Initial;
    bool Expected;
};

const TBreakRow kBreakRows[] = {
    {"no event keeps false", false, false, false, false, false},
    {"no event keeps true", false, false, false, true, true},
    {"event sets the break", true, true, true, false, true},
    {"event clears the break", true, false, true, true, false},
    {"event sees the caller's value and leaves it", true, false, false, true, true},
};

TEST(ThreadEx, SyncProgressCancelBreakFlag) {
    // Run from a worker while the main thread blocks in WaitFor, which serves the calls.
    std::vector<bool> results;
    std::vector<bool> seenByEvent;
    TFunctionThread thread([&] {
        for (const TBreakRow& row : kBreakRows) {
            TProgressCancelEvent event;
            if (row.HasEvent)
                event = [&row, &seenByEvent](float, const QString&, bool& AUserBreak) {
                    seenByEvent.push_back(AUserBreak);
                    if (row.EventWrites)
                        AUserBreak = row.EventSets;
                };
            bool userBreak = row.Initial;
            TThreadEx::SyncProgressCancel(event, 0.0f, QString(), userBreak);
            results.push_back(userBreak);
        }
    });
    thread.Start();
    thread.WaitFor();
    ASSERT_EQ(results.size(), std::size(kBreakRows));
    size_t eventRow = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(kBreakRows[i].Name);
        EXPECT_EQ(results[i], kBreakRows[i].Expected);
        if (kBreakRows[i].HasEvent) {
            EXPECT_EQ(seenByEvent.at(eventRow++), kBreakRows[i].Initial);
        }
    }
}

TEST(ThreadEx, SyncOnTheMainThreadCallsDirectly) {
    QString got;
    TThreadEx::SyncStatus([&got](const QString& AStatus) { got = AStatus; }, QStringLiteral("x"));
    EXPECT_EQ(got, QStringLiteral("x"));
}

TEST(ThreadEx, ExceptionsEndTheWorkerNotTheProgram) {
    TFunctionThread failing([] { throw std::runtime_error("read error"); });
    failing.Start();
    failing.WaitFor();
    EXPECT_TRUE(failing.FatalException());

    // An exception of an event on the main thread goes back to the waiting worker.
    bool caught = false;
    TFunctionThread syncing([&caught] {
        try {
            TThreadEx::SyncStatus([](const QString&) { throw std::runtime_error("box failed"); },
                                  QString());
        } catch (const std::runtime_error&) {
            caught = true;
        }
    });
    syncing.Start();
    syncing.WaitFor();
    EXPECT_TRUE(caught);
    EXPECT_FALSE(syncing.FatalException());
}

TEST(ThreadEx, TerminateIsSeenByExecute) {
    std::atomic<bool> started{false};
    TFunctionThread thread([&] {
        started = true;
        while (!thread.Terminated())
            std::this_thread::yield();
    });
    thread.Start();
    while (!started)
        std::this_thread::yield();
    thread.Terminate();
    thread.WaitFor();
    EXPECT_TRUE(thread.Finished());
}

TEST(ThreadEx, SleepNowMarksSleepingAndRefusesNesting) {
    TFunctionThread thread([] {});
    std::vector<bool> sleepingInHandler;
    int handlerCalls = 0;
    TNotifyEvent onSleep = [&](QObject* Sender) {
        ++handlerCalls;
        EXPECT_EQ(Sender, &thread);
        sleepingInHandler.push_back(thread.Sleeping());
        thread.SleepNow(0, onSleep); // nested: returns at once, handler not called again
    };
    thread.SleepNow(0, onSleep);
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(sleepingInHandler, std::vector<bool>{true});
    EXPECT_FALSE(thread.Sleeping());

    EXPECT_THROW(thread.SleepNow(0, [](QObject*) { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_FALSE(thread.Sleeping()) << "cleared also when the handler throws";
}

struct TNameRow {
    const char* Name;
    QString Given;
    QByteArray Expected;
};

TEST(ThreadEx, SetThreadNameCutsOnACharacterBoundary) {
    const TNameRow rows[] = {
        {"short", QStringLiteral("worker"), "worker"},
        {"cut at 15 bytes", QStringLiteral("classifier-thread-1"), "classifier-thre"},
        {"two-byte character across the cut", QString::fromUtf8("abcdefghijklmn\xC3\xB6"),
         "abcdefghijklmn"},
    };
    for (const TNameRow& row : rows) {
        SCOPED_TRACE(row.Name);
        char name[16] = {};
        std::thread worker([&] {
            SetThreadName(row.Given);
            pthread_getname_np(pthread_self(), name, sizeof name);
        });
        worker.join();
        EXPECT_EQ(QByteArray(name), row.Expected);
    }
}

} // namespace
} // namespace korvex
