#pragma once

// The marker adapter as the acquisition system sees it: the PCTD counter
// advances at every change of bit 1 and is held at 0 while bit 3 is set; bit 0
// enables recording; bits 4-7 are the flags. It records every byte and the
// counter value at every start of recording.

#include "platform/instruments/marker_port.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <mutex>

namespace korvex {
class ITickClock;
}

namespace korvex::test {

class TTraceLog;

class TFakeMarkerAdapter : public instruments::IMarkerPort {
public:
    struct TState {
        int Counter = 0;
        bool Recording = false;
        uint8_t Byte = 0;
    };
    struct TEvent {
        uint32_t Time; // ms of the clock, 0 without one
        uint8_t Byte;
        int Counter;
        bool Recording;
    };

    // Clock (not owned) stamps the events; may be null.
    explicit TFakeMarkerAdapter(const ITickClock* Clock = nullptr) : FClock(Clock) {}

    instruments::TMarkerOpen Open() override;
    void Close() override;
    bool IsOpen() const override;
    int Write(uint8_t Byte) override;

    QString DevicePath() const override { return QStringLiteral("/dev/parport0"); }
    QString OpenError() const override;

    // What Open answers, with the system's reason of a failure; a missing
    // adapter opens but takes no byte.
    void SetOpenResult(instruments::TMarkerOpen Value, const QString& Reason = QString());
    void SetMissing(bool Value);
    // Once the counter has held Counter, takes no byte more, as an adapter
    // unplugged there; with Glitch it drops only that next byte and takes the
    // rest again. Negative: every byte. A byte dropped is not in the log; the
    // trace has "dropped 0xNN PCTD=n" for it.
    void StopTakingAt(int Counter, bool Glitch = false);
    // The bytes dropped so far.
    int Dropped() const;
    // Writes each change of record enable and of the flags into Trace.
    void SetTrace(TTraceLog* Trace);

    TState State() const;
    QList<uint8_t> Bytes() const;
    QList<TEvent> Events() const;
    // Counter value at every start of recording (record enable 0 -> 1).
    QList<int> RecordStarts() const;
    void ClearLog();

private:
    mutable std::mutex FMutex; // guards everything below
    const ITickClock* FClock;
    instruments::TMarkerOpen FOpenResult = instruments::TMarkerOpen::moOpened;
    QString FOpenReason;
    bool FMissing = false;
    int FStopAt = -1;
    bool FStopReached = false;
    bool FGlitch = false;
    int FDropped = 0;
    bool FOpen = false;
    TTraceLog* FTrace = nullptr;
    TState FState;
    QList<TEvent> FEvents;
};

} // namespace korvex::test
