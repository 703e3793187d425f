#pragma once

// The DC calibrators "M2000" and "M2001": DC output value, operate and standby,
// range lock. They have no display to write to.

#include "apps/stimulator/core/ieee488_instrument.h"

namespace korvex {

class TM200xCalibrator : public TIEEE488Instrument {
public:
    TM200xCalibrator(TInstrumentKey Key, TInstrumentPorts Ports = TInstrumentPorts::Defaults(),
                     const TStimClock* Clock = nullptr);

    // 9600 baud, 8 data bits, no parity, one stop bit, XON/XOFF both ways, DTR
    // and RTS on.
    void SetupComState(instruments::TSerialSettings& Settings) override;
    bool DisplayMessage(const QString& AMessage) override;
    bool DisplayOff() override;
    bool ShowDisplay() override;
    // Its output set to zero, its range unlocked, and the output read back (that
    // the zero was taken).
    bool LeavesAtRest(const QString& Command) const override;

    bool SetDC_V(double V, bool Sync);
    bool SetDC_mA(double mA, bool Sync);
    // The output value read back; 0 when it cannot be read, and an error reply
    // in its place is noted as the refusal.
    float GetOutputValue();
    bool SetOutput(bool Active);
    bool SetRangeLock(bool SetLock);

private:
    bool SetDC(const QString& Fmt, double Value, bool Sync);
};

} // namespace korvex
