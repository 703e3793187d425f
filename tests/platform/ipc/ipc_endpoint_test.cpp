#include "platform/ipc/ipc_endpoint.h"

#include "platform/rtl/binary.h"
#include "tests/support/acqsim/wait_until.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvex::ipc {
namespace {

// Generous bound for waits on a condition; the tests never wait for a fixed time.
constexpr int kWaitMS = 20000;

// An endpoint that lives in a thread of its own with an event loop.
class TEndpointThread : public QThread {
public:
    explicit TEndpointThread(TEndpoint::THandler handler, int requestTimeMS = DefaultRequestTimeMS)
        : FHandler(std::move(handler)), FRequestTimeMS(requestTimeMS) {}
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
        std::unique_ptr<TEndpoint> ep = TEndpoint::Create(FHandler, nullptr, FRequestTimeMS);
        FHandle = ep ? ep->Handle() : 0;
        FReady.release();
        exec();
    }

private:
    TEndpoint::THandler FHandler;
    int FRequestTimeMS;
    QSemaphore FReady;
    std::atomic<THandle> FHandle{0};
};

// The request a sender writes (48 bytes, little-endian): magic "KXIP", version 1,
// kind 1, target, sender, message, reserved, wParam, lParam.
std::vector<uint8_t> Request(THandle to, uint32_t msg) {
    std::vector<uint8_t> r(48, 0);
    rtl::PutU32(r.data(), 0x5049584B);
    rtl::PutU16(r.data() + 4, 1);
    rtl::PutU16(r.data() + 6, 1);
    rtl::PutI64(r.data() + 8, to);
    rtl::PutU32(r.data() + 24, msg);
    return r;
}

sockaddr_un AddressOf(THandle h) {
    const QByteArray path = QFile::encodeName(
        EndpointFolder() + '/' + QString::number(quint64(h), 16).rightJustified(16, '0') + ".sock");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    return addr;
}

// A connection made by hand to the endpoint h; -1 when it cannot be made.
int Connect(THandle h) {
    const sockaddr_un addr = AddressOf(h);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool Send(int fd, const uint8_t* data, size_t size) {
    return ::send(fd, data, size, MSG_NOSIGNAL) == ssize_t(size);
}

// What the endpoint does with a connection: the bytes it answers with until it
// closes it, or -1 when it neither answers nor closes within the wait.
int AnswerBytes(int fd, uint8_t* reply = nullptr) {
    int got = 0;
    uint8_t buf[64];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kWaitMS) <= 0)
            return -1;
        const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
        if (n <= 0)
            return got;
        if (reply && got < 16)
            std::memcpy(reply + got, buf, size_t(std::min<ssize_t>(n, 16 - got)));
        got += int(n);
    }
}

int64_t Ping(const TMessage& m) {
    return m.Msg == 1030 ? 1026 : 0;
}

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

TEST(IpcEndpoint, SilentPeersDoNotDelayALegalMessage) {
    TEndpointThread t(Ping);
    const THandle h = t.Start();
    ASSERT_NE(h, 0);
    // Ten connections that send nothing and one with half a request, all queued
    // before the message.
    std::vector<int> silent;
    for (int i = 0; i < 10; ++i) {
        silent.push_back(Connect(h));
        ASSERT_GE(silent.back(), 0);
    }
    const std::vector<uint8_t> req = Request(h, 1030);
    const int half = Connect(h);
    ASSERT_TRUE(Send(half, req.data(), 20));

    QElapsedTimer clock;
    clock.start();
    const TSendResult r = SendMessage(0, h, 1030, 0, 0, kWaitMS);
    EXPECT_TRUE(r.Delivered);
    EXPECT_EQ(r.Reply, 1026);
    EXPECT_LT(clock.elapsed(), 100);

    // The rest of the half request makes it a request like any other.
    ASSERT_TRUE(Send(half, req.data() + 20, req.size() - 20));
    uint8_t reply[16] = {};
    EXPECT_EQ(AnswerBytes(half, reply), 16);
    EXPECT_EQ(rtl::GetU32(reply + 4), 0u); // handled
    EXPECT_EQ(rtl::GetI64(reply + 8), 1026);
    ::close(half);
    for (int fd : silent)
        ::close(fd);
}

TEST(IpcEndpoint, APeerWhoseRequestIsLateIsDropped) {
    TEndpointThread t(Ping, 50);
    const THandle h = t.Start();
    const int silent = Connect(h);
    const int half = Connect(h);
    ASSERT_TRUE(silent >= 0 && half >= 0);
    const std::vector<uint8_t> req = Request(h, 1030);
    ASSERT_TRUE(Send(half, req.data(), 47));
    // Closed without an answer.
    EXPECT_EQ(AnswerBytes(silent), 0);
    EXPECT_EQ(AnswerBytes(half), 0);
    ::close(silent);
    ::close(half);
    EXPECT_EQ(SendMessage(0, h, 1030, 0, 0, kWaitMS).Reply, 1026);
}

// Child of a fork: connects to the endpoint as user 65534 and sends a legal
// request. The child keeps only the right to pass folder permissions, so that it
// reaches the socket in the private folder of the test's user; what the
// endpoint sees is a peer of another user id. Exit status: 0 closed without an
// answer, 1 answered, 2 no connection, 3 the user id could not be changed, 4 the
// permission right could not be kept.
[[noreturn]] void ConnectAsAnotherUser(const sockaddr_un& addr, const std::vector<uint8_t>& req) {
    if (const int failed = test::BecomeAnotherUser())
        ::_exit(failed);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0)
        ::_exit(2);
    if (::send(fd, req.data(), req.size(), MSG_NOSIGNAL) != ssize_t(req.size()))
        ::_exit(0); // refused while sending
    uint8_t buf[16];
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kWaitMS) <= 0)
        ::_exit(1);
    ::_exit(::recv(fd, buf, sizeof(buf), 0) > 0 ? 1 : 0);
}

TEST(IpcEndpoint, APeerOfAnotherUserIdIsRefused) {
    if (::getuid() != 0)
        GTEST_SKIP() << "changing the user id needs root";
    std::atomic<int> handled{0};
    TEndpointThread t([&](const TMessage& m) {
        ++handled;
        return Ping(m);
    });
    const THandle h = t.Start();
    const sockaddr_un addr = AddressOf(h);
    const std::vector<uint8_t> req = Request(h, 1030);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ConnectAsAnotherUser(addr, req);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 4)
        GTEST_SKIP() << "this system does not let a process keep a permission right";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 answered, 2 no connection, 3 user id unchanged";
    EXPECT_EQ(handled.load(), 0);
    // The same bytes from the own user are answered.
    const int fd = Connect(h);
    ASSERT_TRUE(Send(fd, req.data(), req.size()));
    EXPECT_EQ(AnswerBytes(fd), 16);
    ::close(fd);
    EXPECT_EQ(handled.load(), 1);
}

// Warnings written to the log while it is in force.
class TLogCapture {
public:
    TLogCapture() {
        gLines.clear();
        FPrevious = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg)
                    gLines << text;
            });
    }
    ~TLogCapture() { qInstallMessageHandler(FPrevious); }
    QStringList Lines() const { return gLines; }

private:
    static inline QStringList gLines;
    QtMessageHandler FPrevious;
};

// Without XDG_RUNTIME_DIR, the folder of the endpoints is the fallback below a
// temporary folder of the test's own.
class TFallbackFolder {
public:
    TFallbackFolder()
        : FRuntime(qgetenv("XDG_RUNTIME_DIR")), FTemp(qgetenv("TMPDIR")),
          FPath(FDir.path() + "/korvex-ipc-" + QString::number(::getuid())) {
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(FDir.path()));
    }
    ~TFallbackFolder() {
        qputenv("XDG_RUNTIME_DIR", FRuntime);
        qputenv("TMPDIR", FTemp);
    }
    QString Path() const { return FPath; }
    QByteArray Native() const { return QFile::encodeName(FPath); }

private:
    QByteArray FRuntime;
    QByteArray FTemp;
    QTemporaryDir FDir;
    QString FPath;
};

TEST(IpcEndpoint, AFallbackFolderOfAnotherUserTurnsMessagingOffWithOneWarning) {
    if (::getuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    TFallbackFolder fallback;
    ASSERT_EQ(::mkdir(fallback.Native().constData(), 0700), 0);
    ASSERT_EQ(::chown(fallback.Native().constData(), 65534, 65534), 0);
    TLogCapture log;
    EXPECT_TRUE(EndpointFolder().isEmpty());
    EXPECT_FALSE(TEndpoint::Create(Ping));
    EXPECT_FALSE(TEndpoint::Create(Ping));
    ASSERT_EQ(log.Lines().size(), 1) << log.Lines().join('\n').toStdString();
    EXPECT_EQ(log.Lines()[0], "Messaging with the acquisition program is off: the folder " +
                                  fallback.Path() + " belongs to another user (user id 65534).");
}

TEST(IpcEndpoint, TheFallbackFolderMustBeAPrivateFolderOfTheUser) {
    struct TRow {
        const char* Name;
        std::function<void(const QByteArray&)> Make;
        bool Usable;
    };
    const std::vector<TRow> rows = {
        {"missing: made", [](const QByteArray&) {}, true},
        {"open to all: closed",
         [](const QByteArray& p) {
             ::mkdir(p.constData(), 0700);
             ::chmod(p.constData(), 0777);
         },
         true},
        {"a link to a private folder",
         [](const QByteArray& p) {
             const QByteArray real = p + "-real";
             ::mkdir(real.constData(), 0700);
             if (::symlink(real.constData(), p.constData()) != 0)
                 ADD_FAILURE() << "cannot make the link " << p.constData();
         },
         false},
        {"a file",
         [](const QByteArray& p) { QFile(QFile::decodeName(p)).open(QIODevice::WriteOnly); },
         false},
    };
    for (const TRow& row : rows) {
        TFallbackFolder fallback;
        row.Make(fallback.Native());
        TLogCapture log;
        EXPECT_EQ(EndpointFolder(), row.Usable ? fallback.Path() : QString()) << row.Name;
        EXPECT_EQ(bool(TEndpoint::Create(Ping)), row.Usable) << row.Name;
        EXPECT_EQ(log.Lines().size(), row.Usable ? 0 : 1) << row.Name;
        struct stat st {};
        ::lstat(fallback.Native().constData(), &st);
        if (row.Usable) {
            EXPECT_EQ(st.st_mode & 07777, 0700u) << row.Name;
        }
    }
}

// A runtime folder that somebody else may enter, or that another user owns, is
// not trusted with the sockets: the fallback folder is used, as without one,
// and a warning says why.
TEST(IpcEndpoint, ARuntimeFolderOpenToOthersOrOfAnotherUserIsNotUsed) {
    struct TRow {
        const char* Name;
        mode_t Mode;
        uid_t Owner; // 0: the user's own
        QString Why;
    };
    std::vector<TRow> rows = {
        {"open to all", 0777, 0, QStringLiteral("its mode is 0777, not 0700")},
        {"readable by the group", 0750, 0, QStringLiteral("its mode is 0750, not 0700")},
    };
    if (::getuid() == 0)
        rows.push_back({"another user's", 0700, 65534,
                        QStringLiteral("it belongs to another user (user id 65534)")});
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TFallbackFolder fallback;
        QTemporaryDir runtimeParent;
        const QByteArray runtime = QFile::encodeName(runtimeParent.path()) + "/runtime";
        ASSERT_EQ(::mkdir(runtime.constData(), 0700), 0);
        ASSERT_EQ(::chmod(runtime.constData(), row.Mode), 0);
        if (row.Owner != 0) {
            ASSERT_EQ(::chown(runtime.constData(), row.Owner, row.Owner), 0);
        }
        qputenv("XDG_RUNTIME_DIR", runtime);
        TLogCapture log;
        EXPECT_EQ(EndpointFolder(), fallback.Path());
        EXPECT_EQ(EndpointFolder(), fallback.Path());
        ASSERT_EQ(log.Lines().size(), 1) << log.Lines().join('\n').toStdString();
        EXPECT_EQ(log.Lines()[0], QStringLiteral("The runtime folder ") +
                                      QFile::decodeName(runtime) +
                                      QStringLiteral(" is not used: ") + row.Why + u'.');
        EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(runtime) + "/korvex-ipc"))
            << "nothing is made in it";
    }
}

} // namespace
} // namespace korvex::ipc
