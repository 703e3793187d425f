#include "lib/online/window_list.h"

#include <algorithm>

namespace korvex {

void TWindowList::Clear() {
    while (!FItems.empty())
        FItems.pop_back();
}

void TWindowList::RemoveEntry(const TWindowEntry* Entry) {
    const auto it = std::find_if(FItems.begin(), FItems.end(),
                                 [Entry](const auto& e) { return e.get() == Entry; });
    if (it != FItems.end())
        FItems.erase(it);
}

TWindowEntry* TWindowList::AddEntry(TMessagerID AID, HWND AHandle) {
    FItems.push_back(std::make_unique<TWindowEntry>(AID, AHandle, true));
    return FItems.back().get();
}

TWindowEntry* TWindowList::AddAssign(const TWindowEntry& AEntry) {
    FItems.push_back(AEntry.Duplicate());
    return FItems.back().get();
}

TWindowEntry* TWindowList::FindWindow(HWND AHandle) const {
    for (const auto& e : FItems)
        if (e->Handle() == AHandle)
            return e.get();
    return nullptr;
}

TWindowEntry* TWindowList::FindWindowCaption(const QString& ACaption) const {
    for (const auto& e : FItems)
        if (e->Caption() == ACaption)
            return e.get();
    return nullptr;
}

bool TWindowList::DeleteHandle(HWND AHandle) {
    TWindowEntry* e = FindWindow(AHandle);
    if (!e)
        return false;
    RemoveEntry(e);
    return true;
}

TWindowEntry* TWindowList::Items(int Index) const {
    return Index >= 1 && Index <= Count() ? FItems[size_t(Index - 1)].get() : nullptr;
}

TWindowList& WindowList() {
    static TWindowList list;
    return list;
}

} // namespace korvex
