#include "processing/output/dt_wardex_conv.h"

#include "lib/dataflow/userattr/basic_data.h"

#include <array>
#include <cmath>

namespace korvex {

namespace {

// Asked in this order; the first one missing skips the set.
constexpr std::array<TAttributeID, 5> kRecordAttributes = {A_TimeS, A_Channel, A_Dur, A_Energy,
                                                           A_AmpdB};

} // namespace

void TDtWardexConv::AfterConstruction() {
    TDataControl::AfterConstruction();
    for (TAttributeID attr : kRecordAttributes)
        AddAttribute(attr);
}

TSetKindMask TDtWardexConv::RequiredSetKinds() const {
    return TSetKindMask(TDataControl::RequiredSetKinds() | skmHit | skmLabel);
}

void TDtWardexConv::OnLabelData(TDataSetGeneric*) {
    if (FOnWardexLabel)
        FOnWardexLabel();
}

bool TDtWardexConv::MakeRecord(TDataSetGeneric* ASet, TWARDEXSet& Record) const {
    const TBasicData* data = BasicData();
    if (!data)
        return false;
    std::array<double, kRecordAttributes.size()> v{};
    for (size_t i = 0; i < kRecordAttributes.size(); ++i)
        if (!data->GetDSetValue(ASet, kRecordAttributes[i], v[i]) || !std::isfinite(v[i]))
            return false;
    // The time in whole milliseconds, truncated. The product is rounded to a
    // double first, so that a hit at exactly 13 ms (0.013 s, just below in
    // binary) is written as 13. Negative times do not occur (times count from
    // the start of the recording) and are held at 0.
    const double ms = std::trunc(v[0] * 1000.0);
    Record.Time = ms <= 0 ? 0 : ms >= 1.8e19 ? UINT64_MAX : uint64_t(ms);
    RoundToU32(v[1], Record.Channel);
    RoundToU32(v[2], Record.Duration);
    RoundToU64(v[3], Record.SigStren);
    RoundToI32(v[4], Record.Amplitude);
    Record.ALabel.clear();
    return true;
}

void TDtWardexConv::ConvertDataSet(TDataSetGeneric* ASet) {
    if (!FOnWardexSet)
        return;
    TWARDEXSet record;
    if (MakeRecord(ASet, record))
        FOnWardexSet(record);
}

} // namespace korvex
