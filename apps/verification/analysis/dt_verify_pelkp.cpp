#include "apps/verification/analysis/dt_verify_pelkp.h"

#include "apps/stimulator/marker_table.h"
#include "apps/verification/analysis/verify_math.h"
#include "lib/dataflow/sets/data_set_generic.h"
#include "lib/dataflow/userattr/basic_data.h"
#include "lib/model/acquisition/ae_channel.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/sources/file_data_source.h"

#include <algorithm>
#include <cmath>

namespace korvex {

namespace mk = markers;

namespace {

// Bit 0x40 of a hit's list flags: the hit ended by a time-out.
constexpr int ListFlagTimeout = 0x40;

} // namespace

TDTVerifyPelkp::TDTVerifyPelkp() : FTestData(std::make_unique<TTestData>()) {
    AddAttribute(A_PCTD);
    AddAttribute(A_AmpdB);
    AddAttribute(A_RMSStat);
}

TDTVerifyPelkp::~TDTVerifyPelkp() = default;

TSetKindMask TDTVerifyPelkp::RequiredSetKinds() const {
    return skmHit | skmStatus;
}

bool TDTVerifyPelkp::Reset() {
    // The records are kept: a channel's record is cleared by its start code.
    return TDataControl::Reset();
}

bool TDTVerifyPelkp::Value(TDataSetGeneric* ASet, TAttributeID AAttr, double& AValue) const {
    AValue = 0;
    return BasicData() && BasicData()->GetDSetValue(ASet, AAttr, AValue);
}

bool TDTVerifyPelkp::IsCurrentChannel(const TDataSetGeneric* ASet) const {
    return FChannelData && ASet->Channel() == FChannelData->Channel;
}

void TDTVerifyPelkp::OnHitData(TDataSetGeneric* ASet) {
    double v = 0;
    if (!Value(ASet, A_PCTD, v))
        return;
    const int ch = RoundMarker(v);
    if (ch == mk::NoMarker)
        return;
    if (mk::IsTestCode(ch)) {
        FInicode = ch;
        ReadChannel(ASet->Channel());
        if (ch == mk::ChannelStart)
            ClearChannelRecord(ASet);
        return;
    }
    if (FInicode == mk::VersionHigh || FInicode == mk::VersionLow) {
        StoreStimulatorVersion(FInicode, ch, FTestData->Version);
        return;
    }
    if (!mk::IsStepValue(ch))
        return;
    if (ch == mk::PulseThrough) {
        StoreTest7(ASet);
        return;
    }
    if (!IsCurrentChannel(ASet))
        return;
    switch (FInicode) {
    case mk::ChannelStart:
        if (ch == mk::CascadeTest)
            AddTestHit(FChannelData->Test1, ASet);
        else if (ch == mk::DiracTest)
            AddTestHit(FChannelData->Test2, ASet);
        break;
    case mk::DurationCode:
        StoreTest3Step(ch, ASet);
        break;
    case mk::FrequencyCode:
        StoreTest4Step(ch, ASet);
        break;
    case mk::AmplitudeCode:
        StoreTest5Step(ch, ASet);
        break;
    default:
        break;
    }
}

void TDTVerifyPelkp::OnStatusData(TDataSetGeneric* ASet) {
    double v = 0;
    double status = 0;
    if (!Value(ASet, A_PCTD, v) || !Value(ASet, A_PaxStatus, status))
        return;
    if ((uint32_t(status) & StatusRecordingBit) == 0)
        return;
    const int a = RoundMarker(v);
    if (FInicode == mk::ContinuousCode && mk::ContinuousSteps.Contains(a) && IsCurrentChannel(ASet))
        StoreTest6Step(a, ASet);
}

void TDTVerifyPelkp::ClearChannelRecord(TDataSetGeneric* ASet) {
    if (!FChannelData)
        return;
    *FChannelData = TChannelData{};
    FChannelData->Filter4 = 1;
    FChannelData->CalFlt = 1;
    FChannelData->AllPassed = true;
    ReadChannel(ASet->Channel());
}

void TDTVerifyPelkp::ReadChannel(int Chan) {
    FChannelData = FTestData->ChannelData(Chan);
    if (!FChannelData)
        return;
    const auto* source = dynamic_cast<const TFileDataSource*>(DataSource());
    const TParAdmin* admin = source ? source->ParAdmin() : nullptr;
    const TAEChannel* ch = admin ? admin->FindLogAEChannel(uint32_t(Chan)) : nullptr;
    if (!ch)
        return;
    TChannelData& d = *FChannelData;
    d.ThrToNoiseRatio = ch->ThrToNoiseRatio();
    d.Channel = Chan;
    d.FWRev = QStringLiteral("R%1").arg(ch->RevText());
    d.HasSquarer = ch->HasSquarer();
    d.TR4M = ch->TRAvailable();
    d.DDT = ch->DurDisTime();
    d.RAT = ch->RearmTime();
    d.FixedThr = ch->Threshold();
    d.FilterHP1 = ch->FilterDescription(1);
    d.FilterHP2 = ch->FilterDescription(2);
    d.TEOn = admin->SquaredEnergy();
    d.HWChannel = ch->HWChannel();
    // The filter in use picks the test-4 block; a filter number other than 2
    // counts as filter 1, so that no board setting indexes past the two blocks.
    if (ch->IsPelk2())
        d.Filter4 = ch->PLK2DigFltID() == 5 ? 1 : 2;
    else
        d.Filter4 = ch->PLK1FilterNo() == 2 ? 2 : 1;
    d.PVolt = admin->CalAmplitude();
}

void TDTVerifyPelkp::AddTestHit(TTestData1& ATest, TDataSetGeneric* ASet) {
    double casc = 0;
    Value(ASet, A_CascHit, casc);
    ++ATest.SumHits;
    ATest.SumCascHits += RoundMarker(casc);
    ATest.Passed = trFailed;
}

void TDTVerifyPelkp::StoreTest3Step(int AMarker, TDataSetGeneric* ASet) {
    const int k = mk::DurationSteps.IndexOf(AMarker);
    if (k < 0)
        return;
    TChannelData& d = *FChannelData;
    d.T3Passed = trFailed;
    double v = 0;
    if (!d.TFlag && Value(ASet, A_ListFlags, v) && (RoundMarker(v) & ListFlagTimeout))
        d.TFlag = true;
    if (!d.TFlag) {
        Value(ASet, A_Dur, v);
        d.Dur[size_t(k)] = float(v);
        Value(ASet, A_Energy, v);
        d.E[size_t(k)] = float(v);
        Value(ASet, A_Counts, v);
        d.C[size_t(k)] = float(v);
        if (d.Dur[size_t(k)] == 0) {
            d.Freq = 0;
            return;
        }
        d.Freq = float(std::nearbyint(1000.0 * double(d.C[size_t(k)]) / double(d.Dur[size_t(k)])));
    }
    d.PCTD_3[size_t(k)] = float(AMarker);
}

void TDTVerifyPelkp::StoreTest4Step(int AMarker, TDataSetGeneric* ASet) {
    const int j = mk::FrequencySteps.IndexOf(AMarker);
    if (j < 0)
        return;
    TChannelData& d = *FChannelData;
    d.T4Passed = trPassed;
    d.Filters[size_t(d.Filter4 - 1)] = true;
    TTest4FilterData& block = d.Block(d.Filter4);
    double v = 0;
    Value(ASet, A_Rise, v);
    block.R4[size_t(j)] = float(v);
    Value(ASet, A_AmpdB, v);
    block.A4[size_t(j)] = float(v);
    d.PCTD_4[size_t(j)] = float(AMarker);
}

void TDTVerifyPelkp::StoreTest5Step(int AMarker, TDataSetGeneric* ASet) {
    const int k = mk::AmplitudeSteps.IndexOf(AMarker);
    if (k < 0)
        return;
    TChannelData& d = *FChannelData;
    d.T5Passed = trFailed;
    double amp = 0;
    if (Value(ASet, A_AmpdB, amp) && float(amp) > d.A5[size_t(k)]) {
        double energy = 0;
        Value(ASet, A_Energy, energy);
        d.A5[size_t(k)] = float(amp);
        d.E5[size_t(k)] = float(energy);
        d.PCTD_5[size_t(k)] = float(AMarker);
    }
}

void TDTVerifyPelkp::StoreTest6Step(int AMarker, TDataSetGeneric* ASet) {
    const int m = mk::ContinuousSteps.IndexOf(AMarker);
    if (m < 0)
        return;
    TChannelData& d = *FChannelData;
    d.T6Passed = trFailed;
    double v = 0;
    Value(ASet, A_RMSStat, v);
    d.RMSS[size_t(m)] = float(v);
    Value(ASet, A_Thr, v);
    d.Thr[size_t(m)] = float(v);
    d.PCTD_6[size_t(m)] = float(AMarker);
}

void TDTVerifyPelkp::StoreTest7(TDataSetGeneric* ASet) {
    double sender = 0;
    if (!Value(ASet, A_CalSender, sender) || RoundMarker(sender) == 0)
        return;
    ReadChannel(ASet->Channel());
    if (!FChannelData)
        return;
    double amp = 0;
    Value(ASet, A_AmpdB, amp);
    FChannelData->CalAmp = float(amp);
    FChannelData->T7Passed = trFailed;
    FChannelData->CalFlt = FChannelData->Filter4;
}

void TDTVerifyPelkp::EvaluateTests() {
    for (int i = 1; i <= MaxLogChannel; ++i) {
        TChannelData& d = *FTestData->ChannelData(i);
        if (d.Channel == i)
            EvaluateChannel(d);
    }
}

// --- evaluation --------------------------------------------------------------

void EvaluateTest12(TChannelData& D) {
    if (D.Test1.Passed != trNotTested && D.Test1.SumHits == 1 && D.Test1.SumCascHits == 3)
        D.Test1.Passed = trPassed;
    if (D.Test2.Passed != trNotTested && D.Test2.SumHits == 12 && D.Test2.SumCascHits == 12)
        D.Test2.Passed = trPassed;
}

void EvaluateTest3(TChannelData& D) {
    D.Dmin = 0;
    D.Dmaxa = 5;
    D.Emin = 0;
    D.Emaxa = 5;
    D.Cmin = 1;
    D.Cmaxa = 5;
    D.T3Gap = egNone;
    if (D.T3Passed == trNotTested)
        return;
    // Without a frequency there are no expected values: the test fails as
    // not evaluated.
    if (D.Freq == 0) {
        D.T3Gap = egNoFrequency;
        return;
    }
    D.OffD = D.OffC = D.OffE = 0;
    D.CorrFactor3 = 1;
    const float energyPerUs = D.TEOn ? 50.833f : 0.6508f;
    float w = 200;
    for (size_t k = 0; k < Test3Steps; ++k) {
        const double cycles =
            std::min(std::trunc(double(w) * double(D.Freq) / 1000.0) + 1.0, 50000.0);
        D.DX[k] = float(cycles * 1000.0 / double(D.Freq));
        D.CX[k] = float(cycles);
        D.EX[k] = D.DX[k] * energyPerUs;
        w *= 2.1147f;
    }
    D.OffD = D.Dur[0] - D.DX[0];
    D.OffC = D.C[0] - D.CX[0];
    const float slope = (D.E[8] - D.E[0]) / (D.EX[8] - D.EX[0]);
    D.CorrFactor3 = std::isfinite(slope) ? slope : 1.0f;
    D.OffE = D.E[0] - D.EX[0] * D.CorrFactor3;
    for (size_t k = 0; k < Test3Steps; ++k) {
        D.DXCor[k] = D.DX[k] + D.OffD;
        D.CXCor[k] = D.CX[k] + D.OffC;
        D.EXCor[k] = D.EX[k] * D.CorrFactor3 + D.OffE;
    }
    D.Dmaxd = CalcDeviationsFixedTol(D.Dur, D.DXCor, D.Dmin, TDeviationMode::Percent, D.Ddev);
    D.Emaxd = CalcDeviationsFixedTol(D.E, D.EXCor, D.Emin, TDeviationMode::Percent, D.Edev);
    D.Cmaxd = CalcDeviationsFixedTol(D.C, D.CXCor, D.Cmin, TDeviationMode::Percent, D.Cdev);
    if (std::fabs(D.Dmaxd) <= D.Dmaxa && std::fabs(D.Emaxd) <= D.Emaxa &&
        std::fabs(D.Cmaxd) <= D.Cmaxa)
        D.T3Passed = trPassed;
}

void EvaluateTest4(TChannelData& D, TFilter AFilter) {
    D.Filter4 = AFilter;
    TTest4FilterData& b = D.Block(AFilter);
    b.Pts = 0;
    D.Ptsmin = 5;
    D.Rmin = 2;
    D.RminFFact = 0;
    D.Rmaxa = 10;
    if (D.T4Passed == trNotTested)
        return;
    float m = 0;
    for (float a : b.A4)
        if (IsValidPoint(a) && a > m)
            m = a;
    if (m <= 0)
        return;
    const float r = LevelRatio(D.FixedThr, m);
    float f = 2000;
    for (size_t j = 0; j < Test4Steps; ++j) {
        b.RX[j] = (19000.0f / f) * (1.0f - r);
        b.FX[j] = f;
        b.RMinArray[j] = f * D.RminFFact + D.Rmin;
        if (!(b.A4[j] >= m - 1))
            b.R4[j] = InvalidPoint;
        if (b.A4[j] >= 50)
            ++b.Pts;
        else
            b.A4[j] = InvalidPoint;
        f *= 0.9f;
    }
    FindEdges(b.A4, b.FX, m - 3.0f, b.F3dBLow, b.F3dBHigh);
    b.R4maxd = CalcDeviationsFixedTol(b.R4, b.RX, D.Rmin, TDeviationMode::Percent, b.R4dev);
    if (D.HasFilter(AFilter) && (std::fabs(b.R4maxd) > D.Rmaxa || b.Pts < D.Ptsmin))
        D.T4Passed = trFailed;
}

void EvaluateTest5(TChannelData& D) {
    D.A5min = 3;
    D.A5maxa = 1;
    D.E5min = D.TEOn ? 2 : 1;
    // A narrow filter 1 (its upper -3 dB edge from test 4) allows a larger
    // energy deviation; the limit follows test 4 alone, so it stands also when
    // the test cannot be evaluated.
    const bool below80 = D.T4Passed != trNotTested && D.Block(1).F3dBHigh < 80;
    const bool below50 = below80 && D.Block(1).F3dBHigh < 50;
    D.E5maxa = below50 ? 10 : below80 ? 7 : 5;
    D.T5Gap = egNone;
    if (D.T3Passed == trNotTested)
        D.T5Passed = trNotTested;
    if (D.T5Passed == trNotTested)
        return;
    if (D.Freq == 0) {
        D.T5Gap = egNoFrequency;
        return;
    }
    const float k0 = ExpectedEnergyFactor(D.TEOn, D.Freq);
    float smallest = 100;
    float largest = 0;
    bool qualified = false;
    for (size_t k = 0; k < Test5Steps; ++k) {
        const float level = 30.0f + 2.0f * float(k);
        D.A5X[k] = level;
        float g = std::pow(10.0f, (level - 120.0f) / 20.0f);
        if (D.TEOn)
            g *= g;
        const float r = LevelRatio(D.FixedThr, level);
        const float expected = (1.0f - r * r / 2.0f) * k0 * g;
        D.E5X[k] = std::isfinite(expected) ? expected : InvalidPoint;
        if (D.A5[k] == 0 || level < D.FixedThr) {
            D.A5[k] = InvalidPoint;
            D.E5[k] = InvalidPoint;
        } else if (D.A5[k] < 37) {
            D.E5[k] = InvalidPoint;
        }
        if (IsValidPoint(D.E5[k]) && D.E5[k] >= 50 && IsValidPoint(D.E5X[k]) && D.E5X[k] != 0) {
            const float factor = 1.0f + ExcessOverTolerance(D.E5min, D.E5[k] - D.E5X[k]) / D.E5X[k];
            smallest = std::min(smallest, factor);
            largest = std::max(largest, factor);
            qualified = true;
        }
    }
    D.CorrFactor5 = qualified ? (smallest + largest) / 2.0f : 50.0f;
    D.CorrFactor5dB = 10.0f * std::log10(D.CorrFactor5) * (D.TEOn ? 1.0f : 2.0f);
    for (size_t k = 0; k < Test5Steps; ++k) {
        D.E5XCor[k] = D.E5X[k] * D.CorrFactor5;
        D.A5XCor[k] = D.A5X[k] + D.CorrFactor5dB;
        if (IsValidPoint(D.A5[k]) && D.A5[k] < 29.5f && D.A5XCor[k] < 29.0f)
            D.A5[k] = InvalidPoint;
    }
    D.A5maxd = CalcDeviationsFixedTol(D.A5, D.A5XCor, D.A5min, TDeviationMode::dB, D.A5dev);
    D.E5maxd = CalcDeviationsFixedTol(D.E5, D.E5XCor, D.E5min, TDeviationMode::Percent, D.E5dev);
    float c = 0;
    if (D.Freq > 1200)
        c = -1.3f + (-1.9f * (D.Freq - 1200.0f)) / 800.0f;
    else if (D.Freq > 200)
        c = -1.3f * (D.Freq - 200.0f) / 1000.0f;
    D.CorrFactorMin = c - 0.5f;
    D.CorrFactorMax = c + 0.5f;
    // The band widens by 0.5 dB on each side below 80 kHz and once more below 50 kHz.
    for (const bool below : {below80, below50})
        if (below) {
            D.CorrFactorMin -= 0.5f;
            D.CorrFactorMax += 0.5f;
        }
    if (std::fabs(D.A5maxd) <= D.A5maxa && std::fabs(D.E5maxd) <= D.E5maxa &&
        D.CorrFactorMin <= D.CorrFactor5dB && D.CorrFactor5dB <= D.CorrFactorMax)
        D.T5Passed = trPassed;
}

void EvaluateTest6(TChannelData& D) {
    D.Thrmin = 1;
    D.Thrmaxa = 1;
    D.RMSSmin = D.TEOn ? 3 : 1;
    D.RMSSmaxa = 5;
    D.T6Gap = egNone;
    if (D.T3Passed == trNotTested || D.T5Passed == trNotTested)
        D.T6Passed = trNotTested;
    if (D.T6Passed == trNotTested)
        return;
    // The expected values follow test 5's correction factor and the channel's
    // threshold-to-noise ratio: without either the test fails as not evaluated.
    if (D.CorrFactor5 == 0) {
        D.T6Gap = D.T5Gap != egNone ? D.T5Gap : egNoCorrectionFactor;
        return;
    }
    if (D.ThrToNoiseRatio == 0) {
        D.T6Gap = egNoThrToNoiseRatio;
        return;
    }
    D.RMSSX[0] = D.RMSSXCor[0] = 1;
    D.ThrX[0] = D.ThrXCor[0] = 28.8f;
    const float q = D.TEOn ? std::sqrt(D.CorrFactor5) : D.CorrFactor5;
    float c = 352.5f;
    for (size_t m = 1; m < Test6Steps; ++m) {
        D.RMSSX[m] = c;
        D.RMSSXCor[m] = c * q;
        D.ThrX[m] = 20.0f * std::log10(c * D.ThrToNoiseRatio);
        D.ThrXCor[m] = D.ThrX[m] + 20.0f * std::log10(q);
        if (!D.TEOn) {
            D.ThrX[m] -= 0.8f;
            D.ThrXCor[m] -= 0.8f;
        }
        c *= 4;
    }
    D.RMSSmaxd =
        CalcDeviationsFixedTol(D.RMSS, D.RMSSXCor, D.RMSSmin, TDeviationMode::Percent, D.RMSSdev);
    D.Thrmaxd = CalcDeviationsFixedTol(D.Thr, D.ThrXCor, D.Thrmin, TDeviationMode::dB, D.Thrdev);
    if (std::fabs(D.RMSSmaxd) < D.RMSSmaxa && std::fabs(D.Thrmaxd) < D.Thrmaxa)
        D.T6Passed = trPassed;
}

void EvaluateTest7(TChannelData& D) {
    if (D.T7Passed == trFailed && D.CalAmp >= 55)
        D.T7Passed = trPassed;
}

void EvaluateChannel(TChannelData& D) {
    D.Evaluated = true;
    EvaluateTest12(D);
    EvaluateTest3(D);
    EvaluateTest4(D, 1);
    EvaluateTest4(D, 2);
    EvaluateTest5(D);
    EvaluateTest6(D);
    EvaluateTest7(D);
    D.AllPassed = D.Test1.Passed == trPassed && D.Test2.Passed == trPassed &&
                  D.T3Passed == trPassed && D.T4Passed == trPassed && D.T5Passed == trPassed &&
                  D.T6Passed == trPassed && D.T7Passed == trPassed;
}

} // namespace korvex
