#include "processing/ev_chan_list.h"

#include <algorithm>

namespace korvex {

QString EvChanFuncText(int AFunc) {
    switch (AFunc) {
    case ecoUnused: return QStringLiteral("Unused");
    case ecoNorm: return QStringLiteral("Normal");
    case ecoGuard: return QStringLiteral("Guard");
    case ecoCombined: return QStringLiteral("Combined");
    default: return QString();
    }
}

void TEvChanList::AddEntry(int32_t Channel, TEvChanFunc Function) {
    auto entry = std::make_unique<TEvChanEntry>();
    entry->Channel = Channel;
    entry->Function = Function;
    if (FindChannel(Channel) > 0) {
        bool found = false;
        for (int32_t c = Channel + 1; c <= 255 && !found; ++c)
            if (FindChannel(c) == 0) {
                entry->Channel = c;
                found = true;
            }
        for (int32_t c = 1; c < Channel && !found; ++c)
            if (FindChannel(c) == 0) {
                entry->Channel = c;
                found = true;
            }
    }
    FItems.push_back(std::move(entry));
}

void TEvChanList::DeleteEntry(int Index) {
    if (Index >= 1 && Index <= Count())
        FItems.erase(FItems.begin() + (Index - 1));
}

int TEvChanList::FindChannel(int32_t Channel) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->Channel == Channel)
            return i + 1;
    return 0;
}

void TEvChanList::SortByChannel() {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto& A, const auto& B) { return A->Channel < B->Channel; });
}

TEvChanEntry* TEvChanList::GetEntry(int Index) const {
    return Index >= 1 && Index <= Count() ? FItems[size_t(Index - 1)].get() : nullptr;
}

} // namespace korvex
