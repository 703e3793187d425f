#pragma once

// Writer of recorded verification runs for tests: a PRI file of the newer hardware
// generation with its setup file (.kac), holding what the acquisition records
// while the stimulator plays a channel or a system verification. Every test step
// is marked through the counter PCTD of the parametric sets, with the values of
// the shared marker table (apps/stimulator/marker_table.h); the hits carry the
// measured values of an ideal channel unless a perturbation says otherwise.
//
// The values are coded into the raw hit fields here, from the coding of the newer
// boards (amplitude table 9.878 + 0.376287494 dB per code, times in 0.2 us ticks
// with a 12-bit mantissa and a 4-bit shift, energies as the top 16 bits of a
// single-precision number in units of 3.05175e-4), without the decoders of lib.

#include "tests/support/pri/pri_fixture_writer.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace korvex::test {

// The channel of a run as the setup file describes it.
struct TVerifyChannelSetup {
    uint16_t Channel = 1; // logical AE channel (= hardware channel)
    float Threshold = 40.0f;
    float ThrToNoiseRatio = 4.0f;
    uint16_t Revision = 7; // the older board shows it in decimal: "R7"
    uint16_t FilterNo = 1;
    bool HasSquarer = true;
    bool TRAvailable = true;
    float DurDisTime = 250.0f;
    float RearmTime = 2.0f;
    QString Filter1 = QStringLiteral("HP 25 kHz");
    QString Filter2 = QStringLiteral("HP 100 kHz");
};

// The channel run; the defaults are the ideal channel. Each field names what a
// perturbation changes.
struct TChannelRunOptions {
    uint8_t VersionHigh = 0;
    uint8_t VersionLow = 1;
    int Test1CascadeHits = 3;       // cascaded hits of the one test-1 hit
    int Test2Pulses = 12;           // hits of test 2
    float Test3Freq = 150.0f;       // burst frequency (kHz)
    int Test3Step4ExtraCounts = 0;  // counts added to the hit of duration step 4
    int Test3TimeoutStep = -1;      // the burst whose hit carries the time-out flag
    bool Test4 = true;              // the frequency sweep is played (false: no markers)
    float Test4RiseFactor = 1.0f;   // measured rise time = expected x factor
    float Test5AmpOffset = 0.0f;    // dB added to every amplitude step
    float Test5EnergyFactor = 1.0f; // factor on the energy of every amplitude step
    float Test6NoiseRMS = 1.0f;     // RMS of the noise reference (uV)
    bool Test6Recording = true;     // status bit 2 during the test-6 steps
    float PulseThroughAmp = 60.0f;
    // The tests played, in their order, before the operator broke off: 2 ends
    // the run after tests 1 and 2, 0 after the channel's start code.
    int TestsPlayed = 7;
    // Tests (1 to 7) that the operator skipped while the others were played.
    std::vector<int> SkippedTests;
    // Sets a hit on 88 (one step past test 3) and a status set on 290 (one past
    // test 6) with recording on, as a misbehaving adapter would.
    bool PastLastMarkers = false;
};

// The system run; the defaults are the ideal system.
struct TSystemRunOptions {
    uint8_t VersionHigh = 0;
    uint8_t VersionLow = 1;
    int PaxInputs = 4; // parametric inputs of the setup
    std::array<float, 3> PulserAmp{98.0f, 45.0f, 91.0f};
    uint16_t PulserChannel = 0; // 0: the reference channel
    // Pulser steps played before the operator broke off (at a prompt of the
    // pulser step): 1 when the prompt for the minimum amplitude is cancelled.
    int PulserStepsPlayed = 3;
    bool FlagTest = true;
    int SkipFlagStep = -1; // a flag step recorded with recording off
    bool DCTest = true;
    // DC steps played, from -10 V up: 10 (-10 to -1 V) when the operator
    // cancels at the prompt to invert the inputs.
    int DCStepsPlayed = 21;
    int SkipDCStep = -1;      // a DC step recorded with recording off
    float DCOffset_mV = 0.0f; // added to every reading of input 0
    float DCSpread_mV = 2.0f; // readings of a step lie at mean +- spread / 2
    // Parametric sets of the whole run recorded without status bit 2.
    bool RecordingOff = false;
};

class TVerificationRunWriter {
public:
    // The setup file is written next to the PRI file by Finish. AChannels are the
    // AE channels of the setup; APaxInputs its parametric inputs.
    TVerificationRunWriter(const QString& APath, std::vector<TVerifyChannelSetup> AChannels,
                           int APaxInputs = 0, bool ASquaredEnergy = false);
    ~TVerificationRunWriter();

    // A marker: a parametric set with PCTD = AValue, recording on (status bit 2)
    // unless ARecording is false; AFlags go into bits 8..11 of the status flags.
    void Marker(int AValue, bool ARecording = true, uint16_t AFlags = 0);
    // A test code: its marker and the single pulse's hit on AChannel.
    void Code(int ACode, uint16_t AChannel);
    // The version message 4, high byte, 6, low byte, each with a hit on AChannel.
    void Version(uint8_t AHigh, uint8_t ALow, uint16_t AChannel);

    struct THitValues {
        float Amp = 60;     // dB
        float Dur = 100;    // us
        float Rise = 10;    // us
        float Energy = 100; // energy units
        uint16_t Counts = 1;
        uint16_t CascadedHits = 0;
        bool Timeout = false;
        bool CalSender = false;
    };
    void Hit(uint16_t AChannel, const THitValues& AValues);
    void StatusSet(uint16_t AChannel, float ARMS_uV, float AThr_dB);
    // A parametric set with the readings of the inputs (mV) under the marker AValue.
    void PaxReadings(int AValue, const std::vector<float>& AMilliVolts, bool ARecording = true);

    // The channel tests 1 to 7 of one channel, in the stimulator's order.
    void ChannelRun(uint16_t AChannel, const TChannelRunOptions& AOptions = {});
    // The system steps with the reference channel ARefChannel.
    void SystemRun(uint16_t ARefChannel, const TSystemRunOptions& AOptions = {});

    // Writes the PRI file and the setup file; false on a failure.
    bool Finish();
    QString ErrorText() const;

    // The expected values of an ideal channel, as the run writes them.
    static float IdealRiseTime(float AFreq_kHz, float AThreshold, float APeak_dB);
    static float IdealTest4Amp(int AStep);
    static float IdealTest5Energy(int AStep, float AFreq_kHz, float AThreshold, bool ASquared);

private:
    int64_t NextTime();
    // The tests of ChannelRun after the channel's start code, as far as played.
    void ChannelTests(uint16_t AChannel, const TChannelRunOptions& AOptions, float AThreshold,
                      float AThrToNoiseRatio);

    QString FPath;
    std::vector<TVerifyChannelSetup> FChannels;
    int FPaxInputs;
    bool FSquaredEnergy;
    std::unique_ptr<TPriFixtureWriter> FWriter;
    int64_t FTime = 1000;
    uint16_t FPCTD = 0;
    uint16_t FStatus = 0;
    QString FError;
};

// A system run of AOptions with reference channel 1 (of the default setup)
// and AOptions.PaxInputs parametric inputs in the setup; false on a failure.
bool WriteSystemRun(const QString& APath, const TSystemRunOptions& AOptions = {});

// Codes of the newer boards (exposed for tests of the codings).
uint8_t AmplitudeCode(float AdB);
uint16_t TimeCode(float AUs);
uint16_t EnergyCode(float AEnergy, bool ASquared);
uint16_t RMSCode(float AMicroVolts, bool ASquared);

} // namespace korvex::test
