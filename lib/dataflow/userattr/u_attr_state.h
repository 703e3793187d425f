#pragma once

// A state-range user attribute: the stage (1..n, 0 for none) of the first of n
// value ranges that holds its variable, with the number of sets per stage.

#include "lib/dataflow/userattr/user_attribute.h"

#include <span>

namespace korvex {

class TUAttrState : public TUserAttribute {
public:
    // One variable AttrID and two limits per stage taken from Limits in order
    // (limits missing at the end are 0). Make it with Create<TUAttrState>(...).
    TUAttrState(TAttributeID AttrID, std::span<const float> Limits, int StageCount);

    std::unique_ptr<TUserAttribute> NewOfSameClass(TUserAttrType AAttrType) const override;
    bool IsStateRange() const override { return true; }
    void Reset(IAttributeSource* ADataControl) override;

    int StageCount() const { return FNumArgs / 2; }
    // The sets placed in stage Stage (1-based); 0 outside.
    int HitsPerStage(int Stage) const;
};

} // namespace korvex
