#include "lib/dataflow/sets/eval_generic.h"

#include "lib/dataflow/sets/analysis_info.h"

namespace korvex {

namespace {
constexpr int FirstFeatureAttr = 90;
constexpr int LastFeatureAttr = 105;
} // namespace

void TEvalGeneric::InitGetters() {
    FUserIdxMap.fill(-1);
    for (auto& getter : FGetResult)
        getter = nullptr;
    SetGetter(A_DSetNo, [this](double& v) { return GetDSetNo(v); });
    SetGetter(A_LogSetNo, [this](double& v) { return GetLogSetNo(v); });
    for (int a = FirstFeatureAttr; a <= LastFeatureAttr; ++a)
        SetGetter(a, [this](double& v) { return GetFeature(v); });
    for (int a = A_User01; a <= A_User63; ++a)
        SetGetter(a, [this](double& v) { return GetUserAttr(v); });
}

void TEvalGeneric::MapAllUserAttributesTo(const TMapUserAttrToUsrIndex* AUserIdxMap) {
    if (AUserIdxMap)
        FUserIdxMap = *AUserIdxMap;
}

bool TEvalGeneric::GetDSetNo(double& Value) {
    Value = FDataSet->DataSetNo();
    return FDataSet->DataSetNo() > 0;
}

bool TEvalGeneric::GetLogSetNo(double& Value) {
    Value = FDataSet->LogSetNo();
    return FDataSet->LogSetNo() > 0;
}

bool TEvalGeneric::GetFeature(double& Value) {
    const int j = FAttrID - FirstFeatureAttr;
    Value = FDataSet->FeatureData()[size_t(j)];
    return FDataSet->HasFeatureData() && FInfo && FInfo->FFeatureDescriptor[size_t(j)] != 0;
}

bool TEvalGeneric::GetUserAttr(double& Value) {
    const TAttrResultArrayRef& results = FDataSet->UsrAttrResult();
    const int32_t k = FUserIdxMap[FAttrID];
    if (results && k >= 0 && size_t(k) < results->size() && (*results)[size_t(k)].Valid) {
        Value = (*results)[size_t(k)].Value;
        return true;
    }
    Value = 0;
    return false;
}

} // namespace korvex
