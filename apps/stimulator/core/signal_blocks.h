#pragma once

// The test signals of a verification run: the marker adapter on the parallel
// port (record enable, the PCTD counter's clock and reset, four status flags),
// the signal primitives that each play one marked block on the function
// generator, and the guided test sequences built from them. Every marker value
// comes from the counter-marker table shared with the verification analysis.
//
// A marker that does not reach the adapter fails the run as a command that the
// generator did not take does: the run breaks off, the adapter takes nothing
// more but the byte that ends recording, and nothing more is triggered. Every
// bus trigger of the primitives goes through Trigger, which plays nothing once
// the run has failed, and every byte through LPTWrite.

#include "apps/stimulator/core/instrument_gate.h"
#include "apps/stimulator/core/instrument_ports.h"
#include "lib/settings/ae_system_type.h"
#include "platform/instruments/marker_port.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace korvex {

class THPFuncGen;
class TIEEE488Instrument;
class TM200xCalibrator;
class TStimClock;

enum TCancelDone { cdCancel, cdNextDone, cdDoneOnly };

// Shows an operator message (link-label mark-up <b>, </b>, <br>); with
// WaitForUserInput the operator answers, and True means go on.
using TSysTamselTestMessage =
    std::function<bool(const QString& AMessage, TCancelDone ACancelDone, bool WaitForUserInput)>;

// Lists the local printers as "port=printer name" entries (by default
// GetPrinterPorts, ended early once the test signals are abandoned).
using TPrinterPortLister = std::function<QStringList()>;

class TTestSignals {
public:
    // Key: only the holder of one makes the test signals (TInstrumentKey).
    // AHPFuncGen is not owned. APort is the marker adapter's port (owned); Clock
    // is not owned, nullptr: the system's. The adapter and the waits share the
    // generator's gate (its ports'); without a generator they have their own.
    TTestSignals(TInstrumentKey Key, THPFuncGen* AHPFuncGen,
                 std::unique_ptr<instruments::IMarkerPort> APort,
                 const TStimClock* Clock = nullptr);
    virtual ~TTestSignals();
    TTestSignals(const TTestSignals&) = delete;
    TTestSignals& operator=(const TTestSignals&) = delete;

    // Adapter.
    bool ConnectToLPT();
    bool LPT_Connected() const;
    // The one way a byte reaches the adapter (the probe of a connect aside): 0
    // when the port is closed, when the byte did not go out (that fails the run,
    // see InstrumentFailure) and when it is held back: once the gate is closed or
    // the adapter has failed in this run, a byte goes out only to end recording
    // (the flags as the adapter holds them, the counter lines at rest).
    unsigned LPTWrite(uint8_t b);
    void LPT_SetRecordEnable(bool Yes);
    void LPT_SetPCTDto(int CtrValue);
    void LPT_IncPCTD2x();
    void LPT_SetAlarm(bool Yes);
    void LPT_SetWarning(bool Yes);
    void LPT_SetSP0(bool Yes);
    void LPT_SetSP1(bool Yes);
    void LPT_SP0Clk();
    void LPT_LEDCheck();

    // Signal primitives; each does nothing while the generator is not connected.
    // InitDirac is false when its pulse did not play: the generator is not
    // connected, or it was lost or refused a command (recording is then off).
    bool InitDirac(int APCTD);
    void DiracSteps(float AAmplitude, float AFrequency, int Triggers);
    void DurationVariation(float AAmplitude, float AFrequency);
    void FrequencyVariation(float AAmplitude);
    void AmplitudeVariation(float AFrequency);
    void ContinuousVariation(float AFrequency);
    void SendVersion();

    // Guided test sequences.
    void SysStep1_TestProcSF(TM200xCalibrator* M200xCalib);
    void SysStep2_TestProcPulser();
    void ChanStep1_TestProcEndTest(float AFrequency);
    void ChanStep2_TestProcEndTestFilter2();
    void ChanStep3_TestProcPulseThrough();

    uint8_t LPTByte() const { return FLPTByte; }
    bool UserBreak() const { return FUserBreak; }
    // What failed an instrument during the run: lost ("Function Generator lost
    // on COM1: no reply."), a command refused (its refusal text) or a marker that
    // did not reach the adapter ("The marker 166 did not reach the Endtest
    // Adapter on LPT1 (/dev/parport0)."); empty when nothing did. A failed
    // instrument breaks the run off.
    const QString& InstrumentFailure() const { return FInstrumentFailure; }
    // Forgets the failure of the last run, and the refusals the generator has
    // noted so far: the adapter takes every byte again.
    void ClearInstrumentFailure();
    // Before a manual command of the adapter (the window's buttons): True when
    // the adapter is open, a failure met before forgotten, so that the command
    // tries the adapter again; else False with Why: the port, why it is not
    // open, and that "Detect Now!" connects it.
    bool RetryAdapter(QString& Why);
    // What the adapter did not take since the run began or since RetryAdapter,
    // with the port ("The Endtest Adapter on LPT1 (/dev/parport0) did not take
    // the byte 0xF1."); empty when it took every byte.
    const QString& AdapterFailure() const { return FAdapterFailure; }
    void SetUserBreak(bool Value) { FUserBreak = Value; }
    // The program ends: the gate closes (see TInstrumentGate), so that whatever
    // still runs plays nothing more, and the running test breaks off at its next
    // break test, its waits ending at once; it asks the operator nothing and
    // shows no box. What leaves an instrument at rest (recording off, the
    // calibrator at zero and unlocked) still goes out.
    void Abandon();
    bool Abandoned() const { return FGate->Closed(); }
    int RMSDelay() const { return FRMSDelay; }
    void SetRMSDelay(int Value) { FRMSDelay = Value; }
    int CntDelay() const { return FCntDelay; }
    void SetCntDelay(int Value) { FCntDelay = Value; }
    TAESystemType AESystemType() const { return FAESystemType; }
    void SetAESystemType(TAESystemType Value) { FAESystemType = Value; }
    uint16_t Version() const { return FVersion; }
    void SetVersion(uint16_t Value) { FVersion = Value; }
    void SetOnTestMessage(TSysTamselTestMessage Value) { FOnTestMessage = std::move(Value); }
    void SetPrinterPortLister(TPrinterPortLister Value) { FPrinterPorts = std::move(Value); }
    // The name of the DC-blocking adapter named in the connect instructions.
    const QString& DCBlockName() const { return FDCBlockName; }
    void SetDCBlockName(const QString& Value) { FDCBlockName = Value; }

protected:
    bool DoTestMessage(const QString& AMessage, TCancelDone ACancelDone, bool WaitForUserInput);

private:
    bool GeneratorConnected() const;
    // The break test between two steps: set by a break request, or now when
    // the generator has been lost.
    bool Broken();
    // Notes a lost instrument or one that refused a command, and breaks the run
    // off; false when the instrument is neither.
    bool CheckInstrument(const TIEEE488Instrument* Instrument);
    // The generator (CheckInstrument) or the adapter failed in this run; then
    // recording is disabled: nothing may be recorded under a marker whose signal
    // does not play.
    bool RunFailed();
    // One bus trigger, unless the run has failed: a command that the generator
    // did not take, or a marker that the adapter did not, leaves a signal that is
    // not the one its marker names. True when the trigger went out.
    bool Trigger();
    // Notes that the open adapter did not take b.
    void AdapterFailed(uint8_t b);
    // The limit of the amplitude block for the active waveform: 10 x its peak-to-
    // peak value. False, with the run broken off, when the peak cannot be read.
    bool AmplitudeLimit(const QString& Waveform, float& Limit);
    void Wait(int MS, bool Pump = true);
    void SetFlag(uint8_t Bit, bool Yes);
    // Step procedure helpers.
    void ShowProgress();
    void SetDCStep(TM200xCalibrator* Calib, int Step, bool Prompt, float Volts);
    bool WaitPulserSettling();
    void PulserMarkerBlock(int Marker);
    QString FilterBlock(int Filter) const;
    QString ConnectBlock(bool First, bool Alternative) const;
    bool IsKrym5() const { return FAESystemType == stKrym5; }

    THPFuncGen* FHPFuncGen;
    std::unique_ptr<instruments::IMarkerPort> FPort;
    const TStimClock* FClock;
    std::shared_ptr<TInstrumentGate> FGate;
    uint8_t FLPTByte = 0xF0;
    // The byte that the adapter took last (after a connect its probe).
    uint8_t FPortByte = 0xF0;
    // The counter value set last or being set; -1 while none is.
    int FMarker = -1;
    // The adapter did not take a byte in this run.
    bool FAdapterFailed = false;
    bool FUserBreak = false;
    int FRMSDelay = 0;
    int FCntDelay = 0;
    TAESystemType FAESystemType = stUnknown;
    uint16_t FVersion = 1;
    TSysTamselTestMessage FOnTestMessage;
    TPrinterPortLister FPrinterPorts;
    QString FDCBlockName = QStringLiteral("DC-Block");
    // The progress text that a step procedure shows and extends.
    QString FProgress;
    QString FInstrumentFailure;
    // The "Cannot open LPT1" message shown last (the same is shown once).
    QString FCannotOpenTold;
    QString FAdapterFailure;
    // Why the last connect failed (its message); empty after a successful one.
    QString FConnectFailure;
};

// How long the print system may take to list its printers.
constexpr int PrinterLookupLimitMs = 2000;
// The local printers known to the print system (lpstat -v), as "port=printer
// name" entries, a parallel port as "LPT1:", "LPT2:", ... The window's
// messages are processed meanwhile; a look-up that takes longer than
// PrinterLookupLimitMs, or is ended early by Stop (asked every 20 ms), is
// stopped and lists nothing.
QStringList GetPrinterPorts(const std::function<bool()>& Stop = {});
// The entries of the printers on parallel ports in a device list of the form
// "device for NAME: parallel:/dev/lp0" (lpN and parportN are port N + 1).
QStringList PrinterPortsFromDeviceList(const QString& Devices);

} // namespace korvex
