#include "lib/dataflow/userattr/u_attr_state.h"

#include "lib/dataflow/userattr/eval_ranges.h"

namespace korvex {

TUAttrState::TUAttrState(TAttributeID AttrID, std::span<const float> Limits, int StageCount)
    : TUserAttribute(uatNone) {
    const int stages = StageCount > 0 ? StageCount : 0;
    ResizeVarsArgs(1, 2 * stages);
    FVars[0] = AttrID;
    for (size_t i = 0; i < FArgs.size() && i < Limits.size(); ++i)
        FArgs[i] = Limits[i];
}

std::unique_ptr<TUserAttribute> TUAttrState::NewOfSameClass(TUserAttrType) const {
    return Create<TUAttrState>(GetVar(1), std::span<const float>(FArgs), StageCount());
}

void TUAttrState::Reset(IAttributeSource* ADataControl) {
    TUserAttribute::Reset(ADataControl);
    if (FNumVars >= 1)
        FEvaluator = std::make_unique<TEvalStageOfRange>(this, GetVar(1), std::span<const float>(FArgs),
                                                         StageCount());
}

int TUAttrState::HitsPerStage(int Stage) const {
    const auto* eval = dynamic_cast<const TEvalStageOfRange*>(FEvaluator.get());
    const TEvalInRange* range = eval ? eval->Stage(Stage) : nullptr;
    return range ? range->Counter() : 0;
}

} // namespace korvex
