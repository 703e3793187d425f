#include "platform/instruments/serial_port.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace korvex::instruments {

namespace {

speed_t SpeedOf(int Baud) {
    switch (Baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return 0;
    }
}

// Chunk of output between two looks at DSR.
constexpr long DsrChunk = 64;

} // namespace

TSerialPort::TSerialPort() = default;

TSerialPort::~TSerialPort() {
    Close();
}

void TSerialPort::Close() {
    if (IsOpen() && FSaved) {
        // What was written goes out with the settings it was written with
        // (or is dropped): none of it is sent with the restored ones.
        DrainOutputDropInput();
        ::tcsetattr(Fd(), TCSANOW, FSaved.get());
    }
    FSaved.reset();
    TLineTransport::Close();
}

bool TSerialPort::Open(const QString& Path) {
    Close();
    const QByteArray name = QFile::encodeName(Path);
    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Exclusive: no second open of the terminal (TIOCEXCL) and no second program
    // that follows the lock convention on the device (flock).
    if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return false;
    }
    Attach(fd);
    auto saved = std::make_unique<termios>();
    if (::tcgetattr(fd, saved.get()) == 0)
        FSaved = std::move(saved);
    return true;
}

bool TSerialPort::Apply(const TSerialSettings& Settings) {
    if (!IsOpen())
        return false;
    const speed_t speed = SpeedOf(Settings.Baud);
    if (speed == 0 || Settings.DataBits < 5 || Settings.DataBits > 8 ||
        (Settings.StopBits != 1 && Settings.StopBits != 2))
        return false;
    termios t{};
    if (::tcgetattr(Fd(), &t) != 0)
        return false;
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= sizes[Settings.DataBits - 5] | CREAD | CLOCAL;
    if (Settings.Parity != TParity::paNone)
        t.c_cflag |= PARENB | (Settings.Parity == TParity::paOdd ? PARODD : 0);
    if (Settings.StopBits == 2)
        t.c_cflag |= CSTOPB;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (Settings.XonXoffOutput)
        t.c_iflag |= IXON;
    if (Settings.XonXoffInput)
        t.c_iflag |= IXOFF;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(Fd(), TCSANOW, &t) != 0)
        return false;
    int lines = 0;
    if (::ioctl(Fd(), TIOCMGET, &lines) == 0) {
        const int dtr = TIOCM_DTR;
        const int rts = TIOCM_RTS;
        ::ioctl(Fd(), Settings.DtrEnable ? TIOCMBIS : TIOCMBIC, &dtr);
        ::ioctl(Fd(), Settings.RtsEnable ? TIOCMBIS : TIOCMBIC, &rts);
    }
    FSettings = Settings;
    return true;
}

void TSerialPort::Purge() {
    if (IsOpen())
        DrainOutputDropInput();
    FPending.clear();
}

bool TSerialPort::WithinWriteTimeOut(int PollMS, const std::function<bool()>& Done) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(FWriteTimeOutMS);
    for (;;) {
        if (Done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(PollMS));
    }
}

bool TSerialPort::Drain() {
    return WithinWriteTimeOut(2, [this] {
        int queued = 0;
        return ::ioctl(Fd(), TIOCOUTQ, &queued) != 0 || queued <= 0;
    });
}

void TSerialPort::DrainOutputDropInput() {
    // The last command written (a calibrator set to zero, say) counts as sent:
    // it goes out before the port is let go. Only output that the device does
    // not take within the write time-out is dropped; flushing it at once would
    // drop a command still on its way (a pseudo-terminal drops what its other
    // side has not read yet).
    if (!Drain())
        ::tcflush(Fd(), TCOFLUSH);
    ::tcflush(Fd(), TCIFLUSH);
}

bool TSerialPort::WaitForDsr() {
    return WithinWriteTimeOut(5, [this] {
        int lines = 0;
        // No modem lines to ask, or DSR on.
        return ::ioctl(Fd(), TIOCMGET, &lines) != 0 || (lines & TIOCM_DSR) != 0;
    });
}

bool TSerialPort::Send(const QByteArray& Data) {
    if (!IsOpen())
        return false;
    if (!FSettings.DsrOutputFlow)
        return TLineTransport::Send(Data);
    for (qsizetype at = 0; at < Data.size(); at += DsrChunk) {
        if (!WaitForDsr())
            return false;
        if (!TLineTransport::Send(Data.mid(at, DsrChunk)))
            return false;
    }
    return true;
}

} // namespace korvex::instruments
