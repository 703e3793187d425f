#include "report/engine/core/rpt_table.h"

#include "platform/canvas/draw_text_flags.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

const char* const kTableContinued = "<table continued>";

} // namespace

std::vector<TColStatistics> RptColumnStatistics(const std::vector<int>& AHeader,
                                                const std::vector<int>& AMinRow,
                                                const std::vector<std::vector<int>>& ARows,
                                                int AColPix) {
    std::vector<TColStatistics> cols(AHeader.size());
    for (size_t i = 0; i < cols.size(); ++i) {
        const int w = AHeader[i];
        cols[i].Min = cols[i].Max = w;
        cols[i].Avg = w;
        cols[i].Std = double(w) * w;
        cols[i].Counter = w != 0 ? 1 : 0;
    }
    for (size_t j = 0; j < std::min(AMinRow.size(), cols.size()); ++j)
        cols[j].Max = std::max(cols[j].Max, AMinRow[j]);
    for (const std::vector<int>& row : ARows) {
        for (size_t c = 0; c < std::min(row.size(), cols.size()); ++c) {
            const int w = row[c];
            if (w <= 0)
                continue;
            TColStatistics& s = cols[c];
            s.Min = std::min(s.Min, w);
            s.Max = std::max(s.Max, w);
            s.Avg += w;
            s.Std += double(w) * w;
            ++s.Counter;
        }
    }
    for (TColStatistics& s : cols) {
        if (s.Counter > 0) {
            s.Max += 2 * AColPix;
            s.Min += 2 * AColPix;
            s.Avg /= s.Counter;
            s.Std = std::sqrt(std::fabs(s.Std / s.Counter - s.Avg * s.Avg));
            s.Avg += 2 * AColPix;
        } else {
            s.Avg = 0;
        }
        s.Final = s.Max;
        s.Handled = false;
        s.Fixed = false;
    }
    return cols;
}

void RptNarrowColumns(std::vector<TColStatistics>& ACols, int AAvailWidth,
                      std::vector<float>& ARatios) {
    ARatios.assign(ACols.size(), 0.0f);
    int rest = AAvailWidth;
    for (;;) {
        rest = AAvailWidth;
        int n = int(ACols.size());
        TColStatistics* candidate = nullptr;
        for (TColStatistics& s : ACols) {
            if (s.Fixed) {
                rest -= s.Final;
                --n;
            } else if (!s.Handled && (!candidate || s.Std < candidate->Std)) {
                candidate = &s;
            }
        }
        if (!candidate || n <= 2)
            break;
        candidate->Handled = true;
        const int v = RoundI(double(rest) / n);
        const int choices[] = {candidate->Max,
                               std::min(RoundI(1.25 * candidate->Avg), candidate->Max),
                               std::min(RoundI(1.05 * candidate->Avg), candidate->Max)};
        for (int w : choices) {
            if (w <= v) {
                candidate->Final = w;
                candidate->Fixed = true;
                break;
            }
        }
    }
    double sum = 0;
    for (size_t i = 0; i < ACols.size(); ++i) {
        ARatios[i] = ACols[i].Fixed ? 0.0f : float(ACols[i].Avg);
        sum += ARatios[i];
    }
    if (std::fabs(sum) > 0.0001)
        for (float& r : ARatios)
            r = float(r / sum);
    double running = 0;
    int handedOut = 0;
    for (size_t i = 0; i < ACols.size(); ++i) {
        if (ACols[i].Fixed)
            continue;
        running += ARatios[i];
        ACols[i].Final = RoundI(rest * running - handedOut);
        handedOut += ACols[i].Final;
    }
}

// ---------------------------------------------------------------------------

TRptTable::TRptTable(const QFont* AFont) : TRptBasic(AFont), FColumns(AFont), FMinColumn(AFont) {}

TRptTable::~TRptTable() = default;

TRptLabelList* TRptTable::AddLine() {
    auto row = std::make_unique<TRptLabelList>(FFont);
    for (auto& header : FColumns.FList)
        row->Add()->FAlignment = header->FAlignment;
    row->FLinesOnTop = FLineSpace;
    row->FLinesOnBot = FLineSpace;
    row->FOnOutput = FOnOutput;
    FLines.push_back(std::move(row));
    return FLines.back().get();
}

TRptLabelList* TRptTable::Line(int AIndex) const {
    return AIndex >= 1 && AIndex <= LineCount() ? FLines[size_t(AIndex - 1)].get() : nullptr;
}

void TRptTable::RedirectOutput(const TRptOutEvent& OutputEvent) {
    FOnOutput = OutputEvent;
    FColumns.RedirectOutput(OutputEvent);
    for (auto& row : FLines)
        row->RedirectOutput(OutputEvent);
}

void TRptTable::HashLayout(size_t& ASeed) const {
    TRptBasic::HashLayout(ASeed);
    FColumns.HashLayout(ASeed);
    FMinColumn.HashLayout(ASeed);
    ASeed = qHashMulti(ASeed, FLeftHeader, FAutoBreak, int(FWidthDistribution), FLineSpace,
                       FColSpace, FLines.size());
    if (FWidthDistribution == wdFixed)
        for (const float ratio : FColWRatio)
            ASeed = qHashMulti(ASeed, ratio);
    for (auto& row : FLines)
        row->HashLayout(ASeed);
}

void TRptTable::CalcSize(TRptPages* AReport, TTargetInfo& ATargetInfo, bool AKeepWidth) {
    TRptBasic::CalcSize(AReport, ATargetInfo, AKeepWidth);
    FColumns.FLinesOnTop = FLineSpace;
    FColumns.FLinesOnBot = FLineSpace;
    FColumns.FColSpace = FColSpace;
    FColumns.CalcSize(AReport, ATargetInfo, false);
    FMinColumn.CalcSize(AReport, ATargetInfo, false);

    auto widths = [](const TRptLabelList& L) {
        std::vector<int> w;
        for (auto& cell : L.FList)
            w.push_back(cell->FWidth);
        return w;
    };
    if (FColumns.FVisible) {
        FHeight = FColumns.FHeight;
        FVisible = true;
    }
    const size_t ncols = FColumns.FList.size();
    if (!FAutoBreak) {
        FColWRatio.resize(ncols);
        if (FWidthDistribution != wdFixed)
            std::fill(FColWRatio.begin(), FColWRatio.end(), 0.0f);
    }
    std::vector<std::vector<int>> rows;
    for (auto& row : FLines) {
        row->FColSpace = FColSpace;
        row->CalcSize(AReport, ATargetInfo, false);
        if (row->FVisible)
            FHeight += row->FHeight;
        rows.push_back(widths(*row));
    }
    std::vector<TColStatistics> cols =
        RptColumnStatistics(widths(FColumns), widths(FMinColumn), rows, FColumns.FColPix);
    if (!FAutoBreak) {
        int sum = 0;
        for (const TColStatistics& s : cols)
            sum += s.Final;
        if (sum <= ATargetInfo.OutRect().width()) {
            for (TColStatistics& s : cols)
                s.Handled = s.Fixed = true;
        } else {
            RptNarrowColumns(cols, ATargetInfo.OutRect().width(), FColWRatio);
        }
    }
    FWidth = 0;
    for (const TColStatistics& s : cols)
        FWidth += s.Final;
    auto setWidths = [&](TRptLabelList& L) {
        for (size_t c = 0; c < std::min(L.FList.size(), ncols); ++c)
            L.FList[c]->FWidth = cols[c].Final;
    };
    setWidths(FColumns);
    for (auto& row : FLines)
        setWidths(*row);
    if (!FAutoBreak) {
        // The cells word-wrap inside the final widths; the rows grow with them.
        FColumns.CalcSize(AReport, ATargetInfo, true);
        FHeight = FColumns.FVisible ? FColumns.FHeight : 0;
        for (auto& row : FLines) {
            row->CalcSize(AReport, ATargetInfo, true);
            if (row->FVisible)
                FHeight += row->FHeight;
        }
    }
}

void TRptTable::PrepareRowFrame(TRptLabelList& ARow, bool AFirst) const {
    ARow.FBorder.fill(rptbwNone);
    ARow.FBorder[rptbEdgeTop] = AFirst ? rptbwNone : FBorder[rptbInsideHorizontal];
    ARow.FBorder[rptbInsideVertical] = FBorder[rptbInsideVertical];
}

int TRptTable::PrintRow(TTargetInfo& T, TRptLabelList& ARow, const QRect& ARect, int ATop,
                        int AFirst, bool AOutput, int& ARightEnd) {
    const int cp = ARow.FColPix;
    ARightEnd = ARect.left();
    if (!ARow.FVisible || !ARow.FMaxHLabel)
        return ARow.Count();
    const IRptTextMetrics& m = Metrics();
    const int outRight = RptRight(T.OutRect());
    TCanvas* canvas = T.Canvas();
    int y = ATop + ARow.FTopPix;
    if (ARow.FAutoBreak) {
        y = ATop + ARow.FTextHeight - m.Descent(T, *ARow.FMaxHLabel->FFont);
        T.AdaptFont(*ARow.FMaxHLabel->FFont);
        if (canvas)
            canvas->SetTextAlign(TA_LEFT | TA_BASELINE);
    } else if (canvas) {
        canvas->SetTextAlign(TA_LEFT | TA_TOP);
    }
    const int cellTop = ATop + ARow.FTopPix;
    // The word-wrapped cells of a row that goes to the output event: they are
    // handed out line by line across the row after the last cell, so that
    // the export keeps the row a row (line k of every cell side by side).
    struct TWrappedCell {
        TRptListLabel* Cell;
        int Left;
        int Right;
        QStringList Lines;
    };
    std::vector<TWrappedCell> wrapped;
    // One cell in its text area [ALeft, ARight): a single piece on the text
    // line, or word-wrapped lines in the cell area.
    auto outCell = [&](TRptListLabel& Cell, int ALeft, int ARight, bool ASingle) {
        if (!AOutput)
            return;
        const QFont& font = *Cell.FFont;
        T.AdaptFont(font);
        const QString text = Evaluate(Cell.FCaption);
        if (ASingle) {
            OutText(T, &ARow, RptAlignX(Cell.FAlignment, ALeft, ARight, m.TextWidth(T, font, text)),
                    y, ARow.FTopPix, ARow.FBotPix, text);
        } else if (ARow.FOnOutput) {
            wrapped.push_back(
                {&Cell, ALeft, ARight, RptWrapLines(m, T, font, text, ARight - ALeft)});
        } else if (canvas) {
            const unsigned align = Cell.FAlignment == taRightJustify ? DT_RIGHT
                                   : Cell.FAlignment == taCenter     ? DT_CENTER
                                                                     : DT_LEFT;
            QRect r(ALeft, cellTop, ARight - ALeft, ARow.FTextHeight);
            canvas->DrawText(text, r, align | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
        }
    };
    int areaLeft = ARect.left() + cp;
    if (AFirst > 1 && FLeftHeader && ARow.Count() > 0) {
        TRptListLabel& first = *ARow.FList[0];
        outCell(first, areaLeft, areaLeft + first.FWidth - 2 * cp, true);
        areaLeft += first.FWidth;
    }
    int last = AFirst - 1;
    int lastTextRight = areaLeft - 2 * cp;
    for (int c = AFirst; c <= ARow.Count(); ++c) {
        TRptListLabel& cell = *ARow.FList[size_t(c - 1)];
        const int textRight = areaLeft + cell.FWidth - 2 * cp;
        if (c != AFirst && textRight > outRight && (ARow.FAutoBreak || areaLeft >= outRight))
            break;
        outCell(cell, areaLeft, textRight, ARow.FAutoBreak);
        if (c > AFirst && AOutput)
            RptDrawLine(T, ARow.FBorder[rptbInsideVertical], areaLeft - cp, ATop, 0, ARow.FHeight);
        last = c;
        lastTextRight = textRight;
        areaLeft = textRight + 2 * cp;
    }
    if (!wrapped.empty()) {
        // Every line of the row holds a piece of every cell (an empty one
        // where a cell has fewer lines), so that the columns keep their tab
        // stops; the row's spacing stands above its first and below its last
        // line.
        const int th = m.TextHeight(T, *ARow.FFont);
        size_t lines = 0;
        for (const TWrappedCell& w : wrapped)
            lines = std::max(lines, size_t(w.Lines.size()));
        for (size_t k = 0; k < lines; ++k) {
            const int topPix = k == 0 ? ARow.FTopPix : 0;
            const int botPix = k + 1 == lines ? ARow.FBotPix : 0;
            for (const TWrappedCell& w : wrapped) {
                const QFont& font = *w.Cell->FFont;
                T.AdaptFont(font);
                const QString line = k < size_t(w.Lines.size()) ? w.Lines[qsizetype(k)] : QString();
                OutText(T, &ARow,
                        RptAlignX(w.Cell->FAlignment, w.Left, w.Right, m.TextWidth(T, font, line)),
                        ATop + int(k) * th, topPix, botPix, line);
            }
        }
    }
    ARightEnd = lastTextRight + cp;
    if (AOutput)
        RptDrawFrame(T, ARow.FBorder, ARect.left(), ATop, ARightEnd - ARect.left(), ARow.FHeight);
    return last;
}

void TRptTable::PrintRect(TTargetInfo& ATargetInfo, const QRect& ARect, QRect& ARestRect) {
    QRect r = ARect;
    if (r.top() + FColumns.FHeight > RptBottom(r))
        DoNewPage(r);
    int top = r.top();
    int blockTop = top;
    int firstCol = 1;
    const int ncols = FColumns.Count();
    for (;;) {
        if (firstCol > 1) {
            const QFont& font = FReport ? FReport->DefaultFont() : *FFont;
            const int continuedHeight = Metrics().TextHeight(ATargetInfo, font);
            // The "<table continued>" line and the block's header go to the
            // next page together when they do not fit, as the first block's
            // header does.
            if (top + continuedHeight + FColumns.FHeight > RptBottom(r)) {
                DoNewPage(r);
                top = r.top();
            }
            top += continuedHeight;
            blockTop = top;
            if (PageOutput()) {
                ATargetInfo.AdaptFont(font);
                if (ATargetInfo.Canvas())
                    ATargetInfo.Canvas()->SetTextAlign(TA_LEFT | TA_BASELINE);
                OutText(ATargetInfo, this, r.left(), top, 0, 0,
                        QString::fromLatin1(kTableContinued));
            }
        }
        bool first = true;
        auto printHeader = [&](int& ARightEnd) {
            FColumns.FAutoBreak = FAutoBreak;
            PrepareRowFrame(FColumns, first);
            first = false;
            return PrintRow(ATargetInfo, FColumns, r, top, firstCol, PageOutput(), ARightEnd);
        };
        int rightEnd = r.left();
        const int lastCol = printHeader(rightEnd);
        top += FColumns.FHeight;
        for (auto& row : FLines) {
            row->FAutoBreak = FAutoBreak;
            if (top + row->FHeight > RptBottom(r)) {
                if (PageOutput())
                    RptDrawFrame(ATargetInfo, FBorder, r.left(), blockTop, rightEnd - r.left(),
                                 top - blockTop);
                DoNewPage(r);
                top = blockTop = r.top();
                first = true;
                if (!FOnOutput) {
                    int unused = 0;
                    printHeader(unused);
                }
                top += FColumns.FHeight;
            }
            PrepareRowFrame(*row, first);
            first = false;
            int unused = 0;
            PrintRow(ATargetInfo, *row, r, top, firstCol, PageOutput(), unused);
            top += row->FHeight;
        }
        if (PageOutput())
            RptDrawFrame(ATargetInfo, FBorder, r.left(), blockTop, rightEnd - r.left(),
                         top - blockTop);
        firstCol = lastCol + 1;
        if (!FAutoBreak || firstCol > ncols || lastCol < 1)
            break;
    }
    r.setTop(top);
    ARestRect = r;
}

} // namespace korvex
