#include "diagram/legends/legend_flow.h"

#include <cstddef>

namespace korvex {

TLegendFlow FlowLegendRows(const std::vector<TLegendFlowEntry>& Entries,
                           const TLegendFlowMetrics& Metrics) {
    TLegendFlow flow;
    flow.Places.resize(Entries.size());
    std::vector<int> sides[2]; // 0 left, 1 right, each in entry order
    for (std::size_t i = 0; i < Entries.size(); ++i)
        sides[Entries[i].IsRight ? 1 : 0].push_back(int(i));
    std::size_t next[2] = {0, 0};
    auto remains = [&](int Side) { return next[Side] < sides[Side].size(); };
    auto width = [&](int Index) {
        return Metrics.SymbolWidth + Metrics.SymbolDist + Metrics.MathWidth +
               Entries[std::size_t(Index)].TextWidth;
    };

    int leftCursor = 0;
    int rightCursor = 0;
    bool rowEmpty = true;
    bool rowHasLeft = false;
    auto newRow = [&] {
        leftCursor = Metrics.XLeft;
        rightCursor = Metrics.XRight;
        rowEmpty = true;
        rowHasLeft = false;
        ++flow.Rows;
    };
    auto fits = [&](int Side) {
        if (!remains(Side))
            return false;
        const int w = width(sides[Side][next[Side]]);
        if (Side == 0)
            return !rowHasLeft || leftCursor + w <= rightCursor;
        return rowEmpty || leftCursor < rightCursor - w;
    };
    auto place = [&](int Side) {
        const int index = sides[Side][next[Side]++];
        const int w = width(index);
        TLegendPlace& p = flow.Places[std::size_t(index)];
        p.Row = flow.Rows - 1;
        if (Side == 0) {
            p.SymbolX = leftCursor;
            p.MathX = leftCursor + Metrics.SymbolWidth + Metrics.SymbolDist;
            leftCursor += w + Metrics.Gap;
            rowHasLeft = true;
        } else {
            p.SymbolX = rightCursor - Metrics.SymbolWidth;
            p.MathX = rightCursor - w;
            rightCursor -= w + Metrics.Gap;
        }
        p.TextX = p.MathX + Metrics.MathWidth;
        rowEmpty = false;
        flow.Sequence.push_back(index);
    };

    if (Entries.empty())
        return flow;
    int side = remains(0) ? 0 : 1;
    newRow();
    while (remains(0) || remains(1)) {
        if (fits(side)) {
            place(side);
            if (remains(1 - side))
                side = 1 - side;
            continue;
        }
        const int other = 1 - side;
        if (fits(other)) {
            place(other);
            side = remains(side) ? side : other;
            continue;
        }
        if (remains(other))
            side = other;
        newRow();
    }
    return flow;
}

} // namespace korvex
