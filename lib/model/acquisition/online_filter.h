#pragma once

// The online hit filter of an acquisition parameter set: an enable flag and four
// range conditions (amplitude, duration, energy, counts), stored as the block
// "TOnlineFilter" (64-byte header and four 32-byte condition records).

#include "lib/model/acquisition/hit_set_condition.h"

#include <array>
#include <memory>

namespace korvex {

class TOnlineFilter {
public:
    static constexpr int HeaderSize = 64;
    static constexpr uint16_t Version = 256;
    static constexpr int ConditionCount = 4;

    // Four conditions with the default ranges, not enabled.
    explicit TOnlineFilter(TBasicParAdmin* AParAdmin);
    TOnlineFilter(const TOnlineFilter&) = delete;
    TOnlineFilter& operator=(const TOnlineFilter&) = delete;

    // Not enabled, default ranges: amplitude 0..100 dB, duration 0..999999 µs,
    // energy 0..1e20, counts 0..1000000.
    void Clear();
    void Assign(const TOnlineFilter& Source);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue) { FEnabled = AValue; }
    int Count() const { return ConditionCount; }
    THitSetCondition& AmplitudeCondition() { return *FAmplitudeCondition; }
    THitSetCondition& DurationCondition() { return *FDurationCondition; }
    THitSetCondition& EnergyCondition() { return *FEnergyCondition; }
    THitSetCondition& CountsCondition() { return *FCountsCondition; }
    // 0-based in the order amplitude, duration, energy, counts; nullptr outside 0..3.
    THitSetCondition* Condition(int AIndex) const {
        return (AIndex >= 0 && AIndex < ConditionCount) ? FConditionList[size_t(AIndex)] : nullptr;
    }

    // True when not enabled; else when every condition passes.
    bool Pass(TRawDataSet ADataSet) const;
    // Computes the code limits; the filter stays enabled only when every
    // condition is then valid.
    void UpdateCompareValues();

    int TotalSize() const { return HeaderSize + THitSetCondition::RecordSize * ConditionCount; }
    bool Load(TFile& AFile);
    bool Save(TFile& AFile) const;

    void SetParAdmin(TBasicParAdmin* AValue);

private:
    bool FEnabled = false;
    std::unique_ptr<THitSetCondition> FAmplitudeCondition;
    std::unique_ptr<THitSetCondition> FDurationCondition;
    std::unique_ptr<THitSetCondition> FEnergyCondition;
    std::unique_ptr<THitSetCondition> FCountsCondition;
    TBasicParAdmin* FParAdmin; // not owned
    std::array<THitSetCondition*, ConditionCount> FConditionList;
};

} // namespace korvex
