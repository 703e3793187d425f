#include "tests/support/verifyrun/verification_run.h"

#include "apps/stimulator/marker_table.h"
#include "lib/model/acquisition/ae_channel.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/model/acquisition/par_admin_list.h"
#include "lib/model/acquisition/pax_channel.h"
#include "lib/pri/setup/par_master.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace korvex::test {

namespace mk = markers;

namespace {

constexpr float AmpBase = 9.878f;
constexpr float AmpStep = 0.376287494f;
constexpr float PlainEnergyUnit = 3.05175e-4f;
constexpr float SquaredEnergyUnit = 1.862e-4f;
constexpr float MilliVoltsPerCount = 0.3125f;
constexpr int64_t SetSpacing = 1000; // ticks between two sets (0.1 ms)

// Status bit 2: the acquisition records.
constexpr uint16_t RecordingBit = 1u << 2;
// Hit flag bits: bit 0 time-out, bit 11 calibration sender.
constexpr uint16_t TimeoutFlag = 1u << 0;
constexpr uint16_t CalSenderFlag = 1u << 11;

// The test-4 pass band of the ideal channel: steps 16 to 28 (371 to 105 kHz) at
// 80 dB, 2 dB less per step outside.
constexpr int PassFirst = 16;
constexpr int PassLast = 28;
constexpr float PassLevel = 80.0f;

float DecodedAmplitude(float AdB) {
    return float(AmplitudeCode(AdB)) * AmpStep + AmpBase;
}

} // namespace

uint8_t AmplitudeCode(float AdB) {
    const float code = std::nearbyint((AdB - AmpBase) / AmpStep);
    return uint8_t(std::clamp(code, 0.0f, 255.0f));
}

uint16_t TimeCode(float AUs) {
    uint32_t ticks = uint32_t(std::max(0.0, std::nearbyint(double(AUs) / 0.2)));
    int shift = 0;
    uint32_t mantissa = ticks;
    while (mantissa > 4095 && shift < 15) {
        ++shift;
        mantissa = uint32_t(std::nearbyint(double(ticks) / double(1u << shift)));
    }
    return uint16_t(std::min<uint32_t>(mantissa, 4095) | uint32_t(shift) << 12);
}

uint16_t EnergyCode(float AEnergy, bool ASquared) {
    const double q = double(AEnergy) / double(ASquared ? SquaredEnergyUnit : PlainEnergyUnit);
    if (!(q >= 1.0))
        return 0;
    int exponent = 0;
    const double f = 2.0 * std::frexp(q, &exponent);
    --exponent;
    double steps = std::nearbyint((f - 1.0) * 512.0);
    if (steps >= 512) {
        steps = 0;
        ++exponent;
    }
    return uint16_t(std::min(exponent, 127) << 9 | int(steps));
}

uint16_t RMSCode(float AMicroVolts, bool ASquared) {
    const double dB = 20.0 * std::log10(double(AMicroVolts));
    const double logEnergy = ASquared ? dB / 10.0 + 0.11751 : (dB - 0.912) / 20.0 + 1.11751;
    return EnergyCode(float(std::pow(10.0, logEnergy)), ASquared);
}

TVerificationRunWriter::TVerificationRunWriter(const QString& APath,
                                               std::vector<TVerifyChannelSetup> AChannels,
                                               int APaxInputs, bool ASquaredEnergy)
    : FPath(APath), FChannels(std::move(AChannels)), FPaxInputs(APaxInputs),
      FSquaredEnergy(ASquaredEnergy) {
    TPriFixtureOptions o;
    o.Hardware = 1;
    o.FileTag = 0x5EED;
    FWriter = std::make_unique<TPriFixtureWriter>(APath, o);
}

TVerificationRunWriter::~TVerificationRunWriter() = default;

int64_t TVerificationRunWriter::NextTime() {
    FTime += SetSpacing;
    return FTime;
}

void TVerificationRunWriter::Marker(int AValue, bool ARecording, uint16_t AFlags) {
    TPriParametricFields f;
    FPCTD = uint16_t(AValue);
    FStatus = uint16_t((ARecording ? RecordingBit : 0) | (AFlags & 0x0F) << 8);
    f.PCTD = FPCTD;
    f.Status = FStatus;
    FWriter->Parametric(0, NextTime(), f);
}

void TVerificationRunWriter::PaxReadings(int AValue, const std::vector<float>& AMilliVolts,
                                         bool ARecording) {
    TPriParametricFields f;
    f.PCTD = FPCTD = uint16_t(AValue);
    f.Status = FStatus = ARecording ? RecordingBit : 0;
    for (size_t i = 0; i < AMilliVolts.size() && i < f.PAx.size(); ++i)
        f.PAx[i] = int16_t(
            std::clamp(std::nearbyint(AMilliVolts[i] / MilliVoltsPerCount), -32768.0f, 32767.0f));
    FWriter->Parametric(0, NextTime(), f);
}

void TVerificationRunWriter::Code(int ACode, uint16_t AChannel) {
    Marker(ACode);
    Hit(AChannel, {});
}

void TVerificationRunWriter::Version(uint8_t AHigh, uint8_t ALow, uint16_t AChannel) {
    Code(mk::VersionHigh, AChannel);
    Marker(mk::VersionMarker(AHigh));
    Hit(AChannel, {});
    Code(mk::VersionLow, AChannel);
    Marker(mk::VersionMarker(ALow));
    Hit(AChannel, {});
}

void TVerificationRunWriter::Hit(uint16_t AChannel, const THitValues& v) {
    TPriHitFields f;
    f.Amplitude = AmplitudeCode(v.Amp);
    f.Threshold = AmplitudeCode(FChannels.empty() ? 40.0f : FChannels.front().Threshold);
    f.Duration = TimeCode(v.Dur);
    f.RiseTime = TimeCode(v.Rise);
    f.Energy = EnergyCode(v.Energy, FSquaredEnergy);
    f.Counts = v.Counts;
    f.CascadedHits = v.CascadedHits;
    f.EventStatus = uint16_t((v.Timeout ? TimeoutFlag : 0) | (v.CalSender ? CalSenderFlag : 0));
    FWriter->Hit(uint8_t(AChannel), NextTime(), 0, f);
}

void TVerificationRunWriter::StatusSet(uint16_t AChannel, float ARMS_uV, float AThr_dB) {
    TPriStatusFields f;
    f.RMS = RMSCode(ARMS_uV, FSquaredEnergy);
    f.Threshold = AmplitudeCode(AThr_dB);
    FWriter->Status(uint8_t(AChannel), NextTime(), f);
}

float TVerificationRunWriter::IdealTest4Amp(int AStep) {
    const int distance = AStep < PassFirst  ? PassFirst - AStep
                         : AStep > PassLast ? AStep - PassLast
                                            : 0;
    return PassLevel - 2.0f * float(distance);
}

float TVerificationRunWriter::IdealRiseTime(float AFreq_kHz, float AThreshold, float APeak_dB) {
    const float r = std::pow(10.0f, (AThreshold - APeak_dB) / 20.0f);
    return (19000.0f / AFreq_kHz) * (1.0f - r);
}

float TVerificationRunWriter::IdealTest5Energy(int AStep, float AFreq_kHz, float AThreshold,
                                               bool ASquared) {
    const double level = 30.0 + 2.0 * AStep;
    const double k = (ASquared ? 0.1875 : 1.0 / 3.14159265358979323846) * 41.0 /
                     (double(AFreq_kHz) * 1000.0) * (ASquared ? 1e14 : 1e9);
    double g = std::pow(10.0, (level - 120.0) / 20.0);
    if (ASquared)
        g *= g;
    const double r = std::pow(10.0, (double(AThreshold) - level) / 20.0);
    return float((1.0 - r * r / 2.0) * k * g);
}

void TVerificationRunWriter::ChannelRun(uint16_t AChannel, const TChannelRunOptions& o) {
    const auto setup = std::find_if(FChannels.begin(), FChannels.end(),
                                    [&](const auto& c) { return c.Channel == AChannel; });
    const float thr = setup != FChannels.end() ? setup->Threshold : 40.0f;
    const float ttnr = setup != FChannels.end() ? setup->ThrToNoiseRatio : 4.0f;

    Version(o.VersionHigh, o.VersionLow, AChannel);
    Code(mk::ChannelStart, AChannel);
    ChannelTests(AChannel, o, thr, ttnr);
    Marker(mk::NoMarker, false);
}

void TVerificationRunWriter::ChannelTests(uint16_t AChannel, const TChannelRunOptions& o,
                                          float AThreshold, float AThrToNoiseRatio) {
    const float thr = AThreshold;
    const float ttnr = AThrToNoiseRatio;
    auto skipped = [&](int ATest) {
        return std::find(o.SkippedTests.begin(), o.SkippedTests.end(), ATest) !=
               o.SkippedTests.end();
    };
    // Tests 1 and 2: the cascade and the pulse train.
    if (o.TestsPlayed < 1)
        return;
    if (!skipped(1)) {
        Marker(mk::CascadeTest);
        THitValues casc;
        casc.CascadedHits = uint16_t(std::max(0, o.Test1CascadeHits - 1));
        Hit(AChannel, casc);
    }
    if (o.TestsPlayed < 2)
        return;
    if (!skipped(2)) {
        Marker(mk::DiracTest);
        for (int i = 0; i < o.Test2Pulses; ++i)
            Hit(AChannel, {});
        Marker(mk::DiracTest + 2, false);
    }

    // Test 3: bursts of 200 us x 2.1147^k at the burst frequency.
    if (o.TestsPlayed < 3)
        return;
    if (!skipped(3)) {
        Code(mk::DurationCode, AChannel);
        const float energyPerUs = FSquaredEnergy ? 50.833f : 0.6508f;
        float w = 200;
        for (int k = 0; k < mk::DurationSteps.Count; ++k) {
            const double cycles = std::trunc(double(w) * o.Test3Freq / 1000.0) + 1.0;
            THitValues h;
            h.Dur = float(cycles * 1000.0 / o.Test3Freq);
            h.Counts = uint16_t(cycles + (k == 4 ? o.Test3Step4ExtraCounts : 0));
            h.Energy = h.Dur * energyPerUs;
            h.Timeout = k == o.Test3TimeoutStep;
            Marker(mk::DurationSteps.Value(k));
            Hit(AChannel, h);
            w *= 2.1147f;
        }
        Marker(mk::DurationSteps.PastLast(), o.PastLastMarkers);
        if (o.PastLastMarkers) {
            THitValues stray;
            stray.Dur = 5;
            stray.Counts = 999;
            Hit(AChannel, stray);
        }
    }

    // Test 4: the frequency sweep from 2 MHz down.
    if (o.TestsPlayed < 4)
        return;
    if (o.Test4 && !skipped(4)) {
        Code(mk::FrequencyCode, AChannel);
        const float peak = DecodedAmplitude(PassLevel);
        float f = 2000;
        for (int j = 0; j < mk::FrequencySteps.Count; ++j) {
            THitValues h;
            h.Amp = IdealTest4Amp(j);
            h.Rise = IdealRiseTime(f, thr, peak) * o.Test4RiseFactor;
            Marker(mk::FrequencySteps.Value(j));
            Hit(AChannel, h);
            f *= 0.9f;
        }
        Marker(mk::FrequencySteps.PastLast(), false);
    }

    // Test 5: sine-squared bursts at 30 + 2k dB.
    if (o.TestsPlayed < 5)
        return;
    if (!skipped(5)) {
        Code(mk::AmplitudeCode, AChannel);
        for (int k = 0; k < mk::AmplitudeSteps.Count; ++k) {
            THitValues h;
            h.Amp = 30.0f + 2.0f * float(k) + o.Test5AmpOffset;
            h.Energy = IdealTest5Energy(k, o.Test3Freq, thr, FSquaredEnergy) * o.Test5EnergyFactor;
            Marker(mk::AmplitudeSteps.Value(k));
            Hit(AChannel, h);
        }
        Marker(mk::AmplitudeSteps.PastLast(), false);
    }

    // Test 6: the noise reference, then the continuous sine in four levels.
    if (o.TestsPlayed < 6)
        return;
    if (!skipped(6)) {
        Code(mk::ContinuousCode, AChannel);
        float c = 352.5f;
        for (int m = 0; m < mk::ContinuousSteps.Count; ++m) {
            float rms = o.Test6NoiseRMS;
            float level = 28.8f;
            if (m > 0) {
                rms = c;
                level = 20.0f * std::log10(c * ttnr) - (FSquaredEnergy ? 0.0f : 0.8f);
                c *= 4;
            }
            Marker(mk::ContinuousSteps.Value(m), o.Test6Recording);
            StatusSet(AChannel, rms, level);
            StatusSet(AChannel, rms, level);
        }
        Marker(mk::ContinuousSteps.PastLast(), o.PastLastMarkers);
        if (o.PastLastMarkers)
            StatusSet(AChannel, 5000, 90);
    }

    // Test 7: the acquisition's own pulse through the channel.
    if (o.TestsPlayed < 7 || skipped(7))
        return;
    Marker(mk::PulseThrough);
    THitValues pulse;
    pulse.Amp = o.PulseThroughAmp;
    pulse.CalSender = true;
    Hit(AChannel, pulse);
}

void TVerificationRunWriter::SystemRun(uint16_t ARefChannel, const TSystemRunOptions& o) {
    const bool rec = !o.RecordingOff;
    Marker(mk::VersionHigh, rec);
    Marker(mk::VersionMarker(o.VersionHigh), rec);
    Marker(mk::VersionLow, rec);
    Marker(mk::VersionMarker(o.VersionLow), rec);

    // Tests 1 to 3: 1000 ms of pulser hits per step (a few here).
    const uint16_t pulser = o.PulserChannel ? o.PulserChannel : ARefChannel;
    for (int i = 0; i < std::min(o.PulserStepsPlayed, mk::PulserSteps.Count); ++i) {
        Marker(mk::PulserSteps.Value(i), rec);
        THitValues h;
        h.Amp = o.PulserAmp[size_t(i)];
        for (int n = 0; n < 3; ++n)
            Hit(pulser, h);
        Marker(mk::NoMarker, false);
    }

    // Test 4: all flags inactive, then SP0, SP1, Warning and Alarm.
    if (o.FlagTest) {
        constexpr uint16_t flags[] = {0, 1, 2, 4, 8};
        for (int i = 0; i < mk::FlagSteps.Count; ++i) {
            const bool stepRec = rec && i != o.SkipFlagStep;
            Marker(mk::FlagSteps.Value(i), stepRec, flags[i]);
            Marker(mk::FlagSteps.Value(i), stepRec, flags[i]);
        }
        Marker(mk::NoMarker, false);
    }

    // Test 5: -10 V to +10 V at every input, three readings per step.
    if (o.DCTest) {
        for (int k = 0; k < std::min(o.DCStepsPlayed, mk::DCSteps.Count); ++k) {
            const float mean = 1000.0f * float(k) - 10000.0f;
            for (float d : {-0.5f, 0.0f, 0.5f}) {
                std::vector<float> mv(size_t(std::max(o.PaxInputs, 0)), mean + d * o.DCSpread_mV);
                if (!mv.empty())
                    mv[0] += o.DCOffset_mV;
                PaxReadings(mk::DCSteps.Value(k), mv, rec && k != o.SkipDCStep);
            }
        }
        Marker(mk::NoMarker, false);
    }
}

bool TVerificationRunWriter::Finish() {
    if (!FWriter->Finish()) {
        FError = FWriter->ErrorText();
        return false;
    }
    TParMaster master(stKrym4);
    master.Clear();
    master.SetSystemType(stKrym4);
    TParAdmin* admin = master.AddParAdmin();
    admin->ClearChannelList();
    for (const TVerifyChannelSetup& c : FChannels) {
        TAEChannel* ch = admin->NewAEChannel(c.Channel);
        ch->SetAEAvailable(true);
        ch->SetTRAvailable(c.TRAvailable);
        ch->SetThreshold(c.Threshold);
        ch->SetThrToNoiseRatio(c.ThrToNoiseRatio);
        ch->SetRevision(c.Revision);
        ch->SetPLK1FilterNo(c.FilterNo);
        ch->SetHasSquarer(c.HasSquarer);
        ch->SetDurDisTime(c.DurDisTime);
        ch->SetRearmTime(c.RearmTime);
        ch->SetFilterDescription(1, c.Filter1);
        ch->SetFilterDescription(2, c.Filter2);
    }
    for (int i = 0; i < FPaxInputs; ++i)
        admin->NewPaxChannel(uint16_t(0x100 + i))->SetAvailable(true);
    admin->BuildIndexList();
    admin->SetSquaredEnergy(FSquaredEnergy);
    admin->SetFirstSet(1, 0);
    master.ParAdminList().SetFileTag(0x5EED);
    const QFileInfo info(FPath);
    const QString kac = info.path() + '/' + info.completeBaseName() + QStringLiteral(".kac");
    if (!master.SaveToFile(kac, wbAcq)) {
        FError = QStringLiteral("setup file not written: ") + kac;
        return false;
    }
    return true;
}

QString TVerificationRunWriter::ErrorText() const {
    return FError;
}

bool WriteSystemRun(const QString& APath, const TSystemRunOptions& AOptions) {
    TVerificationRunWriter w(APath, {TVerifyChannelSetup{}}, AOptions.PaxInputs);
    w.SystemRun(1, AOptions);
    return w.Finish();
}

} // namespace korvex::test
