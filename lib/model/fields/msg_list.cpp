#include "lib/model/fields/msg_list.h"

namespace korvex {

TMsgInfo* TMsgList::AddMsg(const QString& AMsg, const void* AObj, int32_t AInfo1, int32_t AInfo2,
                           TMsgType AMType) {
    auto info = std::make_unique<TMsgInfo>();
    info->Msg = AMsg;
    info->Obj = AObj;
    info->MType = AMType;
    info->Info1 = AInfo1;
    info->Info2 = AInfo2;
    FItems.push_back(std::move(info));
    return FItems.back().get();
}

TMsgInfo* TMsgList::Item(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    return FItems[size_t(AIndex)].get();
}

} // namespace korvex
