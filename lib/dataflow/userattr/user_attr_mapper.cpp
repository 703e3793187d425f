#include "lib/dataflow/userattr/user_attr_mapper.h"

#include "lib/dataflow/userattr/user_attr_handler.h"
#include "lib/dataflow/userattr/user_attribute.h"

#include <algorithm>

namespace korvex {

namespace {
bool IsUserNumber(int AAttr) {
    return AAttr >= A_User01 && AAttr <= A_User63;
}
} // namespace

TUserAttrMapper::TUserAttrMapper() {
    UpdateJumpMap();
}

TUserAttrMapper::~TUserAttrMapper() {
    LetGoOfAll();
}

void TUserAttrMapper::LetGoOfAll() {
    // Handlers and attributes that outlive the mapper, or its list, must not point to it.
    for (TUserAttribute* attr : FList)
        if (attr->Mapper() == this)
            attr->SetMapper(nullptr);
    for (TUserAttrHandler* handler : FHandlers)
        handler->UnlinkMapper(this);
    FHandlers.clear();
}

void TUserAttrMapper::ForgetHandler(TUserAttrHandler* AHandler) {
    FHandlers.erase(std::remove(FHandlers.begin(), FHandlers.end(), AHandler), FHandlers.end());
}

void TUserAttrMapper::Clear() {
    LetGoOfAll();
    FUsedAttrIDs.Clear();
    FList.clear();
    // The attributes may be freed before the next UpdateJumpMap; no entry may lead to one.
    FGetAttribute.fill(nullptr);
}

void TUserAttrMapper::UpdateJumpMap() {
    FUserIdxMap.fill(-1);
    FGetAttribute.fill(nullptr);
    for (size_t j = 0; j < FList.size(); ++j) {
        TUserAttribute* attr = FList[j];
        attr->SetMapper(this);
        FUserIdxMap[attr->UsrAttrID()] = int32_t(j);
        FGetAttribute[attr->UsrAttrID()] = attr;
    }
}

TUserAttribute* TUserAttrMapper::FindUserAttr(TAttributeID AAttrID) const {
    return FUsedAttrIDs.Contains(AAttrID) ? FGetAttribute[AAttrID] : nullptr;
}

void TUserAttrMapper::RegisterUserAttrs(TUserAttrHandler& AHandler) {
    AHandler.LinkMapper(this);
    if (std::find(FHandlers.begin(), FHandlers.end(), &AHandler) == FHandlers.end())
        FHandlers.push_back(&AHandler);
    for (int i = 0; i < AHandler.Count(); ++i) {
        TUserAttribute* attr = AHandler.Item(i);
        FList.push_back(attr);
        if (FUsedAttrIDs.Contains(attr->UsrAttrID()))
            attr->SetUsrAttrID(A_none);
        if (!IsUserNumber(attr->UsrAttrID())) {
            attr->SetUsrAttrID(A_none);
            for (int a = A_User01; a <= A_User63; ++a)
                if (!FUsedAttrIDs.Contains(TAttributeID(a))) {
                    attr->SetUsrAttrID(TAttributeID(a));
                    break;
                }
        }
        if (IsUserNumber(attr->UsrAttrID()))
            FUsedAttrIDs.Include(attr->UsrAttrID());
    }
}

void TUserAttrMapper::UnregisterUserAttrs(TUserAttrHandler& AHandler) {
    for (int i = 0; i < AHandler.Count(); ++i) {
        TUserAttribute* attr = AHandler.Item(i);
        FList.erase(std::remove(FList.begin(), FList.end(), attr), FList.end());
        // Another mapper may have numbered the attribute since it was mapped here:
        // every entry that leads to it goes, with its number.
        if (!FGetAttribute[attr->UsrAttrID()])
            FUsedAttrIDs.Exclude(attr->UsrAttrID());
        for (size_t a = 0; a < FGetAttribute.size(); ++a)
            if (FGetAttribute[a] == attr) {
                FGetAttribute[a] = nullptr;
                FUsedAttrIDs.Exclude(TAttributeID(a));
            }
        if (attr->Mapper() == this)
            attr->SetMapper(nullptr);
    }
}

TAttributes TUserAttrMapper::GetUsedBasicAttrsFromUserAttrs(const TAttributes& UserAttrs) const {
    TAttributes userRange;
    userRange.IncludeRange(A_User01, A_User63);
    TAttributes result = UserAttrs - userRange;
    TAttributes work = UserAttrs * userRange;
    for (int a = A_User63; a >= A_User01; --a) {
        if (!work.Contains(TAttributeID(a)))
            continue;
        const TUserAttribute* attr = FindUserAttr(TAttributeID(a));
        if (!attr)
            continue;
        for (int v = 1; v <= attr->NumVars(); ++v) {
            const TAttributeID var = attr->GetVar(v);
            if (IsUserNumber(var))
                work.Include(var);
            else
                result.Include(var);
        }
        if (attr->GrpAttrID() != A_none)
            result.Include(attr->GrpAttrID());
        switch (attr->AEDataType()) {
        case aedtStatus:
            result.Include(A_RMSStat);
            break;
        case aedtParam:
            result.Include(A_Param0);
            break;
        case aedtHit:
            result.Include(A_Hits);
            break;
        case aedtAuto:
            break;
        }
    }
    result.Exclude(A_none);
    return result;
}

void TUserAttrMapper::CollectTypes(const TUserAttribute* UserAttr,
                                   std::vector<const TUserAttribute*>& Path,
                                   TUserAttrTypes& Result) const {
    if (std::find(Path.begin(), Path.end(), UserAttr) != Path.end())
        return;
    Path.push_back(UserAttr);
    Result.Include(UserAttr->AttrType());
    for (int v = 1; v <= UserAttr->NumVars(); ++v) {
        const TAttributeID var = UserAttr->GetVar(v);
        if (IsUserNumber(var))
            if (const TUserAttribute* used = FindUserAttr(var))
                CollectTypes(used, Path, Result);
    }
    Path.pop_back();
}

TUserAttrTypes TUserAttrMapper::GetAllUsedTypes(const TUserAttribute* UserAttr) const {
    TUserAttrTypes result;
    if (!UserAttr)
        return result;
    std::vector<const TUserAttribute*> path;
    CollectTypes(UserAttr, path, result);
    return result;
}

bool TUserAttrMapper::CheckIfStatistical(const TUserAttribute* UserAttr) const {
    return UserAttr && UserAttr->IsStatistical();
}

} // namespace korvex
