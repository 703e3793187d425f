#include "platform/ipc/ipc_endpoint.h"

#include "tests/support/acqsim/wait_until.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

#include <sys/stat.h>

namespace korvex::ipc {
namespace {

// Generous bound for waits on a condition; the tests never wait for a fixed time.
constexpr int kWaitMS = 20000;

// An endpoint that lives in a thread of its own with an event loop.
class TEndpointThread : public QThread {
public:
    explicit TEndpointThread(TEndpoint::THandler handler) : FHandler(std::move(handler)) {}
    ~TEndpointThread() override {
        quit();
        wait();
    }
    THandle Start() {
        start();
        FReady.acquire();
        return FHandle;
    }

protected:
    void run() override {
        std::unique_ptr<TEndpoint> ep = TEndpoint::Create(FHandler);
        FHandle = ep ? ep->Handle() : 0;
        FReady.release();
        exec();
    }

private:
    TEndpoint::THandler FHandler;
    QSemaphore FReady;
    std::atomic<THandle> FHandle{0};
};

TEST(IpcEndpoint, FolderIsPrivateToTheUser) {
    const QString folder = EndpointFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(IpcEndpoint, FoundByPropertyValueAndRemovedOnDestruction) {
    std::unique_ptr<TEndpoint> a = TEndpoint::Create([](const TMessage&) { return int64_t(1); });
    std::unique_ptr<TEndpoint> b = TEndpoint::Create([](const TMessage&) { return int64_t(2); });
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->Handle(), b->Handle());
    EXPECT_EQ(HandleProcessId(a->Handle()), QCoreApplication::applicationPid());
    ASSERT_TRUE(a->SetProperty("KorvexWinID", 20));
    ASSERT_TRUE(b->SetProperty("KorvexWinID", 31));
    ASSERT_TRUE(b->SetText("Scheduler text"));
    EXPECT_EQ(FindEndpointByProperty("KorvexWinID", 31), b->Handle());
    EXPECT_EQ(FindEndpointByProperty("KorvexWinID", 20), a->Handle());
    EXPECT_EQ(FindEndpointByProperty("KorvexWinID", 99), 0);
    EXPECT_EQ(GetText(b->Handle()), "Scheduler text");
    int64_t v = 0;
    EXPECT_FALSE(GetProperty(a->Handle(), "Missing", v));
    EXPECT_TRUE(a->RemoveProperty("KorvexWinID"));
    EXPECT_EQ(FindEndpointByProperty("KorvexWinID", 20), 0);
    const THandle gone = b->Handle();
    b.reset();
    EXPECT_FALSE(EndpointExists(gone));
    EXPECT_EQ(FindEndpointByProperty("KorvexWinID", 31), 0);
    EXPECT_FALSE(SendMessage(0, gone, 1030, 0, 0).Delivered);
}

TEST(IpcEndpoint, SendInOneThreadCallsTheHandlerDirectly) {
    TMessage seen;
    std::unique_ptr<TEndpoint> from = TEndpoint::Create(nullptr);
    std::unique_ptr<TEndpoint> to = TEndpoint::Create([&](const TMessage& m) {
        seen = m;
        EXPECT_TRUE(InSendMessage());
        return m.WParam * 2;
    });
    const TSendResult r = SendMessage(from->Handle(), to->Handle(), 1044, 21, 7);
    EXPECT_TRUE(r.Delivered);
    EXPECT_EQ(r.Reply, 42);
    EXPECT_EQ(seen.Msg, 1044u);
    EXPECT_EQ(seen.LParam, 7);
    EXPECT_TRUE(IsFromEndpoint(seen, from->Handle()));
    EXPECT_FALSE(InSendMessage());
    EXPECT_FALSE(ReplyMessage(1));
}

TEST(IpcEndpoint, SendToAnotherThreadIsHandledInItsEventLoop) {
    std::atomic<bool> onOwnThread{false};
    QThread* owner = nullptr;
    TEndpointThread t([&](const TMessage& m) {
        onOwnThread = QThread::currentThread() == owner;
        return int64_t(m.Msg) + m.WParam;
    });
    owner = &t;
    const THandle h = t.Start();
    ASSERT_NE(h, 0);
    const TSendResult r = SendMessage(0, h, 1030, 5, 0);
    EXPECT_TRUE(r.Delivered);
    EXPECT_EQ(r.Reply, 1035);
    EXPECT_TRUE(onOwnThread);
}

TEST(IpcEndpoint, EarlyReplyReleasesTheSenderWhileTheHandlerGoesOn) {
    QSemaphore release;
    std::atomic<bool> finished{false};
    TEndpointThread t([&](const TMessage&) {
        EXPECT_TRUE(ReplyMessage(1026));
        EXPECT_FALSE(ReplyMessage(1)); // only once
        // Goes on only after the sender has its reply.
        release.acquire();
        finished = true;
        return int64_t(0);
    });
    const THandle h = t.Start();
    const TSendResult r = SendMessage(0, h, 1040, 5000, 0, kWaitMS);
    EXPECT_TRUE(r.Delivered);
    EXPECT_EQ(r.Reply, 1026);
    EXPECT_FALSE(finished);
    release.release();
    EXPECT_TRUE(test::WaitUntil([&] { return finished.load(); }));
}

TEST(IpcEndpoint, NoReplyWithinTheTimeOutIsNotDelivered) {
    QSemaphore release;
    TEndpointThread t([&](const TMessage&) {
        release.acquire();
        return int64_t(1026);
    });
    const THandle h = t.Start();
    const TSendResult r = SendMessage(0, h, 1030, 0, 0, 100);
    release.release();
    EXPECT_FALSE(r.Delivered);
}

TEST(IpcEndpoint, SenderHandlesMessagesForItselfWhileWaiting) {
    // Main thread A sends to B; B's handler sends back to A before it replies.
    std::unique_ptr<TEndpoint> a =
        TEndpoint::Create([](const TMessage& m) { return m.WParam + 100; });
    const THandle ha = a->Handle();
    std::atomic<bool> fromA{false};
    TEndpointThread t([&](const TMessage& m) {
        fromA = IsFromEndpoint(m, ha);
        const TSendResult back = SendMessage(0, ha, 1030, m.WParam, 0, kWaitMS);
        return back.Delivered ? back.Reply : int64_t(-1);
    });
    const THandle hb = t.Start();
    const TSendResult r = SendMessage(ha, hb, 1030, 5, 0, kWaitMS);
    EXPECT_TRUE(r.Delivered);
    EXPECT_EQ(r.Reply, 105);
    EXPECT_TRUE(fromA);
}

TEST(IpcEndpoint, ASenderNamingAnotherProcessesEndpointIsNotTakenForIt) {
    TMessage seen;
    TEndpointThread t([&](const TMessage& m) {
        seen = m;
        return int64_t(1026);
    });
    const THandle h = t.Start();
    // A handle of process 1 claimed by this process.
    const THandle forged = (THandle(1) << 24) | 5;
    ASSERT_TRUE(SendMessage(forged, h, 1035, 0, 0).Delivered);
    EXPECT_EQ(seen.Sender, forged);
    EXPECT_FALSE(IsFromEndpoint(seen, forged));
    EXPECT_EQ(seen.PeerPid, QCoreApplication::applicationPid());
}

TEST(IpcEndpoint, EndpointInAnotherProcess) {
    QProcess peer;
    peer.start(IPC_PEER_PATH, {"4711", "Peer text"});
    ASSERT_TRUE(peer.waitForStarted(kWaitMS));
    ASSERT_TRUE(peer.waitForReadyRead(kWaitMS));
    const THandle h = peer.readLine().trimmed().toLongLong();
    ASSERT_NE(h, 0);
    EXPECT_EQ(HandleProcessId(h), peer.processId());
    EXPECT_EQ(FindEndpointByProperty("KorvexTestPeer", 4711), h);
    EXPECT_EQ(GetText(h), "Peer text");
    const TSendResult r = SendMessage(0, h, 1030, 3, 4);
    EXPECT_TRUE(r.Delivered);
    EXPECT_EQ(r.Reply, 1037);

    // A process that is killed leaves its files; they are cleared on the next look.
    peer.kill();
    ASSERT_TRUE(peer.waitForFinished(kWaitMS));
    EXPECT_FALSE(EndpointExists(h));
    EXPECT_EQ(FindEndpointByProperty("KorvexTestPeer", 4711), 0);
    EXPECT_FALSE(QFileInfo::exists(EndpointFolder() + '/' +
                                   QString::number(quint64(h), 16).rightJustified(16, '0') +
                                   ".props"));
    EXPECT_FALSE(SendMessage(0, h, 1030, 0, 0).Delivered);
}

} // namespace
} // namespace korvex::ipc
