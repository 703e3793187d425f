#include "processing/core/ev_chan_list.h"

namespace korvex {

QString EvChanFuncText(int AFunc) {
    switch (AFunc) {
    case ecoUnused:
        return QStringLiteral("Unused");
    case ecoNorm:
        return QStringLiteral("Normal");
    case ecoGuard:
        return QStringLiteral("Guard");
    case ecoCombined:
        return QStringLiteral("Combined");
    default:
        return QString();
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
    FItems.Append(std::move(entry));
}

int TEvChanList::FindChannel(int32_t Channel) const {
    for (int i = 1; i <= Count(); ++i)
        if (GetEntry(i)->Channel == Channel)
            return i;
    return 0;
}

void TEvChanList::SortByChannel() {
    FItems.StableSort(
        [](const TEvChanEntry& A, const TEvChanEntry& B) { return A.Channel < B.Channel; });
}

} // namespace korvex
