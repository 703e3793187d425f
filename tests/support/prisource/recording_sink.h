#pragma once

// A data control for tests and the prisource tool: it asks its server for hits,
// status, parametric and label sets (date-time sets come with the labels) and
// records every set it is handed, in delivery order, with the values of chosen
// attributes as the basic data gives them.

#include "lib/dataflow/sets/data_set_generic.h"
#include "lib/dataflow/tree/data_control.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace korvex::test {

struct TDeliveredSet {
    TGeneralSetID Kind = gsid_Invalid;
    int32_t SetNo = 0;
    int32_t LogSetNo = 0;
    int64_t Time = 0;
    bool HasFeatures = false;
    TFeatureData Features{};
    // One entry per recorded attribute; empty where the set has no value.
    std::vector<std::optional<double>> Values;
};

// "hit", "status", "parametric", "label", "datetime", else the set-kind code.
QString DeliveredKindName(TGeneralSetID Kind);

class TRecordingSink : public TDataControl {
public:
    TRecordingSink() = default;

    // The attributes whose values are recorded.
    void SetRecordedAttributes(std::vector<TAttributeID> Attrs) { FAttrs = std::move(Attrs); }
    const std::vector<TAttributeID>& RecordedAttributes() const { return FAttrs; }
    // The kinds asked for (default: hits, parametric, status and labels).
    void SetKinds(TSetKindMask Mask) { FMask = Mask; }

    TSetKindMask RequiredSetKinds() const override { return FMask; }
    void OnParametricData(TDataSetGeneric* ASet) override { Record(ASet); }
    void OnStatusData(TDataSetGeneric* ASet) override { Record(ASet); }
    void OnHitData(TDataSetGeneric* ASet) override { Record(ASet); }
    void OnLabelData(TDataSetGeneric* ASet) override { Record(ASet); }
    void OnDateTimeData(TDataSetGeneric* ASet) override { Record(ASet); }
    void OnCloseSection() override { ++FSections; }

    const std::vector<TDeliveredSet>& Sets() const { return FSets; }
    void Clear() { FSets.clear(); }
    int ClosedSections() const { return FSections; }
    // "setno<TAB>kind<TAB>value<TAB>..." with AttrToString, "-" for a missing value.
    QString Line(const TDeliveredSet& Set) const;

private:
    void Record(TDataSetGeneric* ASet);

    std::vector<TAttributeID> FAttrs;
    TSetKindMask FMask = skmHit | skmParametric | skmStatus | skmLabel;
    std::vector<TDeliveredSet> FSets;
    int FSections = 0;
};

} // namespace korvex::test
