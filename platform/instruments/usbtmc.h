#pragma once

// USB instruments through the kernel's USBTMC driver: each instrument is a device
// file /dev/usbtmcN, named by the resource text "USB0::0xVVVV::0xPPPP::serial::INSTR"
// built from the USB device's sysfs attributes.

#include "platform/instruments/line_transport.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace korvex::instruments {

struct TUsbTmcPaths {
    QString SysClassDir = QStringLiteral("/sys/class/usbmisc");
    QString DevDir = QStringLiteral("/dev");
};

struct TUsbTmcResource {
    QString Resource;   // "USB0::0x4711::0x0815::BR00012345::INSTR"
    QString DevicePath; // "/dev/usbtmc0"
};

// The USBTMC instruments present, in the order of their device numbers.
QList<TUsbTmcResource> UsbTmcResources(const TUsbTmcPaths& Paths = {});
// True when the kernel's USBTMC driver is loaded (its sysfs class folder exists).
bool UsbTmcAvailable(const TUsbTmcPaths& Paths = {});

// One transfer from a USB instrument as the kernel's driver makes it: reads up
// to Size bytes of the device file Fd, waiting for the device at most TimeOutMS
// (the driver raises a shorter time-out to DriverMinTimeOutMS); the count
// read, 0 on the driver's time-out, -1 on an error.
using TUsbTmcTransfer = std::function<long(int Fd, char* Buffer, long Size, int TimeOutMS)>;

class TUsbTmcTransport : public TLineTransport {
public:
    // Transfer: how the driver's transfers are made (a stand-in for the
    // driver); empty: the kernel driver's, when the device file is one of its
    // devices.
    explicit TUsbTmcTransport(TUsbTmcTransfer Transfer = {});
    ~TUsbTmcTransport() override;

    // The shortest time-out the kernel driver takes for a transfer.
    static constexpr int DriverMinTimeOutMS = 100;

    // Opens the device file; false when it cannot be opened.
    bool Open(const QString& DevicePath);
    // Ends a transfer that runs (within its time-out), then closes the device.
    void Close() override;
    // Sends a part of a message: the device sees the message end (EOM) only
    // with End. (A device file that is not a USBTMC device takes the bytes.)
    bool SendMessage(const QByteArray& Data, bool End);
    // The character that ends a reply, which the driver's reads stop at.
    void SetTermChar(char Char);

protected:
    // A transfer cannot be waited for in slices shorter than its time-out, so
    // transfers run on a thread of their own, one at a time while a read waits,
    // and a read waits for them in the slices and up to the deadline of every
    // other transport. Bytes of a transfer that ends after the read's deadline
    // are kept for the next read. A device file that is not a USBTMC device (a
    // terminal standing in for one) is read as any other descriptor.
    bool Fill(int TimeOutMS, bool& Error) override;

private:
    struct TReader;
    void StopReader();

    TUsbTmcTransfer FGiven;
    // The transfers in use; empty: the device file is read as a descriptor.
    TUsbTmcTransfer FTransfer;
    bool FDriverTimeOut = false;
    std::unique_ptr<TReader> FReader;
};

} // namespace korvex::instruments
