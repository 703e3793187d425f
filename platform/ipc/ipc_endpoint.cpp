#include "platform/ipc/ipc_endpoint.h"

#include "platform/rtl/binary.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSaveFile>
#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvex::ipc {

namespace {

// Wire format, little-endian. A request (48 bytes): magic, version, kind, target
// handle, sender handle, message, reserved, wParam, lParam. A reply (16 bytes):
// magic, status, result.
constexpr uint32_t kMagic = 0x5049584B; // "KXIP"
constexpr uint16_t kVersion = 1;
constexpr uint16_t kKindMessage = 1;
constexpr size_t kRequestSize = 48;
constexpr size_t kReplySize = 16;
constexpr uint32_t kStatusHandled = 0;
constexpr uint32_t kStatusNoEndpoint = 1;
// How long a receiver waits for the request bytes of a connection it accepted.
constexpr int kRequestReadMS = 2000;
constexpr int kSerialBits = 24;

using TClock = std::chrono::steady_clock;

int RemainingMS(TClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
    return left.count() < 0 ? 0 : int(left.count());
}

// The reply channel of the message a thread is handling.
struct TCallContext {
    int Fd = -1; // -1: a direct call inside one thread
    bool Replied = false;
    int64_t EarlyValue = 0;
};
thread_local std::vector<TCallContext*> tCalls;

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, 1000) <= 0)
                    return false;
                continue;
            }
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool WriteReply(int fd, uint32_t status, int64_t value) {
    uint8_t r[kReplySize];
    rtl::PutU32(r, kMagic);
    rtl::PutU32(r + 4, status);
    rtl::PutI64(r + 8, value);
    return WriteAll(fd, r, kReplySize);
}

bool PeerCredentials(int fd, int32_t& pid, uint32_t& uid) {
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred))
        return false;
    pid = cred.pid;
    uid = cred.uid;
    return true;
}

QString HandleName(THandle h) {
    return QString::number(quint64(h), 16).rightJustified(16, '0');
}

bool ParseHandleName(const QString& base, THandle& h) {
    bool ok = false;
    const quint64 v = base.toULongLong(&ok, 16);
    if (!ok || v == 0 || v > quint64(INT64_MAX))
        return false;
    h = THandle(v);
    return true;
}

bool ProcessAlive(int32_t pid) {
    if (pid <= 0)
        return false;
    // EPERM would be a process of another user that reuses the number: not ours.
    return ::kill(pid, 0) == 0;
}

} // namespace

struct TEndpoint::TImpl {
    THandler Handler;
    std::thread::id Owner;
    int ListenFd = -1;
    QString SocketPath;
    QString PropsPath;
    QMap<QString, int64_t> Properties;
    std::unique_ptr<QSocketNotifier> Notifier;
};

namespace {

// Endpoints of this process by handle. Guards only the map; handlers run without it.
std::mutex gMutex;
std::map<THandle, TEndpoint::TImpl*> gEndpoints;
std::atomic<uint32_t> gSerial{0};

struct TLocalTarget {
    bool Found = false;
    bool OwnThread = false;
    int ListenFd = -1;
    TEndpoint::THandler Handler;
};

TLocalTarget LookupLocal(THandle h) {
    std::scoped_lock lock(gMutex);
    TLocalTarget t;
    const auto it = gEndpoints.find(h);
    if (it == gEndpoints.end())
        return t;
    t.Found = true;
    t.OwnThread = it->second->Owner == std::this_thread::get_id();
    t.ListenFd = it->second->ListenFd;
    t.Handler = it->second->Handler;
    return t;
}

// Handles of the endpoints the calling thread owns, with their listening sockets.
std::vector<std::pair<THandle, int>> OwnListeners() {
    std::scoped_lock lock(gMutex);
    std::vector<std::pair<THandle, int>> out;
    for (const auto& [h, impl] : gEndpoints)
        if (impl->Owner == std::this_thread::get_id())
            out.emplace_back(h, impl->ListenFd);
    return out;
}

int64_t Dispatch(const TEndpoint::THandler& handler, const TMessage& m, TCallContext& ctx) {
    if (!handler)
        return 0;
    tCalls.push_back(&ctx);
    int64_t result = 0;
    try {
        result = handler(m);
    } catch (...) {
        // A handler's failure is the sender's reply 0, never an exception that
        // reaches the event loop.
        result = 0;
    }
    tCalls.pop_back();
    return result;
}

bool ReadRequest(int fd, uint8_t* buf) {
    size_t got = 0;
    const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(kRequestReadMS);
    while (got < kRequestSize) {
        const ssize_t n = ::recv(fd, buf + got, kRequestSize - got, MSG_DONTWAIT);
        if (n > 0) {
            got += size_t(n);
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        const int left = RemainingMS(deadline);
        if (left == 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, left) < 0 && errno != EINTR)
            return false;
    }
    return true;
}

// One accepted connection: the request, the handler, the reply.
void ServeConnection(THandle target, int fd) {
    int32_t pid = 0;
    uint32_t uid = 0;
    if (!PeerCredentials(fd, pid, uid) || uid != ::getuid()) {
        ::close(fd);
        return;
    }
    uint8_t req[kRequestSize];
    if (!ReadRequest(fd, req) || rtl::GetU32(req) != kMagic || rtl::GetU16(req + 4) != kVersion ||
        rtl::GetU16(req + 6) != kKindMessage) {
        ::close(fd);
        return;
    }
    TMessage m;
    m.Sender = rtl::GetI64(req + 16);
    m.Msg = rtl::GetU32(req + 24);
    m.WParam = rtl::GetI64(req + 32);
    m.LParam = rtl::GetI64(req + 40);
    m.PeerPid = pid;
    m.PeerUid = uid;
    const TLocalTarget t = LookupLocal(rtl::GetI64(req + 8));
    if (!t.Found || rtl::GetI64(req + 8) != target) {
        WriteReply(fd, kStatusNoEndpoint, 0);
        ::close(fd);
        return;
    }
    TCallContext ctx;
    ctx.Fd = fd;
    const int64_t result = Dispatch(t.Handler, m, ctx);
    if (!ctx.Replied)
        WriteReply(fd, kStatusHandled, result);
    ::close(fd);
}

// Takes every pending connection of an endpoint. The endpoint may go away inside
// a handler, so it is looked up again for every connection.
void AcceptPending(THandle h) {
    for (;;) {
        const TLocalTarget t = LookupLocal(h);
        if (!t.Found || t.ListenFd < 0)
            return;
        const int fd = ::accept4(t.ListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        ServeConnection(h, fd);
    }
}

bool MakePrivateFolder(const QByteArray& path) {
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

QString PathOf(THandle h, const char* ext) {
    const QString folder = EndpointFolder();
    return folder.isEmpty() ? QString() : folder + '/' + HandleName(h) + QLatin1String(ext);
}

bool ReadProps(THandle h, QJsonObject& obj) {
    if (!EndpointExists(h))
        return false;
    QFile f(PathOf(h, ".props"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject())
        return false;
    obj = doc.object();
    return true;
}

} // namespace

int32_t HandleProcessId(THandle Handle) {
    return int32_t(Handle >> kSerialBits);
}

bool IsFromEndpoint(const TMessage& Message, THandle Expected) {
    return Expected != 0 && Message.Sender == Expected &&
           Message.PeerPid == HandleProcessId(Expected) && Message.PeerUid == ::getuid();
}

QString EndpointFolder() {
    QByteArray base = qgetenv("XDG_RUNTIME_DIR");
    QByteArray folder;
    if (base.isEmpty())
        folder =
            QFile::encodeName(QDir::tempPath()) + "/korvex-ipc-" + QByteArray::number(::getuid());
    else
        folder = base + "/korvex-ipc";
    if (!MakePrivateFolder(folder))
        return {};
    return QFile::decodeName(folder);
}

std::unique_ptr<TEndpoint> TEndpoint::Create(THandler Handler, QString* Error) {
    auto fail = [Error](const QString& why) -> std::unique_ptr<TEndpoint> {
        if (Error)
            *Error = why;
        return nullptr;
    };
    const QString folder = EndpointFolder();
    if (folder.isEmpty())
        return fail(QStringLiteral("The messaging folder cannot be made private."));
    const uint32_t serial = (gSerial.fetch_add(1) + 1) & ((1u << kSerialBits) - 1);
    if (serial == 0)
        return fail(QStringLiteral("No more messaging endpoints in this process."));
    const THandle h = (THandle(::getpid()) << kSerialBits) | serial;

    std::unique_ptr<TEndpoint> ep(new TEndpoint);
    ep->FHandle = h;
    ep->FImpl = std::make_unique<TImpl>();
    TImpl& impl = *ep->FImpl;
    impl.Handler = std::move(Handler);
    impl.Owner = std::this_thread::get_id();
    impl.SocketPath = folder + '/' + HandleName(h) + ".sock";
    impl.PropsPath = folder + '/' + HandleName(h) + ".props";

    const QByteArray sockPath = QFile::encodeName(impl.SocketPath);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (size_t(sockPath.size()) >= sizeof(addr.sun_path))
        return fail(QStringLiteral("The messaging folder's path is too long: ") + folder);
    std::memcpy(addr.sun_path, sockPath.constData(), size_t(sockPath.size()));
    impl.ListenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (impl.ListenFd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    ::unlink(sockPath.constData());
    if (::bind(impl.ListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(impl.ListenFd, 64) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(impl.ListenFd);
        impl.ListenFd = -1;
        return fail(why);
    }
    ::chmod(sockPath.constData(), 0600);
    if (!ep->WriteProperties())
        return fail(QStringLiteral("The endpoint's properties cannot be written."));

    impl.Notifier = std::make_unique<QSocketNotifier>(impl.ListenFd, QSocketNotifier::Read);
    QObject::connect(impl.Notifier.get(), &QSocketNotifier::activated, impl.Notifier.get(),
                     [h]() { AcceptPending(h); });
    {
        std::scoped_lock lock(gMutex);
        gEndpoints[h] = &impl;
    }
    return ep;
}

TEndpoint::~TEndpoint() {
    if (!FImpl)
        return;
    {
        std::scoped_lock lock(gMutex);
        gEndpoints.erase(FHandle);
    }
    FImpl->Notifier.reset();
    if (FImpl->ListenFd >= 0) {
        ::close(FImpl->ListenFd);
        ::unlink(QFile::encodeName(FImpl->SocketPath).constData());
    }
    QFile::remove(FImpl->PropsPath);
}

bool TEndpoint::WriteProperties() {
    QJsonObject props;
    for (auto it = FImpl->Properties.cbegin(); it != FImpl->Properties.cend(); ++it)
        props.insert(it.key(), QString::number(it.value()));
    QJsonObject obj;
    obj.insert(QStringLiteral("text"), FText);
    obj.insert(QStringLiteral("properties"), props);
    QSaveFile f(FImpl->PropsPath);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(QJsonDocument(obj).toJson(QJsonDocument::Compact));
    return f.commit();
}

bool TEndpoint::SetProperty(const QString& Name, int64_t Value) {
    FImpl->Properties[Name] = Value;
    return WriteProperties();
}

bool TEndpoint::RemoveProperty(const QString& Name) {
    if (FImpl->Properties.remove(Name) == 0)
        return false;
    return WriteProperties();
}

QStringList TEndpoint::PropertyNames() const {
    return FImpl->Properties.keys();
}

void TEndpoint::RemoveAllProperties() {
    FImpl->Properties.clear();
    WriteProperties();
}

bool TEndpoint::SetText(const QString& Text) {
    FText = Text;
    return WriteProperties();
}

bool EndpointExists(THandle Handle) {
    if (Handle <= 0 || !ProcessAlive(HandleProcessId(Handle)))
        return false;
    const QString sock = PathOf(Handle, ".sock");
    return !sock.isEmpty() && QFile::exists(sock) && QFile::exists(PathOf(Handle, ".props"));
}

bool GetProperty(THandle Handle, const QString& Name, int64_t& Value) {
    QJsonObject obj;
    if (!ReadProps(Handle, obj))
        return false;
    const QJsonValue v = obj.value(QStringLiteral("properties")).toObject().value(Name);
    if (!v.isString())
        return false;
    bool ok = false;
    const qint64 n = v.toString().toLongLong(&ok);
    if (!ok)
        return false;
    Value = n;
    return true;
}

QString GetText(THandle Handle) {
    QJsonObject obj;
    if (!ReadProps(Handle, obj))
        return {};
    return obj.value(QStringLiteral("text")).toString();
}

QList<THandle> EnumEndpoints() {
    QList<THandle> out;
    const QString folder = EndpointFolder();
    if (folder.isEmpty())
        return out;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.props")}, QDir::Files);
    for (const QString& name : names) {
        THandle h = 0;
        if (!ParseHandleName(name.chopped(6), h))
            continue;
        if (EndpointExists(h)) {
            out << h;
        } else if (!ProcessAlive(HandleProcessId(h))) {
            // Left by a process that ended without removing its endpoint.
            QFile::remove(folder + '/' + name);
            QFile::remove(folder + '/' + HandleName(h) + ".sock");
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

THandle FindEndpointByProperty(const QString& Name, int64_t Value) {
    for (THandle h : EnumEndpoints()) {
        int64_t v = 0;
        if (GetProperty(h, Name, v) && v == Value)
            return h;
    }
    return 0;
}

TSendResult SendMessage(THandle From, THandle To, uint32_t Msg, int64_t WParam, int64_t LParam,
                        int TimeoutMS) {
    TSendResult result;
    if (To <= 0)
        return result;
    const TLocalTarget local = LookupLocal(To);
    if (local.Found && local.OwnThread) {
        TMessage m;
        m.Msg = Msg;
        m.WParam = WParam;
        m.LParam = LParam;
        m.Sender = From;
        m.PeerPid = ::getpid();
        m.PeerUid = ::getuid();
        TCallContext ctx;
        const int64_t value = Dispatch(local.Handler, m, ctx);
        result.Delivered = true;
        result.Reply = ctx.Replied ? ctx.EarlyValue : value;
        return result;
    }

    const QByteArray sockPath = QFile::encodeName(PathOf(To, ".sock"));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (sockPath.isEmpty() || size_t(sockPath.size()) >= sizeof(addr.sun_path))
        return result;
    std::memcpy(addr.sun_path, sockPath.constData(), size_t(sockPath.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return result;
    const TClock::time_point deadline =
        TClock::now() + std::chrono::milliseconds(TimeoutMS < 0 ? 0 : TimeoutMS);

    // Handles what arrives for the own endpoints until `fd` becomes ready for
    // `events` or the time is up.
    auto waitFor = [&](short events) -> bool {
        for (;;) {
            const std::vector<std::pair<THandle, int>> own = OwnListeners();
            std::vector<pollfd> fds;
            fds.push_back({fd, events, 0});
            for (const auto& [h, lfd] : own)
                fds.push_back({lfd, POLLIN, 0});
            const int left = RemainingMS(deadline);
            const int n = ::poll(fds.data(), nfds_t(fds.size()), left);
            if (n < 0 && errno != EINTR)
                return false;
            if (n <= 0) {
                if (RemainingMS(deadline) == 0)
                    return false;
                continue;
            }
            for (size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents & POLLIN)
                    AcceptPending(own[i - 1].first);
            if (fds[0].revents != 0)
                return true;
        }
    };

    bool connected = false;
    while (!connected) {
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
            connected = true;
        } else if (errno == EAGAIN || errno == EINPROGRESS) {
            // The receiver's queue of connections is full: wait a little.
            if (RemainingMS(deadline) == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } else if (errno != EINTR) {
            break;
        }
    }
    int32_t pid = 0;
    uint32_t uid = 0;
    if (!connected || !PeerCredentials(fd, pid, uid) || uid != ::getuid() ||
        pid != HandleProcessId(To)) {
        ::close(fd);
        return result;
    }
    uint8_t req[kRequestSize] = {};
    rtl::PutU32(req, kMagic);
    rtl::PutU16(req + 4, kVersion);
    rtl::PutU16(req + 6, kKindMessage);
    rtl::PutI64(req + 8, To);
    rtl::PutI64(req + 16, From);
    rtl::PutU32(req + 24, Msg);
    rtl::PutI64(req + 32, WParam);
    rtl::PutI64(req + 40, LParam);
    if (!WriteAll(fd, req, kRequestSize)) {
        ::close(fd);
        return result;
    }
    uint8_t rep[kReplySize];
    size_t got = 0;
    while (got < kReplySize) {
        if (!waitFor(POLLIN))
            break;
        const ssize_t n = ::recv(fd, rep + got, kReplySize - got, MSG_DONTWAIT);
        if (n > 0)
            got += size_t(n);
        else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            break;
    }
    ::close(fd);
    if (got == kReplySize && rtl::GetU32(rep) == kMagic && rtl::GetU32(rep + 4) == kStatusHandled) {
        result.Delivered = true;
        result.Reply = rtl::GetI64(rep + 8);
    }
    return result;
}

bool ReplyMessage(int64_t Value) {
    if (tCalls.empty() || tCalls.back()->Replied)
        return false;
    TCallContext& ctx = *tCalls.back();
    ctx.Replied = true;
    ctx.EarlyValue = Value;
    if (ctx.Fd >= 0)
        WriteReply(ctx.Fd, kStatusHandled, Value);
    return true;
}

bool InSendMessage() {
    return !tCalls.empty();
}

} // namespace korvex::ipc
