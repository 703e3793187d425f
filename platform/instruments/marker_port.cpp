#include "platform/instruments/marker_port.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

namespace korvex::instruments {

TPpdevMarkerPort::TPpdevMarkerPort(QString DevicePath, int WriteTimeOutMS)
    : FDevicePath(std::move(DevicePath)), FWriteTimeOutMS(WriteTimeOutMS) {}

TPpdevMarkerPort::~TPpdevMarkerPort() {
    Close();
}

void TPpdevMarkerPort::Fail(int Error) {
    Close();
    FOpenError = QString::fromLocal8Bit(std::strerror(Error));
}

TMarkerOpen TPpdevMarkerPort::Open() {
    Close();
    FOpenError.clear();
    const QByteArray name = QFile::encodeName(FDevicePath);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        Fail(errno);
        return TMarkerOpen::moCannotOpen;
    }
    FFd = fd;
    // Exclusive claim: no other driver (the printer driver lp) shares the port.
    if (::ioctl(fd, PPEXCL) != 0 || ::ioctl(fd, PPCLAIM) != 0) {
        Fail(errno);
        return TMarkerOpen::moCannotOpen;
    }
    FClaimed = true;
    int mode = IEEE1284_MODE_COMPAT;
    timeval t{};
    t.tv_sec = FWriteTimeOutMS / 1000;
    t.tv_usec = (FWriteTimeOutMS % 1000) * 1000;
    if (::ioctl(fd, PPSETMODE, &mode) != 0 || ::ioctl(fd, PPSETTIME, &t) != 0) {
        Fail(errno);
        return TMarkerOpen::moTimeOutFailed;
    }
    return TMarkerOpen::moOpened;
}

void TPpdevMarkerPort::Close() {
    if (FFd < 0)
        return;
    if (FClaimed)
        ::ioctl(FFd, PPRELEASE);
    ::close(FFd);
    FFd = -1;
    FClaimed = false;
}

int TPpdevMarkerPort::Write(uint8_t Byte) {
    if (FFd < 0)
        return 0;
    ssize_t n;
    do {
        n = ::write(FFd, &Byte, 1);
    } while (n < 0 && errno == EINTR);
    return n == 1 ? 1 : 0;
}

} // namespace korvex::instruments
