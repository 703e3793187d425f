#pragma once

// The port of the marker adapter: one byte at a time to the parallel port. The
// real port is a Linux ppdev device claimed exclusively; writes go out in
// compatibility mode with the printer handshake, so that a port without the
// adapter shows as a write that does not finish within the time-out.

#include <QString>

#include <cstdint>

namespace korvex::instruments {

enum class TMarkerOpen { moOpened, moCannotOpen, moTimeOutFailed };

class IMarkerPort {
public:
    virtual ~IMarkerPort() = default;
    virtual TMarkerOpen Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Writes one byte; the number of bytes written (0 when the port is closed or
    // the byte did not go out).
    virtual int Write(uint8_t Byte) = 0;
    // The device the port opens ("/dev/parport0"); empty when it has no name.
    virtual QString DevicePath() const { return {}; }
    // The system's reason why the last Open failed ("Permission denied"); empty
    // after a successful one.
    virtual QString OpenError() const { return {}; }
};

class TPpdevMarkerPort : public IMarkerPort {
public:
    explicit TPpdevMarkerPort(QString DevicePath, int WriteTimeOutMS = 2000);
    ~TPpdevMarkerPort() override;
    TPpdevMarkerPort(const TPpdevMarkerPort&) = delete;
    TPpdevMarkerPort& operator=(const TPpdevMarkerPort&) = delete;

    TMarkerOpen Open() override;
    void Close() override;
    bool IsOpen() const override { return FFd >= 0; }
    int Write(uint8_t Byte) override;

    QString DevicePath() const override { return FDevicePath; }
    QString OpenError() const override { return FOpenError; }

private:
    // Closes the port and keeps the system's text of Error as the reason.
    void Fail(int Error);

    QString FDevicePath;
    QString FOpenError;
    int FWriteTimeOutMS;
    int FFd = -1;
    bool FClaimed = false;
};

} // namespace korvex::instruments
