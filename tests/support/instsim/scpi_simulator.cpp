#include "tests/support/instsim/scpi_simulator.h"

#include "tests/support/instsim/fake_marker_adapter.h"
#include "tests/support/instsim/trace_log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace korvex::test {

namespace {

// Writes what the descriptor takes at once; -1 when the peer is gone. A socket
// whose peer has gone gives an error, not the signal SIGPIPE.
ssize_t WriteSome(int Fd, const char* Data, size_t Size) {
    ssize_t n = ::send(Fd, Data, Size, MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK)
        n = ::write(Fd, Data, Size);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    return n;
}

// False when the peer is gone; gives up after a second without progress.
bool WriteAll(int Fd, const QByteArray& Data) {
    qsizetype done = 0;
    int idle = 0;
    while (done < Data.size() && idle < 10) {
        const ssize_t n = WriteSome(Fd, Data.constData() + done, size_t(Data.size() - done));
        if (n < 0)
            return false;
        if (n > 0) {
            done += n;
            idle = 0;
        } else {
            pollfd p{Fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            ++idle;
        }
    }
    return done == Data.size();
}

int64_t NowMS() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString Sci(double Value) {
    return QString::asprintf("%+.6E", Value);
}

} // namespace

TScpiSimulator::TScpiSimulator(TKind Kind, QString Identity) : FKind(Kind) {
    switch (Kind) {
    case TKind::k33120A:
        FIdentity = QStringLiteral("BRINDLE,33120A,0,7.0-5.0-1.0");
        break;
    case TKind::k33220A:
        FIdentity = QStringLiteral("Brindle Instruments,33220A,BR00012345,2.02-2.02-22-2");
        break;
    case TKind::kM2000:
        FIdentity = QStringLiteral("OSTLER,M2000,512003,1.05");
        break;
    }
    if (!Identity.isEmpty())
        FIdentity = Identity;
    FTerminator = Kind == TKind::kM2000 ? QByteArray("\r") : QByteArray("\n");
    FCatalogue = QStringLiteral(
        "\"SINC\",\"NEG_RAMP\",\"EXP_RISE\",\"EXP_FALL\",\"CARDIAC\",\"HIAMPV2\",\"LOAMPV2\","
        "\"DIRAC\",\"SINLOW\"");
    if (::pipe2(FWake, O_CLOEXEC | O_NONBLOCK) != 0)
        FWake[0] = FWake[1] = -1;
}

TScpiSimulator::~TScpiSimulator() {
    Stop();
    for (int fd : FListeners)
        ::close(fd);
    for (int fd : {FPtyMaster, FPtySlave, FWake[0], FWake[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

QString TScpiSimulator::OpenPty() {
    FPtyMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (FPtyMaster < 0 || ::grantpt(FPtyMaster) != 0 || ::unlockpt(FPtyMaster) != 0)
        return {};
    char name[128];
    if (::ptsname_r(FPtyMaster, name, sizeof name) != 0)
        return {};
    // The simulator holds the terminal side open itself, raw, so that the
    // pseudo-terminal lives while the code under test opens and closes it.
    FPtySlave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (FPtySlave >= 0) {
        termios t{};
        ::tcgetattr(FPtySlave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(FPtySlave, TCSANOW, &t);
    }
    ::fcntl(FPtyMaster, F_SETFL, ::fcntl(FPtyMaster, F_GETFL) | O_NONBLOCK);
    return QString::fromLocal8Bit(name);
}

uint16_t TScpiSimulator::ListenTcp(const QString& Address, uint16_t Port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return 0;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(Port);
    ::inet_pton(AF_INET, Address.toLatin1().constData(), &a.sin_addr);
    socklen_t length = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        ::close(fd);
        return 0;
    }
    FListeners.append(fd);
    return ntohs(a.sin_port);
}

void TScpiSimulator::Start() {
    FStop = false;
    FThread = std::thread([this] { Run(); });
}

void TScpiSimulator::Stop() {
    if (!FThread.joinable())
        return;
    FStop = true;
    if (FWake[1] >= 0) {
        const char c = 0;
        [[maybe_unused]] const ssize_t n = ::write(FWake[1], &c, 1);
    }
    FThread.join();
}

void TScpiSimulator::Run() {
    QList<TPeer> clients;
    TPeer pty{-1, {}};
    while (!FStop) {
        std::vector<pollfd> fds;
        fds.push_back({FWake[0], POLLIN, 0});
        for (int l : FListeners)
            fds.push_back({l, POLLIN, 0});
        if (FPtyMaster >= 0)
            fds.push_back({FPtyMaster, POLLIN, 0});
        for (const TPeer& c : clients)
            fds.push_back({c.Fd, POLLIN, 0});
        if (::poll(fds.data(), nfds_t(fds.size()), 1000) < 0 && errno != EINTR)
            break;
        if (FStop)
            break;
        // The clients polled are the first `polled` of the list; connections
        // accepted below join the next round.
        const qsizetype polled = clients.size();
        size_t i = 1;
        std::vector<bool> pending;
        for (qsizetype k = 0; k < FListeners.size(); ++k)
            pending.push_back(fds[i++].revents & POLLIN);
        if (FPtyMaster >= 0) {
            if (fds[i++].revents & POLLIN) {
                pty.Fd = FPtyMaster;
                Serve(pty);
            }
        }
        const size_t firstClient = i;
        for (qsizetype c = polled - 1; c >= 0; --c) {
            if (fds[firstClient + size_t(c)].revents & (POLLIN | POLLHUP | POLLERR)) {
                Serve(clients[c]);
                if (clients[c].Fd < 0)
                    clients.removeAt(c);
            }
        }
        for (qsizetype k = 0; k < FListeners.size(); ++k) {
            if (pending[size_t(k)]) {
                const int c =
                    ::accept4(FListeners[k], nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (c >= 0)
                    clients.append(TPeer{c, {}});
            }
        }
    }
    for (const TPeer& c : clients)
        ::close(c.Fd);
}

void TScpiSimulator::Serve(TPeer& Peer) {
    char buffer[4096];
    const ssize_t n = ::read(Peer.Fd, buffer, sizeof buffer);
    if (n <= 0) {
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            if (Peer.Fd != FPtyMaster)
                ::close(Peer.Fd);
            Peer.Fd = -1;
        }
        return;
    }
    Peer.Input.append(buffer, int(n));
    qsizetype end;
    while ((end = Peer.Input.indexOf('\n')) >= 0) {
        QByteArray line = Peer.Input.left(end);
        Peer.Input.remove(0, end + 1);
        while (line.endsWith('\r'))
            line.chop(1);
        TMisbehaviour what = TMisbehaviour::kNone;
        int param = 0;
        const QByteArray reply = Answer(QString::fromLatin1(line), what, param);
        if (!reply.isNull() && !Misbehave(Peer, reply, what, param))
            return;
    }
}

bool TScpiSimulator::Pause(int MS) const {
    const int64_t end = NowMS() + MS;
    while (!FStop) {
        const int64_t left = end - NowMS();
        if (left <= 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(left, 10)));
    }
    return false;
}

bool TScpiSimulator::Misbehave(TPeer& Peer, const QByteArray& Reply, TMisbehaviour What,
                               int Param) {
    const int64_t end = NowMS() + MisbehaviourLimitMS;
    switch (What) {
    case TMisbehaviour::kNone:
    case TMisbehaviour::kError:
        return WriteAll(Peer.Fd, Reply);
    case TMisbehaviour::kLate:
    case TMisbehaviour::kHeld: {
        // Not delaying any more before the reply goes: the peer's next query
        // may follow at once.
        FDelaying = true;
        bool alive;
        if (What == TMisbehaviour::kLate) {
            alive = Pause(Param);
        } else {
            // Param is the count of releases when the reply was due.
            alive = true;
            while (alive && FReleases.load() <= Param && NowMS() < end)
                alive = Pause(1);
        }
        FDelaying = false;
        return alive && WriteAll(Peer.Fd, Reply);
    }
    case TMisbehaviour::kSilent:
        return true;
    case TMisbehaviour::kClose:
        if (Peer.Fd == FPtyMaster)
            FPtyMaster = -1;
        ::close(Peer.Fd);
        Peer.Fd = -1;
        return false;
    case TMisbehaviour::kDrip: {
        // A device that streams readings of its own and never ends a line.
        const QByteArray text("+0.0001,");
        for (qsizetype i = 0; NowMS() < end; ++i) {
            if (WriteSome(Peer.Fd, text.constData() + i % text.size(), 1) < 0 ||
                !Pause(std::max(Param, 1)))
                return false;
        }
        return true;
    }
    case TMisbehaviour::kFlood: {
        const QByteArray chunk(4096, '7');
        qsizetype sent = 0;
        while (sent < FloodLimitBytes && NowMS() < end && !FStop) {
            const ssize_t n = WriteSome(Peer.Fd, chunk.constData(), size_t(chunk.size()));
            if (n < 0)
                return false;
            if (n == 0) {
                pollfd p{Peer.Fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
            sent += n;
        }
        return true;
    }
    }
    return true;
}

QByteArray TScpiSimulator::Answer(const QString& Line, TMisbehaviour& What, int& Param) {
    std::scoped_lock lock(FMutex);
    FLog.append(Line);
    if (FSilent)
        return {};
    const QString cmd = Line.trimmed().toUpper();
    const QString arg = cmd.section(QLatin1Char(' '), 1).trimmed();
    QString reply;
    bool hasReply = true;
    const bool calibrator = FKind == TKind::kM2000;
    if (cmd == QStringLiteral("*IDN?")) {
        reply = FIdentity;
    } else if (cmd == QStringLiteral("*OPC?")) {
        reply = QStringLiteral("1");
    } else if (cmd == QStringLiteral("*TST?")) {
        reply = QStringLiteral("+0");
    } else if (cmd == QStringLiteral("SYST:ERR?") || cmd == QStringLiteral("FAULT?")) {
        if (FEndlessErrors) {
            reply = QStringLiteral("-113,\"Undefined header\"");
        } else if (!FErrors.empty()) {
            reply = FErrors.front();
            FErrors.pop_front();
        } else {
            reply = calibrator ? QStringLiteral("0") : QStringLiteral("+0,\"No error\"");
        }
    } else if (cmd == QStringLiteral("*TRG")) {
        TTrigger t;
        if (FAdapter) {
            const TFakeMarkerAdapter::TState s = FAdapter->State();
            t.Counter = s.Counter;
            t.Recording = s.Recording;
        }
        t.Cycles = FCycles;
        t.Burst = FBurst;
        t.Frequency = FFrequency;
        t.Amplitude = FAmplitude;
        t.Shape = FShape == QStringLiteral("USER") ? QStringLiteral("USER ") + FUserWave : FShape;
        FTriggers.append(t);
        if (FTrace)
            FTrace->Add(QStringLiteral("trg PCTD=%1%2 %3 x%4 %5 Hz %6 V")
                            .arg(t.Counter)
                            .arg(t.Recording ? QString() : QStringLiteral(" (not recording)"))
                            .arg(t.Shape)
                            .arg(t.Cycles)
                            .arg(t.Frequency, 0, 'g', 8)
                            .arg(t.Amplitude, 0, 'g', 6));
        hasReply = false;
    } else if (cmd == QStringLiteral("DATA:NVOL:CAT?")) {
        reply = FCatalogue;
    } else if (cmd.startsWith(QStringLiteral("DATA:ATTR:PTPEAK?"))) {
        // A waveform that is not stored makes the query an error: no reply.
        if (FPeakReplies.contains(arg))
            reply = FPeakReplies.value(arg);
        else if (!FCatalogue.contains(QLatin1Char('"') + arg + QLatin1Char('"'),
                                      Qt::CaseInsensitive))
            hasReply = false;
        else
            reply = Sci(arg == QStringLiteral("LOAMPV2")   ? 0.1
                        : arg == QStringLiteral("HIAMPV2") ? 2.0
                                                           : 1.0);
    } else if (cmd == QStringLiteral("VOLT? MIN")) {
        reply = QStringLiteral("0.0100");
    } else if (cmd == QStringLiteral("VOLT? MAX")) {
        reply = QStringLiteral("10.000");
    } else if (cmd == QStringLiteral("FREQ?")) {
        reply = Sci(FFrequency);
    } else if (cmd == QStringLiteral("VOLT?")) {
        reply = Sci(FAmplitude);
    } else if (cmd == QStringLiteral("FUNC:SHAP?")) {
        reply = FShape;
    } else if (cmd == QStringLiteral("CAL:STR?")) {
        reply = QStringLiteral("\"MY99:2020-01-01\"");
    } else if (cmd == QStringLiteral("OUT?")) {
        double value = FDCOutput;
        if (FMisreads > 0) {
            --FMisreads;
            value += 0.5;
        }
        reply = QString::asprintf("%.6f,V", value);
    } else {
        hasReply = false;
        if (calibrator && FTrace && cmd != QStringLiteral("*WAI"))
            FTrace->Add(QStringLiteral("cal ") + Line.trimmed());
        if (cmd.startsWith(QStringLiteral("FREQ ")))
            FFrequency = arg.toDouble();
        else if (cmd.startsWith(QStringLiteral("SOUR:VOLT ")))
            FAmplitude = arg.toDouble();
        else if (cmd.startsWith(QStringLiteral("FUNC:SHAP ")))
            FShape = arg;
        else if (cmd.startsWith(QStringLiteral("FUNC:USER ")))
            FUserWave = arg;
        else if (cmd.startsWith(QStringLiteral("BM:NCYC ")))
            FCycles = arg.toInt();
        else if (cmd.startsWith(QStringLiteral("BM:STAT ")))
            FBurst = arg == QStringLiteral("ON");
        else if (cmd.startsWith(QStringLiteral("APPL:"))) {
            const QStringList values = arg.split(QLatin1Char(','));
            FShape = cmd.mid(5).section(QLatin1Char(' '), 0, 0);
            if (values.size() == 3) {
                FFrequency = values[0].trimmed().toDouble();
                FAmplitude = values[1].trimmed().toDouble();
            }
        } else if (cmd.startsWith(QStringLiteral("OUT ")))
            FDCOutput = arg.section(QLatin1Char(' '), 0, 0).toDouble();
        else if (cmd.startsWith(QStringLiteral("RANGELCK ")))
            FRangeLock = arg == QStringLiteral("ON");
    }
    if (!hasReply)
        return {};
    if (FMisbehaviour != TMisbehaviour::kNone && FReplies >= FMisbehaveAfter) {
        What = FMisbehaviour;
        Param = FMisbehaveParam;
        // Late replies run through the range in steps of 10 ms, one per reply.
        const int span = FMisbehaveParamMax - FMisbehaveParam;
        if (span > 0)
            Param += (10 * (FReplies - FMisbehaveAfter)) % (span + 1);
        if (What == TMisbehaviour::kHeld)
            Param = FReleases.load();
        if (What == TMisbehaviour::kError)
            reply = QStringLiteral("-113,\"Undefined header\"");
    }
    ++FReplies;
    QByteArray bytes = reply.toLatin1();
    if (!FUnterminated)
        bytes += FTerminator;
    return bytes;
}

QStringList TScpiSimulator::Commands() const {
    std::scoped_lock lock(FMutex);
    return FLog;
}

int TScpiSimulator::CommandCount() const {
    std::scoped_lock lock(FMutex);
    return int(FLog.size());
}

void TScpiSimulator::ClearLog() {
    std::scoped_lock lock(FMutex);
    FLog.clear();
    FTriggers.clear();
}

QList<TScpiSimulator::TTrigger> TScpiSimulator::Triggers() const {
    std::scoped_lock lock(FMutex);
    return FTriggers;
}

void TScpiSimulator::AttachAdapter(TFakeMarkerAdapter* Adapter) {
    std::scoped_lock lock(FMutex);
    FAdapter = Adapter;
}

void TScpiSimulator::SetTrace(TTraceLog* Trace) {
    std::scoped_lock lock(FMutex);
    FTrace = Trace;
}

void TScpiSimulator::SetSilent(bool Value) {
    std::scoped_lock lock(FMutex);
    FSilent = Value;
}

void TScpiSimulator::SetMisbehaviour(TMisbehaviour What, int AfterReplies, int Param,
                                     int ParamMax) {
    std::scoped_lock lock(FMutex);
    FMisbehaviour = What;
    FMisbehaveAfter = FReplies + AfterReplies;
    FMisbehaveParam = Param;
    FMisbehaveParamMax = ParamMax;
}

void TScpiSimulator::ReleaseHeld() {
    ++FReleases;
}

int TScpiSimulator::Replies() const {
    std::scoped_lock lock(FMutex);
    return FReplies;
}

void TScpiSimulator::SetUnterminated(bool Value) {
    std::scoped_lock lock(FMutex);
    FUnterminated = Value;
}

void TScpiSimulator::PushError(const QString& Entry) {
    std::scoped_lock lock(FMutex);
    FErrors.push_back(Entry);
}

void TScpiSimulator::SetEndlessErrors(bool Value) {
    std::scoped_lock lock(FMutex);
    FEndlessErrors = Value;
}

void TScpiSimulator::SetMisreads(int Count) {
    std::scoped_lock lock(FMutex);
    FMisreads = Count;
}

void TScpiSimulator::SetPeakReply(const QString& Name, const QString& Reply) {
    std::scoped_lock lock(FMutex);
    FPeakReplies.insert(Name, Reply);
}

void TScpiSimulator::SetCatalogue(const QString& Value) {
    std::scoped_lock lock(FMutex);
    FCatalogue = Value;
}

double TScpiSimulator::DCOutput() const {
    std::scoped_lock lock(FMutex);
    return FDCOutput;
}

bool TScpiSimulator::RangeLocked() const {
    std::scoped_lock lock(FMutex);
    return FRangeLock;
}

} // namespace korvex::test
