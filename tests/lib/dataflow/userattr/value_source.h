#pragma once

// An attribute source for user-attribute tests: values are looked up per set and
// attribute from a table the test fills.

#include "lib/dataflow/sets/analysis_info.h"
#include "lib/dataflow/userattr/attribute_source.h"
#include "lib/dataflow/userattr/basic_data.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace korvex::test {

class TValueSource : public IAttributeSource {
public:
    TValueSource() : FInfo(TAnalysisInfo::Create()), FBasic(std::make_unique<TBasicData>(FInfo.get())) {
        for (auto& entry : FBasic->JumpOnSet())
            entry = [this](TDataSetGeneric* ASet, TAttributeID AAttr, double& AValue) {
                auto it = FValues.find({ASet, AAttr});
                if (it == FValues.end())
                    return false;
                AValue = it->second;
                return true;
            };
    }
    TBasicData* BasicData() const override { return FBasic.get(); }
    QString GetAttrStr(TAttributeID AttrID) const override { return QStringLiteral("a%1").arg(int(AttrID)); }
    QString GetAttrLongUnitStr(TAttributeID AttrID) const override { return QStringLiteral("A%1").arg(int(AttrID)); }

    // A new set of kind AKind.
    TDataSetGeneric* NewSet(TGeneralSetID AKind = gsid_PRI_Hit) {
        FSets.push_back(TDataSetGeneric::Create());
        FSets.back()->SetSetID(AKind);
        return FSets.back().get();
    }
    void Set(TDataSetGeneric* ASet, TAttributeID AAttr, double AValue) { FValues[{ASet, AAttr}] = AValue; }

private:
    std::unique_ptr<TAnalysisInfo> FInfo;
    std::unique_ptr<TBasicData> FBasic;
    std::map<std::pair<const TDataSetGeneric*, int>, double> FValues;
    std::vector<std::unique_ptr<TDataSetGeneric>> FSets;
};

} // namespace korvex::test
