#pragma once

// The data control of a channel verification. It hangs under the PRI data source,
// reads the counter marker PCTD of every hit and status set and stores, per logical
// AE channel 1..255, the measurements of channel tests 1 to 7; EvaluateTests then
// computes expected values, deviations and the verdicts.
//
// The markers are decoded through the marker table of the stimulator
// (apps/stimulator/marker_table.h). A step value outside the run of its test is
// ignored, so that no recorded marker can reach past the arrays of a record.

#include "apps/stimulator/marker_table.h"
#include "apps/verification/analysis/verify_types.h"
#include "lib/dataflow/tree/data_control.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace korvex {

// The channel board's filter number (1 or 2); not the filter class of the processing.
using TFilter = int;
inline constexpr int FilterCount = 2;

struct TTestData1 {
    int32_t SumHits = 0;
    int32_t SumCascHits = 0;
    TTestResult Passed = trNotTested;
};

// Steps of tests 3 to 6, as the marker table has them.
inline constexpr int Test3Steps = markers::DurationSteps.Count;
inline constexpr int Test4Steps = markers::FrequencySteps.Count;
inline constexpr int Test5Steps = markers::AmplitudeSteps.Count;
inline constexpr int Test6Steps = markers::ContinuousSteps.Count;

template <int N> using TSingles = std::array<float, N>;

// The test-4 results of one filter. The expected rise times, step frequencies and
// tolerances are kept with each filter's block, so that the deviations of filter 1
// stay beside the expectations they were computed from after filter 2 is evaluated.
struct TTest4FilterData {
    int32_t Pts = 0;                  // points of at least 50 dB
    TSingles<Test4Steps> R4{};        // measured rise time (us)
    TSingles<Test4Steps> R4dev{};     // deviation (%)
    TSingles<Test4Steps> A4{};        // measured amplitude (dB)
    float R4maxd = 0;                 // largest deviation
    float F3dBLow = 0;                // lower -3 dB edge (kHz), 0 when not found
    float F3dBHigh = 0;               // upper -3 dB edge (kHz), 0 when not found
    TSingles<Test4Steps> RX{};        // expected rise time (us)
    TSingles<Test4Steps> FX{};        // step frequency (kHz)
    TSingles<Test4Steps> RMinArray{}; // per-step rise tolerance
};

struct TChannelData {
    QString PelkPIdNo, HWRev, FWRev, SyId;
    QString FilterHP1, FilterHP2, FilterTP;
    int32_t Channel = 0; // 0 while the record is unused
    uint16_t HWChannel = 0;
    bool HasSquarer = false;
    bool TR4M = false;
    bool TEOn = false;
    float DDT = 0, RAT = 0, FixedThr = 0;
    TTestData1 Test1, Test2;
    bool TFlag = false;
    float OffD = 0, OffC = 0, OffE = 0;
    float CorrFactor3 = 0;
    TSingles<Test3Steps> Dur{}, DX{}, DXCor{}, Ddev{};
    TSingles<Test3Steps> E{}, EX{}, EXCor{}, Edev{};
    TSingles<Test3Steps> C{}, CX{}, CXCor{}, Cdev{};
    TSingles<Test3Steps> PCTD_3{};
    float Freq = 0;
    float Dmaxd = 0, Dmaxa = 0, Dmin = 0;
    float Emaxd = 0, Emaxa = 0, Emin = 0;
    float Cmaxd = 0, Cmaxa = 0, Cmin = 0;
    TTestResult T3Passed = trNotTested;
    TEvaluationGap T3Gap = egNone;
    TFilter Filter4 = 1;
    std::array<bool, FilterCount> Filters{}; // filters with stored test-4 steps
    std::array<TTest4FilterData, FilterCount> FilterData{};
    TSingles<Test4Steps> PCTD_4{};
    int32_t Ptsmin = 0;
    float Rmaxa = 0, Rmin = 0, RminFFact = 0;
    TTestResult T4Passed = trNotTested;
    TSingles<Test5Steps> A5{}, A5XCor{}, A5X{}, A5dev{};
    TSingles<Test5Steps> E5{}, E5X{}, E5XCor{}, E5dev{};
    TSingles<Test5Steps> PCTD_5{};
    float CorrFactor5 = 0, CorrFactor5dB = 0;
    float CorrFactorMin = 0, CorrFactorMax = 0;
    float A5maxd = 0, A5maxa = 0, A5min = 0;
    float E5maxd = 0, E5maxa = 0, E5min = 0;
    TTestResult T5Passed = trNotTested;
    TEvaluationGap T5Gap = egNone;
    float ThrToNoiseRatio = 0;
    TSingles<Test6Steps> RMSS{}, RMSSX{}, RMSSXCor{}, RMSSdev{};
    TSingles<Test6Steps> Thr{}, ThrX{}, ThrXCor{}, Thrdev{};
    TSingles<Test6Steps> PCTD_6{};
    float RMSSmaxd = 0, RMSSmaxa = 0, RMSSmin = 0;
    float Thrmaxd = 0, Thrmaxa = 0, Thrmin = 0;
    TTestResult T6Passed = trNotTested;
    TEvaluationGap T6Gap = egNone;
    float CalAmp = 0;
    TFilter CalFlt = 1;
    float PVolt = 0;
    float PVMax = 0;
    TTestResult T7Passed = trNotTested;
    bool AllPassed = false;
    bool Evaluated = false; // EvaluateChannel has set the limits and the verdicts

    TTest4FilterData& Block(TFilter AFilter) { return FilterData[size_t(AFilter - 1)]; }
    const TTest4FilterData& Block(TFilter AFilter) const { return FilterData[size_t(AFilter - 1)]; }
    bool HasFilter(TFilter AFilter) const { return Filters[size_t(AFilter - 1)]; }
    // The test was run and its expected values and deviations were computed.
    bool T3Evaluated() const { return T3Passed != trNotTested && T3Gap == egNone; }
    bool T5Evaluated() const { return T5Passed != trNotTested && T5Gap == egNone; }
    bool T6Evaluated() const { return T6Passed != trNotTested && T6Gap == egNone; }
};

inline constexpr int MaxLogChannel = 255;

struct TTestData {
    uint16_t Version = 0; // stimulator version: high byte and low byte from the markers
    std::array<TChannelData, MaxLogChannel> Channels{};

    // The record of a logical channel 1..255; nullptr outside.
    TChannelData* ChannelData(int AChannel) {
        return AChannel >= 1 && AChannel <= MaxLogChannel ? &Channels[size_t(AChannel - 1)]
                                                          : nullptr;
    }
    const TChannelData* ChannelData(int AChannel) const {
        return const_cast<TTestData*>(this)->ChannelData(AChannel);
    }
};

class TDTVerifyPelkp : public TDataControl {
public:
    TDTVerifyPelkp();
    ~TDTVerifyPelkp() override;

    TSetKindMask RequiredSetKinds() const override;
    bool Reset() override;
    void OnHitData(TDataSetGeneric* ASet) override;
    void OnStatusData(TDataSetGeneric* ASet) override;
    QString ClassName() const override { return QStringLiteral("TDTVerifyPelkp"); }

    // Makes the record of Chan current and fills its identity from the data
    // source's current parameter set. A channel outside 1..255 makes no record
    // current.
    void ReadChannel(int Chan);
    // Evaluates every used record (after the run).
    void EvaluateTests();

    const TTestData& TestData() const { return *FTestData; }
    // The report fills the identity texts from the configuration.
    TTestData& TestData() { return *FTestData; }
    int Inicode() const { return FInicode; }

private:
    bool Value(TDataSetGeneric* ASet, TAttributeID AAttr, double& AValue) const;
    void ClearChannelRecord(TDataSetGeneric* ASet);
    bool IsCurrentChannel(const TDataSetGeneric* ASet) const;
    void AddTestHit(TTestData1& ATest, TDataSetGeneric* ASet);
    void StoreTest3Step(int AMarker, TDataSetGeneric* ASet);
    void StoreTest4Step(int AMarker, TDataSetGeneric* ASet);
    void StoreTest5Step(int AMarker, TDataSetGeneric* ASet);
    void StoreTest6Step(int AMarker, TDataSetGeneric* ASet);
    void StoreTest7(TDataSetGeneric* ASet);

    std::unique_ptr<TTestData> FTestData; // about 1 MB: on the heap
    TChannelData* FChannelData = nullptr; // the current record, or none
    int FInicode = 0;                     // the current test code 1..49
};

// The evaluations of one record, in the order EvaluateTests runs them.
void EvaluateTest12(TChannelData& D);
void EvaluateTest3(TChannelData& D);
void EvaluateTest4(TChannelData& D, TFilter AFilter);
void EvaluateTest5(TChannelData& D);
void EvaluateTest6(TChannelData& D);
void EvaluateTest7(TChannelData& D);
void EvaluateChannel(TChannelData& D);

} // namespace korvex
