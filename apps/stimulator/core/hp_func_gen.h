#pragma once

// The function generators "33120A" and "33220A": output functions, frequency,
// amplitude, load, arbitrary waveforms and burst modes, with the waits each
// model needs after a setting.

#include "apps/stimulator/core/ieee488_instrument.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvex {

enum TApplyFunc { afSinusoid, afSquare, afTriangle, afRamp, afNoise, afDC, afUser };
enum THPOutputUnit { ouVpp, ouVrms, oudBm };

// Waits in ms after a command, by model.
struct THPDelayItem {
    int diFunction;
    int diFrequency;
    int diAmplitude;
    int diApplyAll;
    int diOffset;
    int diArbSelect;
};

// What the generator was last set to, as far as it has taken it: a setting
// counts once a handshake after it was answered (on a serial line, once a
// command with its handshake was written), and one that the generator did not
// take leaves the setting before it. A value that no command has set since the
// last reset (or since the program started) is unknown.
struct TGeneratorSetting {
    // "SIN", "SQU", "TRI", "RAMP", "NOIS", "DC" or "USER"; empty: unknown.
    QString Shape;
    // The arbitrary waveform that "USER" plays (upper case); empty: unknown.
    QString UserWaveform;
    std::optional<double> Frequency; // Hz
    std::optional<double> Amplitude; // V peak-to-peak
    // Burst mode on or off; bursts on a bus trigger (*TRG) or immediately (at
    // the internal rate).
    std::optional<bool> Burst;
    std::optional<bool> BusTrigger;
    std::optional<int> Cycles;
    std::optional<double> BurstRate; // Hz
    bool operator==(const TGeneratorSetting&) const = default;

    // After "*RST": a continuous sine, one cycle per burst, immediate trigger.
    static TGeneratorSetting Reset();
};

class THPFuncGen : public TIEEE488Instrument {
public:
    THPFuncGen(TInstrumentKey Key, TInstrumentPorts Ports = TInstrumentPorts::Defaults(),
               const TStimClock* Clock = nullptr);

    bool Initialize() override;

    bool SetOutput(bool Active);
    bool ApplyFunction(TApplyFunc AppFunc);
    bool ApplyFunction(TApplyFunc AppFunc, double FreqHz, double AmpV, double OffsetV);
    bool SetSinFreq(double FreqHz, double AmpV, double OffsetV);
    bool SetSquareFreq(double FreqHz, double AmpV, double OffsetV);
    bool SetNoise(double AmpV, double OffsetV);
    bool SetDC(double OffsetV);
    bool SetFreq(double FreqHz);
    bool SetAmp(double AmpV);
    bool SetOutputLoad(int Ohms);
    bool SetOutputUnit(THPOutputUnit Unit);
    bool GetFreqAmpShape(double& Freq, double& Amp, QString& Shape);
    bool ArbWaveList(QString& Names);
    bool ArbWaveDelete(const QString& Name);
    bool ArbWaveDeleteAll();
    // Uploads the points into volatile memory and, with a name, copies them into
    // the non-volatile catalogue under that name.
    bool ArbWaveLoad(const QString& Name, const float* Data, int Count);
    bool ArbWaveLoad(const QString& Name, const std::vector<float>& Data) {
        return ArbWaveLoad(Name, Data.data(), int(Data.size()));
    }
    bool ArbWaveSetActive(const QString& Name, bool Output);
    float ArbWavePeak(const QString& Name);
    bool TriggerModeSingle(bool Enable, int NCYC);
    bool TriggerModeInternal(double FreqHz, int NCYC);
    bool TriggerSingle();
    bool CurrentVoltageRange(double& AMin, double& AMax);
    // The smallest amplitude the generator gives, V peak-to-peak into 50 Ohm:
    // the one it reported last (CurrentVoltageRange), else its model's.
    double MinAmplitude() const;
    THPDelayItem GetSetupDelay() const;

    const QString& LastWaveform() const { return FLastWaveform; }
    // What the generator was last set to (see TGeneratorSetting).
    const TGeneratorSetting& Setting() const { return FSetting; }

    // Points of an upload between two writes to the transport.
    static constexpr int UploadPiece = 500;

protected:
    void CommandSending(const QString& Command) override;
    void CommandsConfirmed(bool Taken) override;

private:
    // Sends each command with OPC until one fails.
    bool SendAll(const QStringList& Commands);

    QString FLastWaveform;
    // The minimum amplitude the generator reported; negative while unknown.
    double FReportedMinAmplitude = -1;
    // The setting taken, and the one with what has been sent since.
    TGeneratorSetting FSetting;
    TGeneratorSetting FPending;
};

} // namespace korvex
