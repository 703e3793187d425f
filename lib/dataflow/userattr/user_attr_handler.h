#pragma once

// The list that owns a set of user-attribute definitions and evaluates them data set
// by data set into the sets' user-result arrays.
//
// Block "UsrAttrHandler": a 128-byte header, then one "UsrAttr" record per attribute.
//   0  16 "UsrAttrHandler"   16 2 version 256   18 2 header size 128
//  20   4 total size 128 + 512 x count          24 2 count        26 102 zero

#include "lib/dataflow/userattr/user_attribute.h"
#include "lib/model/attributes/attributes.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace korvex {

class TUserAttrMapper;

// Makes a user attribute of a kind (the class reference of the original design).
using TUserAttributeClass = std::function<std::unique_ptr<TUserAttribute>(TUserAttrType)>;

class TUserAttrHandler {
public:
    static constexpr int HeaderSize = 128;
    static constexpr uint16_t Version = 256;

    // Without a class: TUserAttribute.
    explicit TUserAttrHandler(TUserAttributeClass AttributeClass = nullptr);
    ~TUserAttrHandler();
    TUserAttrHandler(const TUserAttrHandler&) = delete;
    TUserAttrHandler& operator=(const TUserAttrHandler&) = delete;

    // Unregisters from the mapper and frees all attributes.
    void Clear();
    TUserAttribute* Add(std::unique_ptr<TUserAttribute> UserAttr);
    void Assign(const TUserAttrHandler& Source);
    TAttributes UserAttrsAvailable() const;
    void Reset(IAttributeSource* ADataControl);
    TUserAttribute* NewAttrGeneric();
    TUserAttribute* NewAttrSum(TAttributeID AttrID);
    TUserAttribute* NewAttrMean(TAttributeID AttrID);
    TUserAttribute* NewAttrAvgRate(TAttributeID AttrID);
    TUserAttribute* NewStateRangeAttr(TAttributeID AttrID, int StageCount,
                                      std::span<const float> Limits);

    // Evaluates every attribute known to the mapper into the set's result array.
    void EvaluateIntoSet(TDataSetGeneric* ASet, TUserAttrTypes ValidTypes);
    // Advances the main evaluators of the kinds in ValidTypes without storing results.
    void EvaluateOnly(TDataSetGeneric* ASet, TUserAttrTypes ValidTypes);

    int TotalSize() const { return HeaderSize + TUserAttribute::RecordSize * Count(); }
    bool Load(TFile& AFile);
    bool Save(TFile& AFile);

    int Count() const { return int(FItems.size()); }
    // Raises std::out_of_range "List index out of bounds" outside 0..Count-1.
    TUserAttribute* Item(int AIndex) const {
        CheckUserAttrListIndex(AIndex, Count());
        return FItems[size_t(AIndex)].get();
    }
    // The mapper registered last among those that still hold the handler.
    TUserAttrMapper* Mapper() const { return FMappers.empty() ? nullptr : FMappers.back(); }
    const TUserAttributeClass& AttributeClass() const { return FAttributeClass; }

private:
    friend class TUserAttrMapper;
    // Kept by the mappers: every mapper that holds the handler's attributes.
    void LinkMapper(TUserAttrMapper* AMapper);
    void UnlinkMapper(TUserAttrMapper* AMapper);

    TUserAttribute* Append(std::unique_ptr<TUserAttribute> UserAttr);

    std::vector<std::unique_ptr<TUserAttribute>> FItems;
    // Not owned. A handler may be registered with several mappers (one per chain);
    // each of them is told when the handler goes, and each tells the handler when
    // it goes or is cleared.
    std::vector<TUserAttrMapper*> FMappers;
    TUserAttributeClass FAttributeClass;
};

} // namespace korvex
