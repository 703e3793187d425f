#include "lib/dataflow/userattr/eval_ranges.h"

#include "lib/dataflow/userattr/attribute_source.h"
#include "platform/rtl/format.h"

namespace korvex {

QString TEvalInRange::FunctionLongStr(IAttributeSource* C) const {
    return C ? rtl::Format(QStringLiteral("%0.7g <= %s <= %0.7g"), {FMin, N(C, FAttrID), FMax}) : QString();
}

QString TEvalInRange::FunctionDescStr(IAttributeSource* C) const {
    return C ? rtl::Format(QStringLiteral("TRUE (=1), if %0.7g <= %s <= %0.7g"), {FMin, N(C, FAttrID), FMax})
             : QString();
}

bool TEvalInRange::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0;
    FValid = GetAttr(ADataSet, FAttrID, x);
    FValue = 0;
    if (FValid && double(FMin) <= x && x <= double(FMax)) {
        FValue = 1;
        ++FCounter;
    }
    return FValid;
}

TEvalStageOfRange::TEvalStageOfRange(const TUserAttribute* AOwner, TAttributeID AAttrID,
                                     std::span<const float> Limits, int StageCount)
    : TEvalSingleVar(AOwner, AAttrID) {
    auto limit = [&](size_t i) { return i < Limits.size() ? Limits[i] : 0.0f; };
    for (int i = 0; i < StageCount; ++i)
        FInRanges.push_back(
            std::make_unique<TEvalInRange>(AOwner, AAttrID, limit(size_t(2 * i)), limit(size_t(2 * i + 1))));
}

const TEvalInRange* TEvalStageOfRange::Stage(int AStage) const {
    return AStage >= 1 && AStage <= StageCount() ? FInRanges[size_t(AStage - 1)].get() : nullptr;
}

QString TEvalStageOfRange::FunctionLongStr(IAttributeSource* C) const {
    if (!C)
        return QString();
    QString result;
    for (int i = 0; i < StageCount(); ++i) {
        const TEvalInRange& r = *FInRanges[size_t(i)];
        result += rtl::Format(QStringLiteral("%3d: if %0.7g <= %s <= %0.7g"), {i + 1, r.Min(), N(C, FAttrID), r.Max()});
        result += QLatin1Char('\r');
    }
    return result + QStringLiteral("0: else");
}

QString TEvalStageOfRange::FunctionDescStr(IAttributeSource* C) const { return FunctionLongStr(C); }

bool TEvalStageOfRange::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0;
    FValid = GetAttr(ADataSet, FAttrID, x);
    FValue = 0;
    if (!FValid)
        return FValid;
    for (int i = 0; i < StageCount(); ++i) {
        FInRanges[size_t(i)]->AddSet(ADataSet);
        if (FInRanges[size_t(i)]->Value() > 0) {
            FValue = i + 1;
            break;
        }
    }
    return FValid;
}

} // namespace korvex
