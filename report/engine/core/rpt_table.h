#pragma once

// The table item of reports: a header row, rows of cells and column widths
// from statistics of the cell widths. A table wider than the page either
// breaks into blocks of columns printed one below the other (each later block
// introduced by "<table continued>", optionally repeating the first column)
// or has its columns narrowed to the page width with word-wrapped cells.

#include "report/engine/core/rpt_items.h"

#include <vector>

namespace korvex {

enum TWidthDistribution { wdMax, wdAverage, wdFixed };

// The working record of one column while the table is measured.
struct TColStatistics {
    int Min = 0;
    int Max = 0;
    double Avg = 0;
    double Std = 0;
    int Counter = 0;
    bool Handled = false;
    bool Fixed = false;
    int Final = 0;
};

// Column statistics from the cell widths in pixels: the header row (one entry
// per column), the minimum row (raises the maximum; cells beyond the header's
// are ignored) and the rows (cells beyond the header's are ignored, empty
// cells of width 0 are not counted). AColPix is the column spacing on each side.
std::vector<TColStatistics> RptColumnStatistics(const std::vector<int>& AHeader,
                                                const std::vector<int>& AMinRow,
                                                const std::vector<std::vector<int>>& ARows,
                                                int AColPix);

// Narrows the columns to AAvailWidth: the columns with the least varying widths
// are settled first while more than two columns are free; the free columns
// share the rest in proportion to their average widths (ARatios, one per
// column, 0 for settled ones). Sets Final of every column.
void RptNarrowColumns(std::vector<TColStatistics>& ACols, int AAvailWidth,
                      std::vector<float>& ARatios);

class TRptTable : public TRptBasic {
public:
    explicit TRptTable(const QFont* AFont);
    ~TRptTable() override;

    // A row with one cell per header cell, aligned like it.
    TRptLabelList* AddLine();
    // 1-based; nullptr outside 1 to LineCount.
    TRptLabelList* Line(int AIndex) const;
    int LineCount() const { return int(FLines.size()); }

    void CalcSize(TRptPages* AReport, TTargetInfo& ATargetInfo, bool AKeepWidth) override;
    void PrintRect(TTargetInfo& ATargetInfo, const QRect& ARect, QRect& ARestRect) override;
    void RedirectOutput(const TRptOutEvent& OutputEvent) override;
    void HashLayout(size_t& ASeed) const override;

    TRptLabelList FColumns;
    TRptLabelList FMinColumn;
    std::vector<std::unique_ptr<TRptLabelList>> FLines;
    bool FLeftHeader = true;
    bool FAutoBreak = true;
    TWidthDistribution FWidthDistribution = wdMax;
    std::vector<float> FColWRatio;
    TRptBorder FBorder{};
    float FLineSpace = 0;
    float FColSpace = 0.1f;

private:
    // Prints ARow at ATop from column AFirst (all layout, output only when
    // AOutput); returns the last column printed and the right end of its cell.
    int PrintRow(TTargetInfo& T, TRptLabelList& ARow, const QRect& ARect, int ATop, int AFirst,
                 bool AOutput, int& ARightEnd);
    void PrepareRowFrame(TRptLabelList& ARow, bool AFirst) const;
};

} // namespace korvex
