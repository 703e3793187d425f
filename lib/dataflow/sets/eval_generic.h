#pragma once

// The attribute evaluator of a data-set kind: a table of 256 getters, one per
// attribute number, each answering the value of its attribute for the set being
// evaluated. Descendants bind the getters of the attributes their kind supplies.

#include "lib/dataflow/sets/data_set_generic.h"
#include "lib/model/attributes/attribute_id.h"

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace korvex {

class TAnalysisInfo;

class TEvalGeneric {
public:
    // Answers the value of FAttrID in FDataSet; false when it is not available.
    using TGetter = std::function<bool(double& Value)>;

    // Makes an evaluator of type T and fills its getter table. InitGetters is
    // virtual and cannot run from the constructor, so every evaluator is made here.
    template <typename T = TEvalGeneric, typename... Args>
    static std::unique_ptr<T> Create(TAnalysisInfo* AAnalysisInfo, Args&&... AArgs) {
        auto result = std::make_unique<T>(AAnalysisInfo, std::forward<Args>(AArgs)...);
        result->InitGetters();
        return result;
    }

    explicit TEvalGeneric(TAnalysisInfo* AAnalysisInfo) : FInfo(AAnalysisInfo) {}
    virtual ~TEvalGeneric() = default;
    TEvalGeneric(const TEvalGeneric&) = delete;
    TEvalGeneric& operator=(const TEvalGeneric&) = delete;

    // Fills the table; descendants call the inherited one first, then bind their own.
    virtual void InitGetters();
    virtual void Update() {}

    bool GetValue(TDataSetGeneric* ADataSet, TAttributeID Attribute, double& Value) {
        FDataSet = ADataSet;
        FAttrID = Attribute;
        const TGetter& getter = FGetResult[Attribute];
        if (!getter || !ADataSet)
            return false;
        return getter(Value);
    }
    // Copies the map when it is given.
    void MapAllUserAttributesTo(const TMapUserAttrToUsrIndex* AUserIdxMap);

    TAnalysisInfo* Info() const { return FInfo; }
    const TMapUserAttrToUsrIndex& UserIdxMap() const { return FUserIdxMap; }

protected:
    void SetGetter(int AAttr, TGetter AGetter) { FGetResult[size_t(AAttr)] = std::move(AGetter); }

    TAnalysisInfo* FInfo; // not owned
    TDataSetGeneric* FDataSet = nullptr;
    TAttributeID FAttrID = A_none;
    std::array<TGetter, 256> FGetResult;
    TMapUserAttrToUsrIndex FUserIdxMap{};

private:
    bool GetDSetNo(double& Value);
    bool GetLogSetNo(double& Value);
    bool GetFeature(double& Value);
    bool GetUserAttr(double& Value);
};

} // namespace korvex
