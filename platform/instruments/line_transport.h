#pragma once

// One line transport to an instrument: send a command, read a reply up to its
// terminator, read a number of bytes. Every read tells a complete reply, a
// time-out (with whatever arrived before it) and an I/O error apart. A read ends
// by its time-out counted from its start, however the device sends, and a reply
// longer than MaxReplyLength is an I/O error. A read that its owner gives up (the
// program ends) ends at once as abandoned.

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace korvex::instruments {

// rsAbandoned: the read was given up while it waited (see SetAbandoned).
enum class TReadStatus { rsData, rsTimeOut, rsIOError, rsAbandoned };

struct TReadResult {
    TReadStatus Status = TReadStatus::rsIOError;
    // The bytes read: with rsData up to and including the terminator; with
    // rsTimeOut whatever arrived before the time-out; nothing otherwise.
    QByteArray Data;

    bool Ok() const { return Status == TReadStatus::rsData; }
};

class TLineTransport {
public:
    virtual ~TLineTransport();
    TLineTransport(const TLineTransport&) = delete;
    TLineTransport& operator=(const TLineTransport&) = delete;

    // No instrument reply comes near this length (the longest, the waveform
    // catalogue, holds a few hundred bytes): a device that sends more without
    // the terminator is not an instrument that answers.
    static constexpr int MaxReplyLength = 64 * 1024;
    // Longest wait for the device between two calls of the waiting handler.
    static constexpr int WaitingSliceMS = 25;

    bool IsOpen() const { return FFd >= 0; }
    virtual void Close();

    // Writes all bytes; false when the device took not all of them.
    virtual bool Send(const QByteArray& Data);
    // Reads until the data read ends with Terminator, for at most TimeOutMS from
    // the start of the read. More than MaxReplyLength bytes without the
    // terminator end the read with rsIOError.
    virtual TReadResult ReadLine(const QByteArray& Terminator, int TimeOutMS);
    // Reads exactly Count bytes (at most MaxReplyLength) within TimeOutMS.
    virtual TReadResult ReadBytes(int Count, int TimeOutMS);

    // Called while a read waits for the device, at least every WaitingSliceMS
    // (the window's messages are processed there); none: the read just waits.
    void SetOnWaiting(std::function<void()> Value) { FOnWaiting = std::move(Value); }
    // Asked before a read waits and after every call of the waiting handler:
    // once it holds, the read ends at once with rsAbandoned, and what arrived
    // of the reply is dropped. None: no read is given up.
    void SetAbandoned(std::function<bool()> Value) { FAbandoned = std::move(Value); }

protected:
    TLineTransport() = default;
    // Takes over an open descriptor (non-blocking).
    void Attach(int Fd);
    int Fd() const { return FFd; }
    // Reads what is available within TimeOutMS into FPending; false on time-out
    // (Error stays false) or on an I/O error or end of file (Error set).
    virtual bool Fill(int TimeOutMS, bool& Error);
    // Writes up to Size bytes once the device accepts data within TimeOutMS; the
    // count written, 0 on time-out, -1 on an error.
    long WriteSome(const char* Data, long Size, int TimeOutMS);

    // Bytes read from the device but not yet handed out.
    QByteArray FPending;
    // Time-out of each wait for the device to take more output.
    int FWriteTimeOutMS = 100;

private:
    enum class TFill { fData, fDeadline, fError, fAbandoned };
    // Waits for more input until Deadline (steady clock, ms), in slices when a
    // waiting handler is set, or until the read is abandoned.
    TFill FillUntil(int64_t Deadline);
    bool Abandoned() const { return FAbandoned && FAbandoned(); }

    int FFd = -1;
    std::function<void()> FOnWaiting;
    std::function<bool()> FAbandoned;
};

} // namespace korvex::instruments
