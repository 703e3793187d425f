#include "apps/verification/analysis/dt_verify_system.h"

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

// A flag step that was never recorded keeps this status.
constexpr uint16_t UnrecordedStatus = 0xFFFF;

} // namespace

TDTVerifySystem::TDTVerifySystem(int ARefChannel) {
    AddAttribute(A_PCTD);
    AddAttribute(A_AmpdB);
    FSystemTestData.RefChannel = ARefChannel;
}

TSetKindMask TDTVerifySystem::RequiredSetKinds() const {
    return skmHit | skmParametric;
}

bool TDTVerifySystem::Reset() {
    const bool result = TDataControl::Reset();
    const auto* source = dynamic_cast<const TFileDataSource*>(DataSource());
    FParAdmin = source ? source->ParAdmin() : nullptr;
    FAEChannel = nullptr;
    LastPCTD = 0;
    ClearResults();
    return result;
}

bool TDTVerifySystem::Value(TDataSetGeneric* ASet, TAttributeID AAttr, double& AValue) const {
    AValue = 0;
    return BasicData() && BasicData()->GetDSetValue(ASet, AAttr, AValue);
}

void TDTVerifySystem::FindRefChannel() {
    if (FAEChannel || !FParAdmin)
        return;
    FAEChannel = FParAdmin->FindLogAEChannel(uint32_t(std::max(0, FSystemTestData.RefChannel)));
    if (FAEChannel)
        FSystemTestData.HWChannel = FAEChannel->HWChannel();
}

void TDTVerifySystem::OnHitData(TDataSetGeneric* ASet) {
    double v = 0;
    if (!Value(ASet, A_PCTD, v))
        return;
    FindRefChannel();
    const int a = RoundMarker(v);
    if (mk::PulserSteps.Contains(a))
        StoreTest13(a, ASet);
    LastPCTD = a;
}

void TDTVerifySystem::StoreTest13(int AMarker, TDataSetGeneric* ASet) {
    double amp = 0;
    if (ASet->Channel() != FSystemTestData.RefChannel || !Value(ASet, A_AmpdB, amp))
        return;
    TPulserStep& step = FSystemTestData.Test13[size_t(mk::PulserSteps.IndexOf(AMarker))];
    step.Amp = float(amp);
    step.PCTD = float(AMarker);
    step.Result = trFailed;
}

void TDTVerifySystem::OnParametricData(TDataSetGeneric* ASet) {
    double status = 0;
    if (!Value(ASet, A_PaxStatus, status) || (uint32_t(status) & StatusRecordingBit) == 0)
        return;
    FindRefChannel();
    double value = 0;
    if (!Value(ASet, A_PCTD, value))
        return;
    const int v = RoundMarker(value);
    if (LastPCTD == mk::VersionHigh || LastPCTD == mk::VersionLow) {
        // A new version message starts a new record.
        if (LastPCTD == mk::VersionHigh && v >= mk::FirstStepValue)
            ClearResults();
        StoreStimulatorVersion(LastPCTD, v, FSystemTestData.Version);
    } else if (mk::FlagSteps.Contains(v)) {
        StoreTest4Step(v, uint16_t(status));
    } else if (mk::DCSteps.Contains(v)) {
        StoreTest5Step(v, ASet);
    }
    LastPCTD = v;
}

void TDTVerifySystem::StoreTest4Step(int AMarker, uint16_t AStatus) {
    FSystemTestData.T4passed = trFailed;
    TFlagStep& step = FSystemTestData.Test4[size_t(mk::FlagSteps.IndexOf(AMarker))];
    step.PCTD = AMarker;
    step.Status = AStatus;
}

void TDTVerifySystem::StoreTest5Step(int AMarker, TDataSetGeneric* ASet) {
    TSystemTestData& d = FSystemTestData;
    d.T5passed = trFailed;
    const size_t k = size_t(mk::DCSteps.IndexOf(AMarker));
    d.PCTD_S[k] = float(AMarker);
    for (int j = 0; j < d.PAXCount; ++j) {
        double x = 0;
        if (!Value(ASet, TAttributeID(A_Param0 + j), x))
            continue;
        TInputRecord& in = d.Test5[size_t(j)];
        in.Sum[k] += float(x);
        ++in.Count[k];
        in.Mean[k] = in.Sum[k] / float(in.Count[k]);
        in.Max[k] = std::max(in.Max[k], float(x));
        in.Min[k] = std::min(in.Min[k], float(x));
    }
}

void TDTVerifySystem::ClearResults() {
    TSystemTestData& d = FSystemTestData;
    FAEChannel = nullptr;
    // A new record keeps nothing of a discarded run: a step that the new run
    // does not play shows no value of the old one.
    for (TPulserStep& s : d.Test13)
        s = TPulserStep{};
    d.T4passed = trNotTested;
    d.T5passed = trNotTested;
    d.PAAvailable = FParAdmin ? FParAdmin->CountPaxAvailable(0) : 0;
    d.PAXCount = std::min(d.PAAvailable, MaxPaxInputs);
    for (TFlagStep& s : d.Test4)
        s = TFlagStep{0, UnrecordedStatus, 0, false};
    d.PCTD_S.fill(0);
    d.DCX.fill(InvalidPoint);
    for (TInputRecord& in : d.Test5) {
        in.PDMax = 0;
        in.PPMax = 0;
        in.Failed = false;
        in.Missing.fill(false);
        in.Count.fill(0);
        in.Sum.fill(0);
        in.Min.fill(100000);
        in.Max.fill(-100000);
        in.Mean.fill(InvalidPoint);
        in.PD.fill(InvalidPoint);
        in.PP.fill(InvalidPoint);
    }
}

void TDTVerifySystem::EvaluateTests() {
    EvaluateSystemTests13(FSystemTestData);
    EvaluateSystemTest4(FSystemTestData);
    EvaluateSystemTest5(FSystemTestData);
}

void EvaluateSystemTests13(TSystemTestData& D) {
    constexpr float windows[PulserStepCount][2] = {{96.0f, 99.9f}, {41.0f, 50.0f}, {89.0f, 94.0f}};
    for (size_t i = 0; i < PulserStepCount; ++i) {
        TPulserStep& s = D.Test13[i];
        s.AmpMin = windows[i][0];
        s.AmpMax = windows[i][1];
        if (s.Result != trNotTested)
            s.Result = s.AmpMin <= s.Amp && s.Amp <= s.AmpMax ? trPassed : trFailed;
    }
}

void EvaluateSystemTest4(TSystemTestData& D) {
    if (D.T4passed == trNotTested)
        return;
    // No flag, SP0, SP1, Warning, Alarm.
    constexpr uint16_t expected[FlagStepCount] = {0, 1, 2, 4, 8};
    D.T4passed = trPassed;
    for (size_t i = 0; i < FlagStepCount; ++i) {
        TFlagStep& s = D.Test4[i];
        s.Expected = expected[i];
        s.Failed = ((s.Status >> 8) & 0x0F) != s.Expected;
        if (s.Failed)
            D.T4passed = trFailed;
    }
}

void EvaluateSystemTest5(TSystemTestData& D) {
    if (D.T5passed == trNotTested)
        return;
    // Steps recorded without a reading of any input measured nothing: the
    // test was not run.
    const auto evaluated = D.Test5.begin() + std::clamp(D.PAXCount, 0, MaxPaxInputs);
    const bool anyReading = std::any_of(D.Test5.begin(), evaluated, [](const TInputRecord& in) {
        return std::any_of(in.Count.begin(), in.Count.end(), [](int32_t c) { return c > 0; });
    });
    if (!anyReading) {
        D.T5passed = trNotTested;
        return;
    }
    D.T5passed = trPassed;
    D.PDMaxA = 25;
    D.PPMaxA = 5;
    for (TInputRecord& in : D.Test5) {
        in.PDMax = 0;
        in.PPMax = 0;
        in.Failed = false;
        in.Missing.fill(false);
    }
    for (size_t k = 0; k < DCStepCount; ++k) {
        D.DCX[k] = 1000.0f * float(k) - 10000.0f;
        for (int j = 0; j < D.PAXCount; ++j) {
            TInputRecord& in = D.Test5[size_t(j)];
            // A level of the sequence that was never read (the operator broke
            // off, or the step was recorded with recording off) is not
            // verified: the input fails, and the step is named.
            if (in.Count[k] == 0 || !IsValidPoint(in.Mean[k])) {
                in.Missing[k] = true;
                in.Failed = true;
                D.T5passed = trFailed;
                continue;
            }
            in.PD[k] = in.Mean[k] - D.DCX[k];
            in.PP[k] = in.Max[k] - in.Min[k];
            if (std::fabs(in.PD[k]) > std::fabs(in.PDMax))
                in.PDMax = in.PD[k];
            if (std::fabs(in.PP[k]) > std::fabs(in.PPMax))
                in.PPMax = in.PP[k];
            if (std::fabs(in.PDMax) > D.PDMaxA || std::fabs(in.PPMax) > D.PPMaxA) {
                in.Failed = true;
                D.T5passed = trFailed;
            }
        }
    }
}

} // namespace korvex
