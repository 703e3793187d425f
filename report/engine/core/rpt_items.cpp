#include "report/engine/core/rpt_items.h"

#include "lib/ui/parts/widgets/hdc_tools.h"
#include "platform/canvas/draw_text_flags.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

const QFont& FontOf(const QFont* F) {
    static const QFont fallback;
    return F ? *F : fallback;
}

// WrapTextLines measures through one font of one target.
class TRptWrapMeasure : public ITextMeasure {
public:
    TRptWrapMeasure(const IRptTextMetrics& M, TTargetInfo& T, const QFont& F)
        : FM(M), FT(T), FF(F) {}
    int TextWidth(const QString& Text) const override { return FM.TextWidth(FT, FF, Text); }
    int LineHeight() const override { return FM.TextHeight(FT, FF); }

private:
    const IRptTextMetrics& FM;
    TTargetInfo& FT;
    const QFont& FF;
};

QStringList SplitBreaks(const QString& Text) {
    QString s = Text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s.split(QLatin1Char('\n'));
}

// Rounds a measured height to whole text lines.
int WholeLines(int AHeight, int ATextHeight) {
    if (ATextHeight <= 0)
        return AHeight;
    return RoundI(double(AHeight) / ATextHeight) * ATextHeight;
}

} // namespace

int RoundI(double V) {
    return int(std::lround(V));
}

int RptBorderInch300(TRptBorderWidth AWidth) {
    switch (AWidth) {
    case rptbwMin:
        return 1;
    case rptbwMed:
        return 3;
    case rptbwThick:
        return 5;
    default:
        return 0;
    }
}

int TRptCanvasMetrics::TextHeight(TTargetInfo& ATarget, const QFont& AFont) const {
    ATarget.AdaptFont(AFont);
    return ATarget.TextHeight();
}

int TRptCanvasMetrics::Descent(TTargetInfo& ATarget, const QFont& AFont) const {
    ATarget.AdaptFont(AFont);
    return ATarget.TextMetrics().tmDescent;
}

int TRptCanvasMetrics::TextWidth(TTargetInfo& ATarget, const QFont& AFont,
                                 const QString& Text) const {
    ATarget.AdaptFont(AFont);
    return ATarget.Canvas() ? ATarget.Canvas()->TextWidth(Text) : 0;
}

const TRptCanvasMetrics& TRptCanvasMetrics::Instance() {
    static const TRptCanvasMetrics metrics;
    return metrics;
}

TRptTextSize RptMeasureLines(const IRptTextMetrics& M, TTargetInfo& T, const QFont& F,
                             const QString& Text) {
    TRptTextSize result;
    for (const QString& line : SplitBreaks(Text)) {
        result.Width = std::max(result.Width, M.TextWidth(T, F, line));
        ++result.Lines;
    }
    return result;
}

QStringList RptWrapLines(const IRptTextMetrics& M, TTargetInfo& T, const QFont& F,
                         const QString& Text, int AWidth) {
    QStringList lines = SplitBreaks(Text);
    WrapTextLines(TRptWrapMeasure(M, T, F), lines, AWidth, 0);
    return lines;
}

int RptAlignX(TAlignment A, int Left, int Right, int W) {
    switch (A) {
    case taRightJustify:
        return Right - W;
    case taCenter:
        return Left + (Right - Left - W) / 2;
    default:
        return Left;
    }
}

void RptDrawLine(TTargetInfo& T, TRptBorderWidth AWidth, int X, int Y, int DX, int DY) {
    if (AWidth == rptbwNone || !T.Canvas())
        return;
    SetGeometricPen(*T.Canvas(), T.PenWidth300(RptBorderInch300(AWidth)), clBlack);
    T.Canvas()->MoveTo(X, Y);
    T.Canvas()->LineTo(X + DX, Y + DY);
}

void RptDrawFrame(TTargetInfo& T, const TRptBorder& ABorder, int Left, int Top, int W, int H) {
    RptDrawLine(T, ABorder[rptbEdgeTop], Left, Top, W, 0);
    RptDrawLine(T, ABorder[rptbEdgeBottom], Left, Top + H, W, 0);
    RptDrawLine(T, ABorder[rptbEdgeLeft], Left, Top, 0, H);
    RptDrawLine(T, ABorder[rptbEdgeRight], Left + W, Top, 0, H);
}

// ---------------------------------------------------------------------------

TRptBasic::TRptBasic(const QFont* AFont) : FFont(AFont) {}
TRptBasic::~TRptBasic() = default;

void TRptBasic::CalcSize(TRptPages* AReport, TTargetInfo& ATargetInfo, bool AKeepWidth) {
    (void)ATargetInfo;
    FReport = AReport;
    if (!AKeepWidth)
        FWidth = 0;
    FHeight = 0;
    FVisible = false;
}

void TRptBasic::PrintRect(TTargetInfo& ATargetInfo, const QRect& ARect, QRect& ARestRect) {
    (void)ATargetInfo;
    ARestRect = ARect;
}

void TRptBasic::RedirectOutput(const TRptOutEvent& OutputEvent) {
    FOnOutput = OutputEvent;
}

void TRptBasic::HashLayout(size_t& ASeed) const {
    ASeed = qHashMulti(ASeed, FontOf(FFont));
}

const IRptTextMetrics& TRptBasic::Metrics() const {
    return FReport ? FReport->Metrics() : TRptCanvasMetrics::Instance();
}

void TRptBasic::DoNewPage(QRect& ARect) {
    // Without a report the item goes on in the same rectangle.
    if (FReport)
        FReport->NewPage(ARect);
}

QString TRptBasic::Evaluate(const QString& S) const {
    return FReport ? FReport->EvaluateCaption(S) : S;
}

void TRptBasic::OutText(TTargetInfo& T, TRptBasic* ASender, int X, int Y, int ATopPix, int ABotPix,
                        const QString& Text) const {
    if (ASender->FOnOutput) {
        const QFont font = T.Font() ? *T.Font() : FontOf(FFont);
        ASender->FOnOutput(ASender, X, Y, ATopPix, ABotPix, Text, font);
    } else if (T.Canvas()) {
        T.Canvas()->TextOut(X, Y + ATopPix, Text);
    }
}

// ---------------------------------------------------------------------------

TRptBasic* TRptBand::Add(TRptBasic* ARptBasic) {
    FList.emplace_back(ARptBasic);
    return ARptBasic;
}

void TRptBand::Clear() {
    FList.clear();
}

TRptBasic* TRptBand::Item(int AIndex) const {
    return AIndex >= 1 && AIndex <= Count() ? FList[size_t(AIndex - 1)].get() : nullptr;
}

void TRptBand::CalcSize(TRptPages* AReport, TTargetInfo& ATargetInfo, bool AKeepWidth) {
    TRptBasic::CalcSize(AReport, ATargetInfo, AKeepWidth);
    for (auto& item : FList) {
        item->CalcSize(AReport, ATargetInfo, AKeepWidth);
        if (item->FVisible) {
            FHeight += item->FHeight;
            FVisible = true;
        }
    }
}

void TRptBand::PrintRect(TTargetInfo& ATargetInfo, const QRect& ARect, QRect& ARestRect) {
    ARestRect = ARect;
    if (!FVisible)
        return;
    for (auto& item : FList) {
        if (!item->FVisible)
            continue;
        const QRect r = ARestRect;
        item->PrintRect(ATargetInfo, r, ARestRect);
    }
}

void TRptBand::RedirectOutput(const TRptOutEvent& OutputEvent) {
    for (auto& item : FList)
        item->RedirectOutput(OutputEvent);
}

void TRptBand::HashLayout(size_t& ASeed) const {
    TRptBasic::HashLayout(ASeed);
    ASeed = qHashMulti(ASeed, FList.size());
    for (auto& item : FList)
        item->HashLayout(ASeed);
}

// ---------------------------------------------------------------------------

void TRptListLabel::CalcSize(TRptPages* AReport, TTargetInfo& ATargetInfo, bool AKeepWidth) {
    TRptBasic::CalcSize(AReport, ATargetInfo, AKeepWidth);
    if (FCaption.isEmpty())
        return;
    const IRptTextMetrics& m = Metrics();
    const QFont& font = FontOf(FFont);
    const int th = m.TextHeight(ATargetInfo, font);
    const TRptTextSize size = RptMeasureLines(m, ATargetInfo, font, FCaption);
    FHeight = WholeLines(size.Lines * th, th);
    if (!AKeepWidth || FWidth == 0)
        FWidth = size.Width + 2 * FHSpace;
    if (AKeepWidth && FWidth - 2 * FHSpace < size.Width) {
        const QStringList lines =
            RptWrapLines(m, ATargetInfo, font, FCaption, FWidth - 2 * FHSpace);
        FHeight = WholeLines(int(lines.size()) * th, th);
    }
    FVisible = true;
}

void TRptListLabel::HashLayout(size_t& ASeed) const {
    TRptBasic::HashLayout(ASeed);
    ASeed = qHashMulti(ASeed, FCaption, int(FAlignment), FHSpace);
}

// ---------------------------------------------------------------------------

void TRptLabel::HashLayout(size_t& ASeed) const {
    TRptListLabel::HashLayout(ASeed);
    ASeed = qHashMulti(ASeed, FLinesOnTop, FLinesOnBot);
}

void TRptLabel::CalcSize(TRptPages* AReport, TTargetInfo& ATargetInfo, bool AKeepWidth) {
    TRptListLabel::CalcSize(AReport, ATargetInfo, AKeepWidth);
    if (!FVisible)
        return;
    FTextHeight = Metrics().TextHeight(ATargetInfo, FontOf(FFont));
    FTopPix = RoundI(FTextHeight * FLinesOnTop);
    FBotPix = RoundI(FTextHeight * FLinesOnBot);
    FHeight += FTopPix + FBotPix;
}

void TRptLabel::PrintRect(TTargetInfo& ATargetInfo, const QRect& ARect, QRect& ARestRect) {
    QRect r = ARect;
    if (FVisible) {
        if (r.top() + FHeight > RptBottom(r))
            DoNewPage(r);
        if (PageOutput()) {
            const QFont& font = FontOf(FFont);
            ATargetInfo.AdaptFont(font);
            if (ATargetInfo.Canvas())
                ATargetInfo.Canvas()->SetTextAlign(TA_LEFT | TA_TOP);
            const QString text = Evaluate(FCaption);
            const int w = Metrics().TextWidth(ATargetInfo, font, text);
            OutText(ATargetInfo, this, RptAlignX(FAlignment, r.left(), RptRight(r), w), r.top(),
                    FTopPix, FBotPix, text);
        }
    }
    r.setTop(r.top() + FHeight);
    ARestRect = r;
}

// ---------------------------------------------------------------------------

void TRptMemo::CalcSize(TRptPages* AReport, TTargetInfo& ATargetInfo, bool AKeepWidth) {
    TRptLabel::CalcSize(AReport, ATargetInfo, AKeepWidth);
    if (FCaption.isEmpty())
        return;
    FWidth = ATargetInfo.OutRect().width();
    const QStringList lines =
        RptWrapLines(Metrics(), ATargetInfo, FontOf(FFont), Evaluate(FCaption), FWidth);
    FHeight = int(lines.size()) * FTextHeight + FTopPix + FBotPix;
}

void TRptMemo::PrintRect(TTargetInfo& ATargetInfo, const QRect& ARect, QRect& ARestRect) {
    QRect r = ARect;
    if (!FVisible) {
        ARestRect = r;
        return;
    }
    if (r.top() + FHeight > RptBottom(r) && FHeight < RptBottom(r))
        DoNewPage(r);
    const QFont& font = FontOf(FFont);
    const IRptTextMetrics& m = Metrics();
    const QStringList lines = RptWrapLines(m, ATargetInfo, font, Evaluate(FCaption), r.width());
    auto select = [&] {
        ATargetInfo.AdaptFont(font);
        if (ATargetInfo.Canvas())
            ATargetInfo.Canvas()->SetTextAlign(TA_LEFT | TA_TOP);
    };
    select();
    int y = r.top();
    for (const QString& line : lines) {
        if (FTopPix + y + FTextHeight > RptBottom(r)) {
            DoNewPage(r);
            select();
            y = r.top();
        }
        if (PageOutput()) {
            const int w = m.TextWidth(ATargetInfo, font, line);
            OutText(ATargetInfo, this, RptAlignX(FAlignment, r.left(), RptRight(r), w), y, FTopPix,
                    FBotPix, line);
        }
        y += FTextHeight;
    }
    r.setTop(y + FTopPix + FBotPix);
    ARestRect = r;
}

// ---------------------------------------------------------------------------

TRptLabelList::TRptLabelList(const QFont* AFont) : TRptBasic(AFont) {}

TRptListLabel* TRptLabelList::Add() {
    FList.push_back(std::make_unique<TRptListLabel>(FFont));
    return FList.back().get();
}

TRptListLabel* TRptLabelList::Item(int AIndex) const {
    return AIndex >= 1 && AIndex <= Count() ? FList[size_t(AIndex - 1)].get() : nullptr;
}

void TRptLabelList::CalcSize(TRptPages* AReport, TTargetInfo& ATargetInfo, bool AKeepWidth) {
    TRptBasic::CalcSize(AReport, ATargetInfo, AKeepWidth);
    FMaxHLabel = nullptr;
    FHeight = 0;
    const int th = Metrics().TextHeight(ATargetInfo, FontOf(FFont));
    FTopPix = RoundI(th * FLinesOnTop);
    FBotPix = RoundI(th * FLinesOnBot);
    FColPix = RoundI(th * FColSpace);
    int maxHeight = 0;
    for (auto& cell : FList) {
        cell->FHSpace = FColPix;
        cell->CalcSize(AReport, ATargetInfo, AKeepWidth);
        if (!AKeepWidth)
            FWidth += cell->FWidth;
        if (cell->FVisible && cell->FHeight > maxHeight) {
            maxHeight = cell->FHeight;
            FMaxHLabel = cell.get();
        }
    }
    if (maxHeight > 0) {
        FVisible = true;
        FTextHeight = maxHeight;
        FHeight = FTextHeight + FTopPix + FBotPix;
    }
}

void TRptLabelList::HashLayout(size_t& ASeed) const {
    TRptBasic::HashLayout(ASeed);
    ASeed = qHashMulti(ASeed, FLinesOnTop, FLinesOnBot, FColSpace, FList.size());
    for (auto& cell : FList)
        cell->HashLayout(ASeed);
}

int TRptLabelList::BeginTextLine(TTargetInfo& T, int ATop) const {
    TCanvas* canvas = T.Canvas();
    if (FAutoBreak) {
        const QFont& font = FontOf(FMaxHLabel->FFont);
        const int descent = Metrics().Descent(T, font);
        T.AdaptFont(font);
        if (canvas)
            canvas->SetTextAlign(TA_LEFT | TA_BASELINE);
        return ATop + FTextHeight - descent;
    }
    if (canvas)
        canvas->SetTextAlign(TA_LEFT | TA_TOP);
    return ATop;
}

void TRptLabelList::PrintRect(TTargetInfo& ATargetInfo, const QRect& ARect, QRect& ARestRect) {
    QRect r = ARect;
    if (!FVisible || !FMaxHLabel) {
        ARestRect = r;
        return;
    }
    if (r.top() + FHeight > RptBottom(r))
        DoNewPage(r);
    if (PageOutput()) {
        const int y = BeginTextLine(ATargetInfo, r.top());
        const IRptTextMetrics& m = Metrics();
        for (auto& cell : FList) {
            const QFont& font = FontOf(cell->FFont);
            ATargetInfo.AdaptFont(font);
            const QString text = Evaluate(cell->FCaption);
            const int w = m.TextWidth(ATargetInfo, font, text);
            OutText(ATargetInfo, this, RptAlignX(cell->FAlignment, r.left(), RptRight(r), w), y,
                    FTopPix, FBotPix, text);
        }
        RptDrawFrame(ATargetInfo, FBorder, r.left(), r.top(), r.width(), FHeight);
    }
    r.setTop(r.top() + FHeight);
    ARestRect = r;
}

TRptLCRLabel::TRptLCRLabel(const QFont* AFont) : TRptLabelList(AFont) {
    Add()->FAlignment = taLeftJustify;
    Add()->FAlignment = taCenter;
    Add()->FAlignment = taRightJustify;
}

} // namespace korvex
