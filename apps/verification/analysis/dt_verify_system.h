#pragma once

// The data control of a system verification. It hangs under the PRI data source
// and evaluates five system tests from the stimulator's system steps: tests 1 to
// 3 the pulser amplitudes seen on the reference channel, test 4 the four
// status-flag inputs, test 5 the DC accuracy and spread of every parametric
// input over 21 DC levels. A version message of the stimulator restarts the
// record, so a file with several system runs is evaluated from the last one.

#include "apps/stimulator/marker_table.h"
#include "apps/verification/analysis/verify_types.h"
#include "lib/dataflow/tree/data_control.h"

#include <QString>

#include <array>
#include <cstdint>

namespace korvex {

class TAEChannel;
class TParAdmin;

// Steps of the system tests, as the marker table has them.
inline constexpr int PulserStepCount = markers::PulserSteps.Count;
inline constexpr int FlagStepCount = markers::FlagSteps.Count;
inline constexpr int DCStepCount = markers::DCSteps.Count;
inline constexpr int MaxPaxInputs = 8;

struct TPulserStep {
    float PCTD = 0;
    float Amp = 0;
    float AmpMin = 0, AmpMax = 0;
    TTestResult Result = trNotTested;
};

struct TFlagStep {
    int32_t PCTD = 0;
    uint16_t Status = 0;   // status flags of the parametric set
    uint16_t Expected = 0; // expected value of bits 8..11
    bool Failed = false;
};

struct TInputRecord {
    using TSteps = std::array<float, DCStepCount>;
    TSteps Mean{}, PD{}, PP{}, Sum{}, Min{}, Max{};
    std::array<int32_t, DCStepCount> Count{};
    float PDMax = 0, PPMax = 0;
    bool Failed = false;
    // The DC steps of the sequence without a reading of this input (set by
    // the evaluation): an input is signed off over all 21 levels or fails.
    std::array<bool, DCStepCount> Missing{};
};

struct TSystemTestData {
    QString SyId, Model, RefPlkId;
    int32_t PAXCount = 0;    // inputs evaluated: PAAvailable, at most 8
    int32_t PAAvailable = 0; // inputs of the file's parameter set
    int32_t RefChannel = 0;
    uint16_t Version = 0;
    uint16_t HWChannel = 0;
    std::array<TPulserStep, PulserStepCount> Test13{};
    std::array<TFlagStep, FlagStepCount> Test4{};
    std::array<TInputRecord, MaxPaxInputs> Test5{};
    std::array<float, DCStepCount> PCTD_S{};
    std::array<float, DCStepCount> DCX{};
    float PDMaxA = 0, PPMaxA = 0;
    TTestResult T4passed = trNotTested;
    TTestResult T5passed = trNotTested;
};

class TDTVerifySystem : public TDataControl {
public:
    explicit TDTVerifySystem(int ARefChannel);

    TSetKindMask RequiredSetKinds() const override;
    bool Reset() override;
    void OnHitData(TDataSetGeneric* ASet) override;
    void OnParametricData(TDataSetGeneric* ASet) override;
    QString ClassName() const override { return QStringLiteral("TDTVerifySystem"); }

    // Tests 1-3, 4 and 5 in this order (after the run).
    void EvaluateTests();

    const TSystemTestData& SystemTestData() const { return FSystemTestData; }
    // The report fills the identity texts from the configuration.
    TSystemTestData& SystemTestData() { return FSystemTestData; }

private:
    bool Value(TDataSetGeneric* ASet, TAttributeID AAttr, double& AValue) const;
    void FindRefChannel();
    void StoreTest13(int AMarker, TDataSetGeneric* ASet);
    void StoreTest4Step(int AMarker, uint16_t AStatus);
    void StoreTest5Step(int AMarker, TDataSetGeneric* ASet);
    void ClearResults();

    TSystemTestData FSystemTestData;
    const TParAdmin* FParAdmin = nullptr;   // of the data source, not owned
    const TAEChannel* FAEChannel = nullptr; // the reference channel, looked up lazily
    int LastPCTD = 0;                       // marker of the previous set
};

void EvaluateSystemTests13(TSystemTestData& D);
void EvaluateSystemTest4(TSystemTestData& D);
void EvaluateSystemTest5(TSystemTestData& D);

} // namespace korvex
