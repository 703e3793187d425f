#pragma once

// Range evaluators of user attributes: 1 when the value lies in a closed range, and
// the stage (1..n, 0 for none) of the first of several ranges that holds it.

#include "lib/dataflow/userattr/evaluator.h"

#include <memory>
#include <span>
#include <vector>

namespace korvex {

class TEvalInRange : public TEvalSingleVar {
public:
    TEvalInRange(const TUserAttribute* AOwner, TAttributeID AAttrID, float AMin, float AMax)
        : TEvalSingleVar(AOwner, AAttrID), FMin(AMin), FMax(AMax) {}
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;

    float Min() const { return FMin; }
    float Max() const { return FMax; }

protected:
    float FMin;
    float FMax;
};

class TEvalStageOfRange : public TEvalSingleVar {
public:
    // Stage i (from 1) has the limits Limits[2i-1] and Limits[2i] (1-based);
    // limits missing at the end count as 0.
    TEvalStageOfRange(const TUserAttribute* AOwner, TAttributeID AAttrID, std::span<const float> Limits,
                      int StageCount);
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;

    int StageCount() const { return int(FInRanges.size()); }
    // The range evaluator of stage AStage (1-based), nullptr outside.
    const TEvalInRange* Stage(int AStage) const;

protected:
    std::vector<std::unique_ptr<TEvalInRange>> FInRanges;
};

} // namespace korvex
