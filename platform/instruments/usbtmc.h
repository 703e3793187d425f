#pragma once

// USB instruments through the kernel's USBTMC driver: each instrument is a device
// file /dev/usbtmcN, named by the resource text "USB0::0xVVVV::0xPPPP::serial::INSTR"
// built from the USB device's sysfs attributes.

#include "platform/instruments/line_transport.h"

#include <QList>
#include <QString>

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

class TUsbTmcTransport : public TLineTransport {
public:
    TUsbTmcTransport() = default;
    // Opens the device file; false when it cannot be opened.
    bool Open(const QString& DevicePath);
    // Sends a part of a message: the device sees the message end (EOM) only
    // with End. (A device file that is not a USBTMC device takes the bytes.)
    bool SendMessage(const QByteArray& Data, bool End);
    // The character that ends a reply, which the driver's reads stop at.
    void SetTermChar(char Char);

protected:
    // A USBTMC read is one transfer that the driver ends after its own time-out,
    // which is set for each read. A device file that is not a USBTMC device (a
    // terminal standing in for one) is read as any other descriptor.
    bool Fill(int TimeOutMS, bool& Error) override;

private:
    bool FDriverTimeOut = false;
};

} // namespace korvex::instruments
