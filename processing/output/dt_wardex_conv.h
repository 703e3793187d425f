#pragma once

// The last control of the converter's chain: every hit or event set that
// reaches it becomes one output record (time, channel, duration, energy,
// amplitude), every label a marker call. The label's text is not used.

#include "lib/dataflow/tree/data_control.h"
#include "processing/output/wardex_records.h"

#include <functional>

namespace korvex {

using TWardexSetEvent = std::function<void(const TWARDEXSet& DataSet)>;
using TWardexLabelEvent = std::function<void()>;

class TDtWardexConv : public TDataControl {
public:
    TDtWardexConv() = default;

    const TWardexSetEvent& OnWardexSet() const { return FOnWardexSet; }
    void SetOnWardexSet(TWardexSetEvent Value) { FOnWardexSet = std::move(Value); }
    const TWardexLabelEvent& OnWardexLabel() const { return FOnWardexLabel; }
    void SetOnWardexLabel(TWardexLabelEvent Value) { FOnWardexLabel = std::move(Value); }

    void OnHitData(TDataSetGeneric* ASet) override { ConvertDataSet(ASet); }
    void OnLabelData(TDataSetGeneric* ASet) override;
    void OnEventData(TDataSetGeneric* ASet) override { ConvertDataSet(ASet); }
    TSetKindMask RequiredSetKinds() const override;
    QString ClassName() const override { return QStringLiteral("TDtWardexConv"); }

    // The record of ASet; false when one of its five attributes is not
    // available or not a finite number (the set is then skipped).
    bool MakeRecord(TDataSetGeneric* ASet, TWARDEXSet& Record) const;

protected:
    void AfterConstruction() override;

private:
    void ConvertDataSet(TDataSetGeneric* ASet);

    TWardexSetEvent FOnWardexSet;
    TWardexLabelEvent FOnWardexLabel;
};

} // namespace korvex
