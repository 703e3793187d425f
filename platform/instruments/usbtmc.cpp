#include "platform/instruments/usbtmc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/usb/tmc.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace korvex::instruments {

namespace {

QString ReadAttribute(const QString& Dir, const QString& Name) {
    QFile f(Dir + QLatin1Char('/') + Name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).trimmed();
}

} // namespace

bool UsbTmcAvailable(const TUsbTmcPaths& Paths) {
    return QFileInfo(Paths.SysClassDir).isDir();
}

QList<TUsbTmcResource> UsbTmcResources(const TUsbTmcPaths& Paths) {
    static const QRegularExpression name(QStringLiteral("^usbtmc(\\d+)$"));
    QList<std::pair<int, QString>> found;
    const QStringList entries =
        QDir(Paths.SysClassDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        const QRegularExpressionMatch m = name.match(e);
        if (m.hasMatch())
            found.append({m.captured(1).toInt(), e});
    }
    std::sort(found.begin(), found.end());
    QList<TUsbTmcResource> result;
    for (const auto& [number, entry] : found) {
        // "device" leads to the USB interface; the USB device with its
        // identification lies one folder up.
        const QString interfaceDir =
            QFileInfo(Paths.SysClassDir + QLatin1Char('/') + entry + QStringLiteral("/device"))
                .canonicalFilePath();
        if (interfaceDir.isEmpty())
            continue;
        const QString usbDir = QFileInfo(interfaceDir).path();
        bool okV = false;
        bool okP = false;
        const uint vendor = ReadAttribute(usbDir, QStringLiteral("idVendor")).toUInt(&okV, 16);
        const uint product = ReadAttribute(usbDir, QStringLiteral("idProduct")).toUInt(&okP, 16);
        if (!okV || !okP)
            continue;
        const QString serial = ReadAttribute(usbDir, QStringLiteral("serial"));
        TUsbTmcResource r;
        const auto hex4 = [](uint v) {
            return QString::number(v, 16).rightJustified(4, QLatin1Char('0')).toUpper();
        };
        r.Resource =
            QStringLiteral("USB0::0x%1::0x%2::%3::INSTR").arg(hex4(vendor), hex4(product), serial);
        r.DevicePath = Paths.DevDir + QLatin1Char('/') + entry;
        result.append(r);
    }
    return result;
}

bool TUsbTmcTransport::Open(const QString& DevicePath) {
    Close();
    const QByteArray name = QFile::encodeName(DevicePath);
    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned int timeout = 1000;
    FDriverTimeOut = ::ioctl(fd, USBTMC_IOCTL_SET_TIMEOUT, &timeout) == 0;
    Attach(fd);
    if (FDriverTimeOut) {
        // The driver's transfers block until their own time-out.
        const int flags = ::fcntl(fd, F_GETFL);
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return true;
}

bool TUsbTmcTransport::SendMessage(const QByteArray& Data, bool End) {
    if (FDriverTimeOut) {
        uint8_t eom = End ? 1 : 0;
        if (::ioctl(Fd(), USBTMC_IOCTL_EOM_ENABLE, &eom) != 0)
            return false;
    }
    return Send(Data);
}

void TUsbTmcTransport::SetTermChar(char Char) {
    if (!FDriverTimeOut)
        return;
    usbtmc_termchar t{};
    t.term_char = uint8_t(Char);
    t.term_char_enabled = 1;
    ::ioctl(Fd(), USBTMC_IOCTL_CONFIG_TERMCHAR, &t);
}

bool TUsbTmcTransport::Fill(int TimeOutMS, bool& Error) {
    if (!FDriverTimeOut)
        return TLineTransport::Fill(TimeOutMS, Error);
    Error = false;
    // The driver takes no time-out below 100 ms.
    unsigned int timeout = unsigned(std::max(TimeOutMS, 100));
    if (::ioctl(Fd(), USBTMC_IOCTL_SET_TIMEOUT, &timeout) != 0) {
        Error = true;
        return false;
    }
    char buffer[4096];
    const ssize_t n = ::read(Fd(), buffer, sizeof buffer);
    if (n > 0) {
        FPending.append(buffer, int(n));
        return true;
    }
    if (n < 0 && (errno == ETIMEDOUT || errno == EINTR))
        return false;
    Error = true;
    return false;
}

} // namespace korvex::instruments
