#include "platform/instruments/usbtmc.h"

#include "platform/fileopen/input_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <linux/usb/tmc.h>
#include <mutex>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace korvex::instruments {

namespace {

QString ReadAttribute(const QString& Dir, const QString& Name) {
    // An attribute of the system's device list is one short line.
    QByteArray bytes;
    if (ReadInputFile(Dir + QLatin1Char('/') + Name, 64 * 1024, bytes) != 0)
        return {};
    return QString::fromLatin1(bytes).trimmed();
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

// The transfers run on the reader's thread; the reading thread asks for one
// and waits for its end in slices.
struct TUsbTmcTransport::TReader {
    std::mutex Mutex; // guards everything below
    std::condition_variable Changed;
    bool Stop = false;
    bool Wanted = false; // a transfer is asked for
    bool Busy = false;   // a transfer runs
    QByteArray Data;     // read by the transfers, not yet taken
    bool Failed = false; // a transfer failed: the device is gone
    std::thread Thread;

    void Run(int Fd, const TUsbTmcTransfer& Transfer) {
        std::unique_lock lock(Mutex);
        for (;;) {
            Changed.wait(lock, [this] { return Stop || Wanted; });
            if (Stop)
                return;
            Wanted = false;
            Busy = true;
            lock.unlock();
            char buffer[4096];
            const long n = Transfer(Fd, buffer, long(sizeof buffer), DriverMinTimeOutMS);
            lock.lock();
            Busy = false;
            if (n > 0)
                Data.append(buffer, qsizetype(n));
            else if (n < 0)
                Failed = true;
            Changed.notify_all();
        }
    }
};

namespace {

long KernelTransfer(int Fd, char* Buffer, long Size, int TimeOutMS) {
    unsigned int timeout = unsigned(std::max(TimeOutMS, TUsbTmcTransport::DriverMinTimeOutMS));
    if (::ioctl(Fd, USBTMC_IOCTL_SET_TIMEOUT, &timeout) != 0)
        return -1;
    ssize_t n;
    do {
        n = ::read(Fd, Buffer, size_t(Size));
    } while (n < 0 && errno == EINTR);
    if (n > 0)
        return long(n);
    if (n < 0 && errno == ETIMEDOUT)
        return 0;
    return -1;
}

} // namespace

TUsbTmcTransport::TUsbTmcTransport(TUsbTmcTransfer Transfer) : FGiven(std::move(Transfer)) {}

TUsbTmcTransport::~TUsbTmcTransport() {
    Close();
}

void TUsbTmcTransport::StopReader() {
    if (!FReader)
        return;
    {
        std::scoped_lock lock(FReader->Mutex);
        FReader->Stop = true;
    }
    FReader->Changed.notify_all();
    // A transfer that runs ends within its time-out.
    FReader->Thread.join();
    FReader.reset();
}

void TUsbTmcTransport::Close() {
    StopReader();
    FTransfer = {};
    FDriverTimeOut = false;
    TLineTransport::Close();
}

bool TUsbTmcTransport::Open(const QString& DevicePath) {
    Close();
    const QByteArray name = QFile::encodeName(DevicePath);
    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned int timeout = 1000;
    const bool driver = ::ioctl(fd, USBTMC_IOCTL_SET_TIMEOUT, &timeout) == 0;
    Attach(fd);
    FDriverTimeOut = driver;
    if (FDriverTimeOut) {
        // The driver's transfers block until their own time-out.
        const int flags = ::fcntl(fd, F_GETFL);
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        FTransfer = &KernelTransfer;
    } else {
        FTransfer = FGiven;
    }
    if (FTransfer) {
        FReader = std::make_unique<TReader>();
        FReader->Thread = std::thread(
            [reader = FReader.get(), fd, transfer = FTransfer] { reader->Run(fd, transfer); });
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
    if (!FReader)
        return TLineTransport::Fill(TimeOutMS, Error);
    Error = false;
    TReader& r = *FReader;
    std::unique_lock lock(r.Mutex);
    if (r.Data.isEmpty() && !r.Failed && !r.Busy && !r.Wanted) {
        r.Wanted = true;
        r.Changed.notify_all();
    }
    // Until bytes came, the transfer failed or ended empty (the next Fill asks
    // for another), or the slice is over.
    r.Changed.wait_for(lock, std::chrono::milliseconds(std::max(TimeOutMS, 0)),
                       [&r] { return !r.Data.isEmpty() || r.Failed || (!r.Busy && !r.Wanted); });
    if (!r.Data.isEmpty()) {
        FPending.append(r.Data);
        r.Data.clear();
        return true;
    }
    Error = r.Failed;
    return false;
}

} // namespace korvex::instruments
