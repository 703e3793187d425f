#pragma once

// Report items: plain labels, word-wrapped memos, rows of cells (label lists),
// the three-cell header and footer labels and bands of items. Every item
// measures itself for a drawing target and then prints itself page by page,
// either on the target's canvas or, with an output event, as text pieces
// handed to the caller (the RTF writer). Sizes are device pixels of the target;
// vertical spacing is given in text lines of the item's font.

#include "diagram/controls/target_info.h"
#include "lib/text/blocks/alignment.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace korvex {

enum TRptBorderType {
    rptbInsideHorizontal,
    rptbInsideVertical,
    rptbEdgeBottom,
    rptbEdgeLeft,
    rptbEdgeRight,
    rptbEdgeTop
};
// Pen widths 0, 1, 3 and 5 in 1/300 inch.
enum TRptBorderWidth { rptbwNone, rptbwMin, rptbwMed, rptbwThick };
using TRptBorder = std::array<TRptBorderWidth, 6>;
// The width of a frame line in 1/300 inch.
int RptBorderInch300(TRptBorderWidth AWidth);
// The pixel sizes of the layout: to the nearest integer, halves away from zero.
int RoundI(double V);

class TRptBasic;
// One text piece: its left edge L, the top T of the item's line, the spacing
// above and below the line in pixels, the text and its font.
using TRptOutEvent = std::function<void(TRptBasic* Sender, int L, int T, int ATopPix, int ABotPix,
                                        const QString& Text, const QFont& AFont)>;

// Measures text of a font on a target. The report uses the target's canvas;
// layout tests put fixed metrics in its place.
class IRptTextMetrics {
public:
    virtual ~IRptTextMetrics() = default;
    // The height of one text line (the target's text height of the font).
    virtual int TextHeight(TTargetInfo& ATarget, const QFont& AFont) const = 0;
    virtual int Descent(TTargetInfo& ATarget, const QFont& AFont) const = 0;
    // The width of one line of text.
    virtual int TextWidth(TTargetInfo& ATarget, const QFont& AFont, const QString& Text) const = 0;
};

// Metrics of the font selected on the target's canvas.
class TRptCanvasMetrics : public IRptTextMetrics {
public:
    int TextHeight(TTargetInfo& ATarget, const QFont& AFont) const override;
    int Descent(TTargetInfo& ATarget, const QFont& AFont) const override;
    int TextWidth(TTargetInfo& ATarget, const QFont& AFont, const QString& Text) const override;
    static const TRptCanvasMetrics& Instance();
};

// The page services an item asks its report for.
class TRptPages {
public:
    virtual ~TRptPages() = default;
    // Starts a new page; ARect becomes the new page's client rectangle.
    virtual void NewPage(QRect& ARect) = 0;
    // True when the current page is drawn (not the counting pass, page in range).
    virtual bool PageOutput() const = 0;
    // A caption with its field values filled in.
    virtual QString EvaluateCaption(const QString& ACaption) = 0;
    virtual const IRptTextMetrics& Metrics() const { return TRptCanvasMetrics::Instance(); }
    // The default font (the "<table continued>" line of tables).
    virtual const QFont& DefaultFont() const = 0;
};

// The text layout helpers shared by the items.
struct TRptTextSize {
    int Width = 0;
    int Lines = 0;
};
// A caption split at its line breaks: widest line and number of lines.
TRptTextSize RptMeasureLines(const IRptTextMetrics& M, TTargetInfo& T, const QFont& F,
                             const QString& Text);
// A caption split at its line breaks and word-wrapped into AWidth.
QStringList RptWrapLines(const IRptTextMetrics& M, TTargetInfo& T, const QFont& F,
                         const QString& Text, int AWidth);
// Rectangles are read with exclusive right and bottom edges (left + width,
// top + height), as the page layout computes them.
inline int RptRight(const QRect& R) {
    return R.x() + R.width();
}
inline int RptBottom(const QRect& R) {
    return R.y() + R.height();
}
// The left edge of a text of width W placed in [Left, Right) by alignment.
int RptAlignX(TAlignment A, int Left, int Right, int W);

class TRptBasic {
public:
    explicit TRptBasic(const QFont* AFont);
    virtual ~TRptBasic();
    TRptBasic(const TRptBasic&) = delete;
    TRptBasic& operator=(const TRptBasic&) = delete;

    virtual void CalcSize(TRptPages* AReport, TTargetInfo& ATargetInfo, bool AKeepWidth);
    virtual void PrintRect(TTargetInfo& ATargetInfo, const QRect& ARect, QRect& ARestRect);
    virtual void RedirectOutput(const TRptOutEvent& OutputEvent);
    // Mixes into ASeed what the item's measured size depends on (captions,
    // fonts, spacing and the items it holds), so that a report can tell
    // whether its layout still holds after the caller changed an item.
    virtual void HashLayout(size_t& ASeed) const;

    TRptOutEvent FOnOutput;
    const QFont* FFont = nullptr;
    TRptPages* FReport = nullptr;
    int FWidth = 0;
    int FHeight = 0;
    bool FVisible = false;

protected:
    const IRptTextMetrics& Metrics() const;
    bool PageOutput() const { return FReport && FReport->PageOutput(); }
    void DoNewPage(QRect& ARect);
    QString Evaluate(const QString& S) const;
    // One text piece: to the output event of ASender, or drawn at (X, Y + ATopPix).
    void OutText(TTargetInfo& T, TRptBasic* ASender, int X, int Y, int ATopPix, int ABotPix,
                 const QString& Text) const;
};

// Draws one frame line of AWidth from (X, Y) along DX or DY (black, solid).
void RptDrawLine(TTargetInfo& T, TRptBorderWidth AWidth, int X, int Y, int DX, int DY);
// The edge lines of ABorder around (Left, Top) .. (Left + W, Top + H).
void RptDrawFrame(TTargetInfo& T, const TRptBorder& ABorder, int Left, int Top, int W, int H);

class TRptBand : public TRptBasic {
public:
    using TRptBasic::TRptBasic;
    TRptBasic* Add(TRptBasic* ARptBasic);
    void Clear();
    int CountPages(QRect& AOutRect) {
        (void)AOutRect;
        return 0;
    }
    // 1-based; nullptr outside 1 to Count.
    TRptBasic* Item(int AIndex) const;
    int Count() const { return int(FList.size()); }
    void CalcSize(TRptPages* AReport, TTargetInfo& ATargetInfo, bool AKeepWidth) override;
    void PrintRect(TTargetInfo& ATargetInfo, const QRect& ARect, QRect& ARestRect) override;
    void RedirectOutput(const TRptOutEvent& OutputEvent) override;
    void HashLayout(size_t& ASeed) const override;

    std::vector<std::unique_ptr<TRptBasic>> FList;
};

class TRptListLabel : public TRptBasic {
public:
    using TRptBasic::TRptBasic;
    void CalcSize(TRptPages* AReport, TTargetInfo& ATargetInfo, bool AKeepWidth) override;
    void HashLayout(size_t& ASeed) const override;

    QString FCaption;
    TAlignment FAlignment = taLeftJustify;
    int FHSpace = 0;
};

class TRptLabel : public TRptListLabel {
public:
    using TRptListLabel::TRptListLabel;
    void CalcSize(TRptPages* AReport, TTargetInfo& ATargetInfo, bool AKeepWidth) override;
    void PrintRect(TTargetInfo& ATargetInfo, const QRect& ARect, QRect& ARestRect) override;
    void HashLayout(size_t& ASeed) const override;

    float FLinesOnTop = 0;
    float FLinesOnBot = 0;
    int FTopPix = 0;
    int FBotPix = 0;
    int FTextHeight = 0;
};

class TRptMemo : public TRptLabel {
public:
    using TRptLabel::TRptLabel;
    void CalcSize(TRptPages* AReport, TTargetInfo& ATargetInfo, bool AKeepWidth) override;
    void PrintRect(TTargetInfo& ATargetInfo, const QRect& ARect, QRect& ARestRect) override;
};

class TRptLabelList : public TRptBasic {
public:
    explicit TRptLabelList(const QFont* AFont);
    TRptListLabel* Add();
    // 1-based; nullptr outside 1 to Count.
    TRptListLabel* Item(int AIndex) const;
    int Count() const { return int(FList.size()); }
    void CalcSize(TRptPages* AReport, TTargetInfo& ATargetInfo, bool AKeepWidth) override;
    void PrintRect(TTargetInfo& ATargetInfo, const QRect& ARect, QRect& ARestRect) override;
    void RedirectOutput(const TRptOutEvent& OutputEvent) override { FOnOutput = OutputEvent; }
    void HashLayout(size_t& ASeed) const override;

    std::vector<std::unique_ptr<TRptListLabel>> FList;
    float FLinesOnTop = 0;
    float FLinesOnBot = 0;
    float FColSpace = 0;
    int FTopPix = 0;
    int FBotPix = 0;
    int FColPix = 0;
    int FTextHeight = 0;
    TRptListLabel* FMaxHLabel = nullptr;
    bool FAutoBreak = true;
    TRptBorder FBorder{};

protected:
    // Selects the tallest cell's font and the text alignment; the y of the text.
    int BeginTextLine(TTargetInfo& T, int ATop) const;
};

// Three cells aligned left, centre and right across the whole width.
class TRptLCRLabel : public TRptLabelList {
public:
    explicit TRptLCRLabel(const QFont* AFont);
};

} // namespace korvex
