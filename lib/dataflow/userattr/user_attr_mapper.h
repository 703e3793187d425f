#pragma once

// The map from attribute number to user attribute that the basic data of a data
// source keeps: filled by registering the handlers of the chain, usable after
// UpdateJumpMap. It points to attributes of handlers and owns none of them.

#include "lib/dataflow/sets/data_set_generic.h"
#include "lib/dataflow/userattr/user_attr_types.h"
#include "lib/model/attributes/attributes.h"

#include <array>
#include <vector>

namespace korvex {

class TUserAttribute;
class TUserAttrHandler;

class TUserAttrMapper {
public:
    TUserAttrMapper();
    ~TUserAttrMapper();
    TUserAttrMapper(const TUserAttrMapper&) = delete;
    TUserAttrMapper& operator=(const TUserAttrMapper&) = delete;

    // Empties the used set and the list and lets go of the handlers; the index map
    // keeps its entries until the next UpdateJumpMap, but FindUserAttr already
    // answers nil. No attribute or handler keeps a link to the mapper.
    void Clear();
    void UpdateJumpMap();
    TUserAttribute* FindUserAttr(TAttributeID AAttrID) const;
    // Appends the handler's attributes and gives each a free user number.
    void RegisterUserAttrs(TUserAttrHandler& AHandler);
    // Takes every occurrence of the handler's attributes out of the list and the maps.
    void UnregisterUserAttrs(TUserAttrHandler& AHandler);
    // A registered handler goes; the mapper no longer tells it when the mapper goes.
    void ForgetHandler(TUserAttrHandler* AHandler);
    const TMapUserAttrToUsrIndex& GetUserIdxMap() const { return FUserIdxMap; }
    // The attributes that must be evaluated so that UserAttrs can be computed.
    TAttributes GetUsedBasicAttrsFromUserAttrs(const TAttributes& UserAttrs) const;
    // The kind of UserAttr and of every user attribute it reads, recursively; a
    // chain that comes back to an attribute already on it is not followed again.
    TUserAttrTypes GetAllUsedTypes(const TUserAttribute* UserAttr) const;
    bool CheckIfStatistical(const TUserAttribute* UserAttr) const;

    int Count() const { return int(FList.size()); }
    // Raises std::out_of_range "List index out of bounds" outside 0..Count-1.
    TUserAttribute* Item(int AIndex) const {
        CheckUserAttrListIndex(AIndex, Count());
        return FList[size_t(AIndex)];
    }
    const TAttributes& UsedAttrIDs() const { return FUsedAttrIDs; }

private:
    // Every listed attribute and every handler drops its link to this mapper.
    void LetGoOfAll();
    void CollectTypes(const TUserAttribute* UserAttr, std::vector<const TUserAttribute*>& Path,
                      TUserAttrTypes& Result) const;

    std::vector<TUserAttribute*> FList; // not owned
    // Every handler that registered here; their link is cleared when the mapper goes.
    std::vector<TUserAttrHandler*> FHandlers;
    TMapUserAttrToUsrIndex FUserIdxMap{};
    std::array<TUserAttribute*, 256> FGetAttribute{};
    TAttributes FUsedAttrIDs;
};

} // namespace korvex
