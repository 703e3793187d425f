#include "lib/dataflow/sets/data_set_generic.h"

#include "lib/dataflow/sets/event_records.h"

namespace korvex {

void TDecodedValues::NoteAsked(TAttributeID AAttr) {
    State[AAttr] = ByEvaluator;
    if (AskedCount < Capacity)
        Asked[size_t(AskedCount++)] = AAttr;
}

std::unique_ptr<TDataSetGeneric> TDataSetGeneric::Create() {
    auto result = std::make_unique<TDataSetGeneric>();
    result->Init(0, 0, 0);
    return result;
}

void TDataSetGeneric::Free(std::unique_ptr<TDataSetGeneric> ASet) {
    if (ASet && ASet->FUsedCounter > 0)
        ASet->Release();
}

void TDataSetGeneric::SetFeatureData(const TFeatureData& AFeatureData) {
    FFeatureData = AFeatureData;
    FHasFeatureData = true;
}

TDataSetGeneric* TDataSetGeneric::GetEventSet() const { return FEvent ? FEvent->EventSet : nullptr; }

} // namespace korvex
