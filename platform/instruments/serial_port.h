#pragma once

// A serial port on termios, opened exclusively. Output flow control on the DSR
// line (which termios does not offer) is done here: before each chunk of output
// the modem lines are polled until DSR is on. The terminal settings found at
// open are given back at close.

#include "platform/instruments/line_transport.h"

#include <QString>

#include <functional>
#include <memory>

struct termios;

namespace korvex::instruments {

enum class TParity { paNone, paOdd, paEven };

struct TSerialSettings {
    int Baud = 9600;
    int DataBits = 8;
    TParity Parity = TParity::paNone;
    int StopBits = 1;
    bool DsrOutputFlow = false; // send only while the device holds DSR on
    bool DtrEnable = true;
    bool RtsEnable = false;
    bool XonXoffOutput = false; // stop sending on XOFF from the device
    bool XonXoffInput = false;  // send XOFF when the input buffer fills

    bool operator==(const TSerialSettings&) const = default;
};

class TSerialPort : public TLineTransport {
public:
    TSerialPort();
    ~TSerialPort() override;

    // Opens the device for reading and writing, exclusively; false when it does
    // not exist, is taken or is not a terminal.
    bool Open(const QString& Path);
    // Restores the terminal settings found at open, then closes the device.
    void Close() override;
    // Applies the line settings and sets DTR and RTS; false when the device
    // refuses the settings. (DTR and RTS are left alone where the device has no
    // modem lines, as a pseudo-terminal.)
    bool Apply(const TSerialSettings& Settings);
    const TSerialSettings& Settings() const { return FSettings; }
    // Drops what waits to be read; what was written goes out first, and is
    // dropped only when the device does not take it within the write time-out.
    void Purge();
    // Time-out of each wait for the device to take more output (and for DSR).
    void SetWriteTimeOut(int MS) { FWriteTimeOutMS = MS; }
    int WriteTimeOut() const { return FWriteTimeOutMS; }

    bool Send(const QByteArray& Data) override;

private:
    // True when DSR is on within the write time-out, or when the device has no
    // modem lines to ask.
    bool WaitForDsr();
    // Asks Done every PollMS until it holds, for at most the write time-out;
    // false when it never did.
    bool WithinWriteTimeOut(int PollMS, const std::function<bool()>& Done) const;
    // Waits until what was written has left the port, at most the write
    // time-out; false when some of it is still queued.
    bool Drain();
    // Purge's work on an open port: what was written goes out (or, not taken
    // within the write time-out, is dropped), what came in is dropped.
    void DrainOutputDropInput();

    TSerialSettings FSettings;
    // The terminal settings at open; none when they could not be read.
    std::unique_ptr<termios> FSaved;
};

} // namespace korvex::instruments
