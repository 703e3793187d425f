#include "platform/ipc/ipc_endpoint.h"

#include "platform/fileopen/input_file.h"
#include "platform/ipc/private_folder.h"

#include "platform/rtl/binary.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSaveFile>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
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
constexpr int kSerialBits = 24;

using TClock = std::chrono::steady_clock;

// Milliseconds until the deadline, 0 when it has passed; a far deadline (no
// deadline at all is time_point::max()) gives the largest wait poll takes.
int RemainingMS(TClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
    return int(std::clamp<int64_t>(left.count(), 0, std::numeric_limits<int>::max()));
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

// Writes a reason why messaging is off to the log, once per text in the process.
void WarnOnce(const QString& why) {
    static std::mutex mutex;
    static QSet<QString> said;
    {
        std::scoped_lock lock(mutex);
        if (said.contains(why))
            return;
        said.insert(why);
    }
    qWarning("Messaging with the acquisition program is off: %s", qUtf8Printable(why));
}

bool ProcessAlive(int32_t pid) {
    if (pid <= 0)
        return false;
    // EPERM would be a process of another user that reuses the number: not ours.
    return ::kill(pid, 0) == 0;
}

// An accepted connection whose request is still arriving.
struct TPendingRequest {
    int Fd = -1;
    int32_t Pid = 0;
    uint32_t Uid = 0;
    uint8_t Bytes[kRequestSize] = {};
    size_t Got = 0;
    TClock::time_point Deadline;
    // Made only when the request did not arrive with the connection.
    std::unique_ptr<QSocketNotifier> Notifier;

    TPendingRequest() = default;
    TPendingRequest(const TPendingRequest&) = delete;
    TPendingRequest& operator=(const TPendingRequest&) = delete;
    ~TPendingRequest() {
        Notifier.reset();
        if (Fd >= 0)
            ::close(Fd);
    }
};

} // namespace

struct TEndpoint::TImpl {
    THandler Handler;
    std::thread::id Owner;
    int ListenFd = -1;
    QString SocketPath;
    QString PropsPath;
    QMap<QString, int64_t> Properties;
    std::unique_ptr<QSocketNotifier> Notifier;
    // The connections whose requests are still arriving, by socket; touched only
    // by the owner thread.
    int RequestTimeMS = DefaultRequestTimeMS;
    std::map<int, std::unique_ptr<TPendingRequest>> Pending;
    // Fires at the earliest deadline of the pending requests.
    std::unique_ptr<QTimer> RequestTimer;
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

// The endpoint h when the calling thread owns it. Only the owner thread removes
// an endpoint, so the pointer holds until the owner runs a handler.
TEndpoint::TImpl* OwnImpl(THandle h) {
    std::scoped_lock lock(gMutex);
    const auto it = gEndpoints.find(h);
    if (it == gEndpoints.end() || it->second->Owner != std::this_thread::get_id())
        return nullptr;
    return it->second;
}

// A socket that the calling thread watches for its own endpoints while it waits:
// a listening socket or a connection whose request is still arriving.
struct TOwnSocket {
    THandle Endpoint = 0;
    int Fd = -1;
    bool Listening = false;
};

// The sockets of the endpoints the calling thread owns, and the earliest
// deadline of their pending requests.
std::vector<TOwnSocket> OwnSockets(TClock::time_point& firstDeadline) {
    std::scoped_lock lock(gMutex);
    std::vector<TOwnSocket> out;
    firstDeadline = TClock::time_point::max();
    for (const auto& [h, impl] : gEndpoints) {
        if (impl->Owner != std::this_thread::get_id())
            continue;
        out.push_back({h, impl->ListenFd, true});
        for (const auto& [fd, p] : impl->Pending) {
            out.push_back({h, fd, false});
            firstDeadline = std::min(firstDeadline, p->Deadline);
        }
    }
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

} // namespace

bool DecodeRequest(const uint8_t* Bytes, size_t Size, TRequest& Request) {
    if (Size != kRequestSize || rtl::GetU32(Bytes) != kMagic ||
        rtl::GetU16(Bytes + 4) != kVersion || rtl::GetU16(Bytes + 6) != kKindMessage)
        return false;
    Request = TRequest();
    Request.Target = rtl::GetI64(Bytes + 8);
    Request.Message.Sender = rtl::GetI64(Bytes + 16);
    Request.Message.Msg = rtl::GetU32(Bytes + 24);
    Request.Message.WParam = rtl::GetI64(Bytes + 32);
    Request.Message.LParam = rtl::GetI64(Bytes + 40);
    return true;
}

namespace {

// Answers a complete request and closes the connection.
void ServeRequest(THandle target, int fd, const uint8_t* req, int32_t pid, uint32_t uid) {
    TRequest request;
    if (!DecodeRequest(req, kRequestSize, request)) {
        ::close(fd);
        return;
    }
    TMessage m = request.Message;
    m.PeerPid = pid;
    m.PeerUid = uid;
    const TLocalTarget t = LookupLocal(request.Target);
    if (!t.Found || request.Target != target) {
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

void ReadPending(THandle h, int fd);

// Sets the endpoint's timer to the earliest deadline of its pending requests.
void ArmRequestTimer(TEndpoint::TImpl& impl) {
    if (!impl.RequestTimer)
        return;
    if (impl.Pending.empty()) {
        impl.RequestTimer->stop();
        return;
    }
    TClock::time_point first = TClock::time_point::max();
    for (const auto& [fd, p] : impl.Pending)
        first = std::min(first, p->Deadline);
    impl.RequestTimer->start(RemainingMS(first));
}

// Drops the connections of the endpoint whose requests are late.
void DropLateRequests(THandle h) {
    TEndpoint::TImpl* impl = OwnImpl(h);
    if (!impl)
        return;
    const TClock::time_point now = TClock::now();
    std::erase_if(impl->Pending,
                  [now](const auto& entry) { return entry.second->Deadline <= now; });
    ArmRequestTimer(*impl);
}

// Takes what has arrived on a pending connection; a complete request is served,
// a closed or failed connection dropped. Never waits.
void ReadPending(THandle h, int fd) {
    TEndpoint::TImpl* impl = OwnImpl(h);
    if (!impl)
        return;
    const auto it = impl->Pending.find(fd);
    if (it == impl->Pending.end())
        return;
    TPendingRequest& p = *it->second;
    while (p.Got < kRequestSize) {
        const ssize_t n = ::recv(fd, p.Bytes + p.Got, kRequestSize - p.Got, MSG_DONTWAIT);
        if (n > 0) {
            p.Got += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!p.Notifier) {
                p.Notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
                QObject::connect(p.Notifier.get(), &QSocketNotifier::activated, p.Notifier.get(),
                                 [h, fd]() { ReadPending(h, fd); });
                ArmRequestTimer(*impl);
            }
            return;
        }
        // Closed by the peer before the request was complete, or failed.
        impl->Pending.erase(it);
        ArmRequestTimer(*impl);
        return;
    }
    // The connection leaves the pending list before its handler runs, which may
    // wait, send, or remove the endpoint.
    std::unique_ptr<TPendingRequest> done = std::move(it->second);
    impl->Pending.erase(it);
    ArmRequestTimer(*impl);
    uint8_t req[kRequestSize];
    std::memcpy(req, done->Bytes, kRequestSize);
    const int32_t pid = done->Pid;
    const uint32_t uid = done->Uid;
    done->Fd = -1;
    done.reset();
    ServeRequest(h, fd, req, pid, uid);
}

// Takes every pending connection of an endpoint. A peer of another user id is
// refused at once; the others join the pending requests, and a request that
// arrived with its connection is served at once. The endpoint may go away
// inside a handler, so it is looked up again for every connection.
void AcceptPending(THandle h) {
    for (;;) {
        TEndpoint::TImpl* impl = OwnImpl(h);
        if (!impl || impl->ListenFd < 0)
            return;
        const int fd = ::accept4(impl->ListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        int32_t pid = 0;
        uint32_t uid = 0;
        if (!PeerCredentials(fd, pid, uid) || uid != ::getuid()) {
            ::close(fd);
            continue;
        }
        auto p = std::make_unique<TPendingRequest>();
        p->Fd = fd;
        p->Pid = pid;
        p->Uid = uid;
        p->Deadline = TClock::now() + std::chrono::milliseconds(impl->RequestTimeMS);
        impl->Pending[fd] = std::move(p);
        ReadPending(h, fd);
    }
}

QString SystemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString PathOf(THandle h, const char* ext) {
    const QString folder = EndpointFolder();
    return folder.isEmpty() ? QString() : folder + '/' + HandleName(h) + QLatin1String(ext);
}

// An endpoint's properties are a few named numbers.
constexpr int64_t kMaxPropsBytes = 1024 * 1024;

bool ReadProps(THandle h, QJsonObject& obj) {
    if (!EndpointExists(h))
        return false;
    int error = 0;
    const int fd = OpenInputAt(AT_FDCWD, QFile::encodeName(PathOf(h, ".props")), O_RDONLY, error);
    if (fd < 0)
        return false;
    // Only the user's own processes write properties.
    struct stat st {};
    QByteArray bytes;
    const bool read = ::fstat(fd, &st) == 0 && st.st_uid == ::getuid() &&
                      ReadInputBytes(fd, kMaxPropsBytes, bytes) == 0;
    ::close(fd);
    if (!read)
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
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
    QString why;
    const QString folder = PrivateFolder("korvex-ipc", &why);
    if (folder.isEmpty())
        WarnOnce(why);
    return folder;
}

std::unique_ptr<TEndpoint> TEndpoint::Create(THandler Handler, QString* Error, int RequestTimeMS) {
    auto fail = [Error](const QString& why) -> std::unique_ptr<TEndpoint> {
        if (Error)
            *Error = why;
        return nullptr;
    };
    const QString folder = EndpointFolder();
    // EndpointFolder has logged why.
    if (folder.isEmpty())
        return fail(QStringLiteral("The messaging folder cannot be made private."));
    // Every other failure is logged here, so that no messaging is off unexplained.
    auto failLogged = [&fail](const QString& why) {
        WarnOnce(why);
        return fail(why);
    };
    const uint32_t serial = (gSerial.fetch_add(1) + 1) & ((1u << kSerialBits) - 1);
    if (serial == 0)
        return failLogged(QStringLiteral("No more messaging endpoints in this process."));
    const THandle h = (THandle(::getpid()) << kSerialBits) | serial;

    std::unique_ptr<TEndpoint> ep(new TEndpoint);
    ep->FHandle = h;
    ep->FImpl = std::make_unique<TImpl>();
    TImpl& impl = *ep->FImpl;
    impl.Handler = std::move(Handler);
    impl.Owner = std::this_thread::get_id();
    impl.RequestTimeMS = std::max(0, RequestTimeMS);
    impl.SocketPath = folder + '/' + HandleName(h) + ".sock";
    impl.PropsPath = folder + '/' + HandleName(h) + ".props";

    const QByteArray sockPath = QFile::encodeName(impl.SocketPath);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (size_t(sockPath.size()) >= sizeof(addr.sun_path))
        return failLogged(QStringLiteral("The messaging folder's path is too long: ") + folder);
    std::memcpy(addr.sun_path, sockPath.constData(), size_t(sockPath.size()));
    impl.ListenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (impl.ListenFd < 0)
        return failLogged(SystemError(errno));
    ::unlink(sockPath.constData());
    if (::bind(impl.ListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(impl.ListenFd, 64) != 0) {
        const QString why = SystemError(errno);
        ::close(impl.ListenFd);
        impl.ListenFd = -1;
        return failLogged(why);
    }
    ::chmod(sockPath.constData(), 0600);
    if (!ep->WriteProperties())
        return failLogged(QStringLiteral("The endpoint's properties cannot be written."));

    impl.Notifier = std::make_unique<QSocketNotifier>(impl.ListenFd, QSocketNotifier::Read);
    QObject::connect(impl.Notifier.get(), &QSocketNotifier::activated, impl.Notifier.get(),
                     [h]() { AcceptPending(h); });
    impl.RequestTimer = std::make_unique<QTimer>();
    impl.RequestTimer->setSingleShot(true);
    impl.RequestTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(impl.RequestTimer.get(), &QTimer::timeout, impl.RequestTimer.get(),
                     [h]() { DropLateRequests(h); });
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
    FImpl->Pending.clear();
    FImpl->RequestTimer.reset();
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
            TClock::time_point firstDeadline;
            const std::vector<TOwnSocket> own = OwnSockets(firstDeadline);
            std::vector<pollfd> fds;
            fds.push_back({fd, events, 0});
            for (const TOwnSocket& o : own)
                fds.push_back({o.Fd, POLLIN, 0});
            const int left = std::min(RemainingMS(deadline), RemainingMS(firstDeadline));
            const int n = ::poll(fds.data(), nfds_t(fds.size()), left);
            if (n < 0 && errno != EINTR)
                return false;
            for (size_t i = 1; n > 0 && i < fds.size(); ++i) {
                if (fds[i].revents == 0)
                    continue;
                if (own[i - 1].Listening)
                    AcceptPending(own[i - 1].Endpoint);
                else
                    ReadPending(own[i - 1].Endpoint, own[i - 1].Fd);
            }
            if (firstDeadline <= TClock::now())
                for (const TOwnSocket& o : own)
                    if (o.Listening)
                        DropLateRequests(o.Endpoint);
            if (n > 0 && fds[0].revents != 0)
                return true;
            if (RemainingMS(deadline) == 0)
                return false;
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
