#pragma once

// One holder's claim on a data set: the handle counts itself as a holder when it is
// made (AllocateDataSet) and gives the set back when it is destroyed, reset or
// assigned (DeAllocateDataSet), so that a control that keeps sets for repainting can
// neither leak one nor give one back twice. It moves, it does not copy.
//
// The handle refers to the analysis info the set came from. A holder therefore gives
// its handles back in BeforeBasicDataChange (the tree calls it while the source
// still exists) and when its source resets; a set that a Reset has already taken
// back is not given back again.

#include "lib/dataflow/sets/analysis_info.h"
#include "lib/dataflow/sets/data_set_generic.h"

#include <utility>

namespace korvex {

class TDataSetHandle {
public:
    TDataSetHandle() = default;
    // Holds ASet (nothing for nullptr).
    TDataSetHandle(TAnalysisInfo& AInfo, TDataSetGeneric* ASet)
        : FInfo(ASet ? &AInfo : nullptr), FSet(ASet) {
        if (FSet)
            FInfo->AllocateDataSet(FSet);
    }
    ~TDataSetHandle() { Reset(); }

    TDataSetHandle(const TDataSetHandle&) = delete;
    TDataSetHandle& operator=(const TDataSetHandle&) = delete;
    TDataSetHandle(TDataSetHandle&& AOther) noexcept
        : FInfo(std::exchange(AOther.FInfo, nullptr)), FSet(std::exchange(AOther.FSet, nullptr)) {}
    TDataSetHandle& operator=(TDataSetHandle&& AOther) noexcept {
        if (this != &AOther) {
            Reset();
            FInfo = std::exchange(AOther.FInfo, nullptr);
            FSet = std::exchange(AOther.FSet, nullptr);
        }
        return *this;
    }

    // Gives the set back now; the handle is empty afterwards.
    void Reset() {
        if (!FSet)
            return;
        TDataSetGeneric* set = std::exchange(FSet, nullptr);
        std::exchange(FInfo, nullptr)->DeAllocateDataSet(set);
    }

    TDataSetGeneric* Get() const { return FSet; }
    TDataSetGeneric* operator->() const { return FSet; }
    TDataSetGeneric& operator*() const { return *FSet; }
    explicit operator bool() const { return FSet != nullptr; }

private:
    TAnalysisInfo* FInfo = nullptr; // not owned: the info of the set's source
    TDataSetGeneric* FSet = nullptr;
};

} // namespace korvex
