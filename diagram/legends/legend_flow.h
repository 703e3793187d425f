#pragma once

// The row flow of a legend as a pure function: entries of the left side fill
// a row from its left end, entries of the right side from its right end,
// taken in turns, until the two ends meet.

#include <vector>

namespace korvex {

struct TLegendFlowEntry {
    bool IsRight = false;
    int TextWidth = 0;
};

struct TLegendFlowMetrics {
    int XLeft = 0;       // where a row's left cursor starts
    int XRight = 0;      // where a row's right cursor starts
    int SymbolWidth = 0; // the curve sample
    int SymbolDist = 0;  // between sample and text
    int MathWidth = 0;   // the "≥" or "≤" before every text, 0 without
    int Gap = 0;         // between entries of one row
};

// Where one entry goes: its row (0-based), the left edge of its sample, of
// its math symbol and of its text.
struct TLegendPlace {
    int Row = 0;
    int SymbolX = 0;
    int MathX = 0;
    int TextX = 0;
};

struct TLegendFlow {
    std::vector<TLegendPlace> Places; // one per entry, in entry order
    std::vector<int> Sequence;        // the entries in the order they were placed
    int Rows = 0;
};

// A left entry fits when it is the row's first left entry or the cursors
// leave its width; a right one when the row is empty or the cursors leave
// more than its width. After an entry of one side the other side is tried
// first; when neither fits, a new row begins with the side tried last.
TLegendFlow FlowLegendRows(const std::vector<TLegendFlowEntry>& Entries,
                           const TLegendFlowMetrics& Metrics);

} // namespace korvex
