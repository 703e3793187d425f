#include "platform/instruments/line_transport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvex::instruments {

namespace {

int64_t SteadyMS() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

TLineTransport::~TLineTransport() {
    Close();
}

void TLineTransport::Close() {
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    FPending.clear();
}

void TLineTransport::Attach(int Fd) {
    Close();
    FFd = Fd;
    const int flags = ::fcntl(Fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(Fd, F_SETFL, flags | O_NONBLOCK);
}

long TLineTransport::WriteSome(const char* Data, long Size, int TimeOutMS) {
    if (FFd < 0)
        return -1;
    pollfd p{FFd, POLLOUT, 0};
    int r;
    do {
        r = ::poll(&p, 1, TimeOutMS);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return -1;
    if (r == 0)
        return 0;
    if (p.revents & (POLLERR | POLLNVAL))
        return -1;
    // A socket whose peer has gone must give an error, not the signal SIGPIPE.
    ssize_t n = ::send(FFd, Data, size_t(Size), MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK)
        n = ::write(FFd, Data, size_t(Size));
    if (n < 0)
        return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
    return long(n);
}

bool TLineTransport::Send(const QByteArray& Data) {
    // Ten waits in a row that move nothing end the write; a wait that moves
    // something starts the count again.
    long done = 0;
    int attempts = 10;
    while (done < Data.size() && attempts > 0) {
        const long n = WriteSome(Data.constData() + done, Data.size() - done, FWriteTimeOutMS);
        if (n < 0)
            return false;
        if (n > 0) {
            done += n;
            attempts = 10;
        } else {
            --attempts;
        }
    }
    return done == Data.size();
}

bool TLineTransport::Fill(int TimeOutMS, bool& Error) {
    Error = false;
    if (FFd < 0) {
        Error = true;
        return false;
    }
    pollfd p{FFd, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, TimeOutMS < 0 ? 0 : TimeOutMS);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        Error = true;
        return false;
    }
    if (r == 0)
        return false;
    char buffer[4096];
    const ssize_t n = ::read(FFd, buffer, sizeof buffer);
    if (n > 0) {
        FPending.append(buffer, int(n));
        return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return false;
    // End of file or an error: the peer is gone.
    Error = true;
    return false;
}

TLineTransport::TFill TLineTransport::FillUntil(int64_t Deadline) {
    for (;;) {
        if (Abandoned())
            return TFill::fAbandoned;
        // One look at the device also when the time is up already.
        const int64_t left = std::max<int64_t>(Deadline - SteadyMS(), 0);
        const int slice = int(std::min<int64_t>(left, FOnWaiting ? WaitingSliceMS : 1 << 30));
        bool error = false;
        if (Fill(slice, error))
            return TFill::fData;
        if (error)
            return TFill::fError;
        if (left == 0)
            return TFill::fDeadline;
        if (FOnWaiting)
            FOnWaiting();
    }
}

namespace {

TReadStatus StatusOf(bool Abandoned, bool Error) {
    if (Abandoned)
        return TReadStatus::rsAbandoned;
    return Error ? TReadStatus::rsIOError : TReadStatus::rsTimeOut;
}

} // namespace

TReadResult TLineTransport::ReadLine(const QByteArray& Terminator, int TimeOutMS) {
    TReadResult result;
    const int64_t deadline = SteadyMS() + std::max(TimeOutMS, 0);
    qsizetype searched = 0;
    for (;;) {
        // Only the bytes that came since the last look can complete the terminator.
        const qsizetype from = std::max<qsizetype>(0, searched - Terminator.size() + 1);
        const qsizetype at = Terminator.isEmpty() ? -1 : FPending.indexOf(Terminator, from);
        if (at >= 0) {
            const qsizetype end = at + Terminator.size();
            result.Status = TReadStatus::rsData;
            result.Data = FPending.left(end);
            FPending.remove(0, end);
            return result;
        }
        searched = FPending.size();
        TFill fill = TFill::fError;
        if (FPending.size() <= MaxReplyLength) {
            fill = FillUntil(deadline);
            if (fill == TFill::fData)
                continue;
        }
        result.Status = StatusOf(fill == TFill::fAbandoned, fill == TFill::fError);
        // A reply that ran over the bound is no reply, nor is one given up: none
        // of it is handed out.
        if (result.Status != TReadStatus::rsAbandoned && FPending.size() <= MaxReplyLength)
            result.Data = FPending;
        FPending.clear();
        return result;
    }
}

TReadResult TLineTransport::ReadBytes(int Count, int TimeOutMS) {
    TReadResult result;
    if (Count < 0 || Count > MaxReplyLength)
        return result;
    const int64_t deadline = SteadyMS() + std::max(TimeOutMS, 0);
    while (FPending.size() < Count) {
        const TFill fill = FillUntil(deadline);
        if (fill != TFill::fData) {
            result.Status = StatusOf(fill == TFill::fAbandoned, fill == TFill::fError);
            if (result.Status != TReadStatus::rsAbandoned)
                result.Data = FPending;
            FPending.clear();
            return result;
        }
    }
    result.Status = TReadStatus::rsData;
    result.Data = FPending.left(Count);
    FPending.remove(0, Count);
    return result;
}

} // namespace korvex::instruments
