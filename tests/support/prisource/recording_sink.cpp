#include "tests/support/prisource/recording_sink.h"

#include "lib/dataflow/userattr/basic_data.h"

namespace korvex::test {

QString DeliveredKindName(TGeneralSetID Kind) {
    switch (Kind) {
    case gsid_PRI_Hit:
        return QStringLiteral("hit");
    case gsid_PRI_Status:
        return QStringLiteral("status");
    case gsid_PRI_Pax:
        return QStringLiteral("parametric");
    case gsid_PRI_Label:
        return QStringLiteral("label");
    case gsid_PRI_DateTime:
        return QStringLiteral("datetime");
    default:
        return GeneralSetIDCode(Kind);
    }
}

void TRecordingSink::Record(TDataSetGeneric* ASet) {
    TDeliveredSet d;
    d.Kind = ASet->SetID();
    d.SetNo = ASet->DataSetNo();
    d.LogSetNo = ASet->LogSetNo();
    d.Time = ASet->Time();
    d.HasFeatures = ASet->HasFeatureData();
    d.Features = ASet->FeatureData();
    for (TAttributeID id : FAttrs) {
        double v = 0;
        if (BasicData() && BasicData()->GetDSetValue(ASet, id, v))
            d.Values.emplace_back(v);
        else
            d.Values.emplace_back(std::nullopt);
    }
    FSets.push_back(std::move(d));
}

QString TRecordingSink::Line(const TDeliveredSet& Set) const {
    QString line = QString::number(Set.SetNo) + '\t' + DeliveredKindName(Set.Kind);
    for (size_t i = 0; i < Set.Values.size() && i < FAttrs.size(); ++i)
        line += '\t' + (Set.Values[i] ? AttrToString(FAttrs[i], *Set.Values[i], true)
                                      : QStringLiteral("-"));
    return line;
}

} // namespace korvex::test
