#include "tests/support/instsim/fake_marker_adapter.h"

#include <QStringList>

#include "lib/ui/core/tick_clock.h"
#include "tests/support/instsim/trace_log.h"

namespace korvex::test {

instruments::TMarkerOpen TFakeMarkerAdapter::Open() {
    std::scoped_lock lock(FMutex);
    FOpen = FOpenResult == instruments::TMarkerOpen::moOpened;
    return FOpenResult;
}

void TFakeMarkerAdapter::Close() {
    std::scoped_lock lock(FMutex);
    FOpen = false;
}

bool TFakeMarkerAdapter::IsOpen() const {
    std::scoped_lock lock(FMutex);
    return FOpen;
}

void TFakeMarkerAdapter::SetOpenResult(instruments::TMarkerOpen Value, const QString& Reason) {
    std::scoped_lock lock(FMutex);
    FOpenResult = Value;
    FOpenReason = Reason;
}

QString TFakeMarkerAdapter::OpenError() const {
    std::scoped_lock lock(FMutex);
    return FOpenResult == instruments::TMarkerOpen::moOpened ? QString() : FOpenReason;
}

void TFakeMarkerAdapter::SetTrace(TTraceLog* Trace) {
    std::scoped_lock lock(FMutex);
    FTrace = Trace;
}

void TFakeMarkerAdapter::SetMissing(bool Value) {
    std::scoped_lock lock(FMutex);
    FMissing = Value;
}

void TFakeMarkerAdapter::StopTakingAt(int Counter, bool Glitch) {
    std::scoped_lock lock(FMutex);
    FStopAt = Counter;
    FStopReached = Counter >= 0 && FState.Counter == Counter;
    FGlitch = Glitch;
}

int TFakeMarkerAdapter::Dropped() const {
    std::scoped_lock lock(FMutex);
    return FDropped;
}

int TFakeMarkerAdapter::Write(uint8_t Byte) {
    std::scoped_lock lock(FMutex);
    if (!FOpen || FMissing)
        return 0;
    if (FStopReached) {
        ++FDropped;
        if (FTrace)
            FTrace->Add(QStringLiteral("dropped 0x%1 PCTD=%2")
                            .arg(Byte, 2, 16, QLatin1Char('0'))
                            .arg(FState.Counter));
        if (FGlitch) {
            FStopAt = -1;
            FStopReached = false;
        }
        return 0;
    }
    const uint8_t old = FState.Byte;
    if (Byte & 0x08)
        FState.Counter = 0;
    else if ((Byte ^ old) & 0x02)
        ++FState.Counter;
    FState.Recording = (Byte & 0x01) != 0;
    FState.Byte = Byte;
    if (FTrace && ((Byte ^ old) & 0x01))
        FTrace->Add(QStringLiteral("rec %1 PCTD=%2")
                        .arg(FState.Recording ? QStringLiteral("on ") : QStringLiteral("off"))
                        .arg(FState.Counter));
    // The flags are active low; bits 1-3 only drive the counter.
    if (FTrace && ((Byte ^ old) & 0xF0) && !(Byte & 0x0E)) {
        QStringList active;
        static const char* const names[] = {"Alarm", "Warning", "SP0", "SP1"};
        for (int i = 0; i < 4; ++i) {
            if (!(Byte & (0x10 << i)))
                active.append(QLatin1String(names[i]));
        }
        FTrace->Add(QStringLiteral("flags active: ") +
                    (active.isEmpty() ? QStringLiteral("none") : active.join(QLatin1Char(' '))));
    }
    FEvents.append({FClock ? FClock->TickCount() : 0, Byte, FState.Counter, FState.Recording});
    FStopReached = FStopAt >= 0 && FState.Counter == FStopAt;
    return 1;
}

TFakeMarkerAdapter::TState TFakeMarkerAdapter::State() const {
    std::scoped_lock lock(FMutex);
    return FState;
}

QList<uint8_t> TFakeMarkerAdapter::Bytes() const {
    std::scoped_lock lock(FMutex);
    QList<uint8_t> bytes;
    for (const TEvent& e : FEvents)
        bytes.append(e.Byte);
    return bytes;
}

QList<TFakeMarkerAdapter::TEvent> TFakeMarkerAdapter::Events() const {
    std::scoped_lock lock(FMutex);
    return FEvents;
}

QList<int> TFakeMarkerAdapter::RecordStarts() const {
    std::scoped_lock lock(FMutex);
    QList<int> starts;
    bool recording = false;
    for (const TEvent& e : FEvents) {
        if (e.Recording && !recording)
            starts.append(e.Counter);
        recording = e.Recording;
    }
    return starts;
}

void TFakeMarkerAdapter::ClearLog() {
    std::scoped_lock lock(FMutex);
    FEvents.clear();
}

} // namespace korvex::test
