#pragma once

// One line transport to an instrument: send a command, read a reply up to its
// terminator, read a number of bytes. Every read tells a complete reply, a
// time-out (with whatever arrived before it) and an I/O error apart.

#include <QByteArray>

namespace korvex::instruments {

enum class TReadStatus { rsData, rsTimeOut, rsIOError };

struct TReadResult {
    TReadStatus Status = TReadStatus::rsIOError;
    // The bytes read: with rsData up to and including the terminator; with
    // rsTimeOut whatever arrived before the time-out.
    QByteArray Data;

    bool Ok() const { return Status == TReadStatus::rsData; }
};

class TLineTransport {
public:
    virtual ~TLineTransport();
    TLineTransport(const TLineTransport&) = delete;
    TLineTransport& operator=(const TLineTransport&) = delete;

    bool IsOpen() const { return FFd >= 0; }
    void Close();

    // Writes all bytes; false when the device took not all of them.
    virtual bool Send(const QByteArray& Data);
    // Reads until the data read ends with Terminator. TimeOutMS is an inactivity
    // time-out: it starts again with every byte that arrives.
    virtual TReadResult ReadLine(const QByteArray& Terminator, int TimeOutMS);
    // Reads exactly Count bytes, with the same inactivity time-out.
    virtual TReadResult ReadBytes(int Count, int TimeOutMS);
    // Drops what is waiting in the input buffer.
    virtual void DiscardInput();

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
    int FFd = -1;
};

} // namespace korvex::instruments
