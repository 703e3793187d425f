#include "diagram/legends/legend_control.h"

#include "diagram/legends/legend_flow.h"
#include "lib/model/fields/field_evaluator.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace korvex {

QString MathSymbolText(TMathSymbol ASymbol) {
    switch (ASymbol) {
    case TMathSymbol::msGreaterEqual:
        return QString(QChar(0x2265));
    case TMathSymbol::msLowerEqual:
        return QString(QChar(0x2264));
    default:
        return QString();
    }
}

TLegendControl::TLegendControl(QWidget* AOwner) : TBasicControl(AOwner) {
    TGraphStyle own;
    own.SetDotStyle(TDotStyles::dsSquare);
    FDrawStyle.SetGraphStyle(own);
    SetAutoSize(true);
    setEnabled(true);
}

TLegendControl::~TLegendControl() {
    Clear();
}

void TLegendControl::Clear() {
    FLines.clear();
    FGraphStyles.Clear();
}

void TLegendControl::Add(const QString& ALine, void* AEvObject, bool IsRight) {
    TLine line;
    line.Text = ALine;
    line.Info.FIsRight = IsRight;
    line.Info.FEvObject = AEvObject;
    FLines.push_back(line);
}

void TLegendControl::AddLeft(const QString& ALine, void* AEvObject) {
    Add(ALine, AEvObject, false);
}

void TLegendControl::AddRight(const QString& ALine, void* AEvObject) {
    Add(ALine, AEvObject, true);
}

void TLegendControl::SetFrameTopLines(float Value) {
    if (Value == FFrameTopLines)
        return;
    FFrameTopLines = Value;
    RequestParentRealign();
}

void TLegendControl::SetFrameBotLines(float Value) {
    if (Value == FFrameBotLines)
        return;
    FFrameBotLines = Value;
    RequestParentRealign();
}

void TLegendControl::Assign(const TLegendControl& Source) {
    Clear();
    FGraphStyles.CopyFrom(Source.FGraphStyles);
    for (const TLine& line : Source.FLines)
        Add(line.Text, line.Info.FEvObject, line.Info.FIsRight);
    FSymbolWidth = Source.FSymbolWidth;
    FTextHeight = Source.FTextHeight;
    FSymbolDist = Source.FSymbolDist;
    FLeftDist = Source.FLeftDist;
    SetAutoSize(Source.AutoSize());
    FFrameTopLines = Source.FFrameTopLines;
    FFrameBotLines = Source.FFrameBotLines;
    FEvaluator = Source.FEvaluator;
    FMathSymbol = Source.FMathSymbol;
    FHeader = Source.FHeader;
    SetModified(true);
    update();
    setVisible(Source.Visible());
}

bool TLegendControl::GetAlignExtents(QSize& ASize) {
    if (!TBasicControl::GetAlignExtents(ASize))
        return false;
    if (!FLines.empty() && AutoSize())
        LayoutLegend(false, ASize);
    return true;
}

void TLegendControl::DoPaint() {
    TBasicControl::DoPaint();
    Canvas()->SetTextAlign(TA_LEFT | TA_TOP);
    QSize size;
    LayoutLegend(true, size);
}

void TLegendControl::DrawSample(int Index, QPoint Center) {
    TGraphStyle* style = FGraphStyles.Style(FLines[std::size_t(Index)].Info.FGrIndex);
    if (!style)
        return;
    FDrawStyle.SetGraphStyle(*style);
    SetPaintTool(*style->Line(), style->BarStyle() != TBarStyles::bsBars);
    FDrawStyle.DrawLegendLineMark(Center, FSymbolWidth, style->DotStyle() == TDotStyles::dsNone);
    const TColor workSpace = TargetDisplay() == tdScreen ? Color() : colWorkSpace();
    ApplyPaintTool(*TargetInfo(), workSpace, *style->Symbol(), false);
    FDrawStyle.DrawLegendDotMark(Center);
}

void TLegendControl::LayoutLegend(bool APaint, QSize& ASize) {
    AdaptFont(font());
    const int tw = TextWidth();
    FSymbolWidth = 3 * tw;
    FTextHeight = TargetInfo()->TextMetrics().tmHeight;
    FSymbolDist = std::max(1, tw / 2);
    FLeftDist = tw + FSymbolDist;
    FDrawStyle.SetTargetInfo(TargetInfo());
    TCanvas& c = *Canvas();

    // The entry texts; an entry whose fields cannot be filled ends the list.
    std::vector<QString> texts;
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        if (FEvaluator) {
            try {
                texts.push_back(
                    FEvaluator->EvaluateString(FLines[i].Info.FEvObject, FLines[i].Text));
            } catch (...) {
                QApplication::beep();
                break;
            }
        } else {
            texts.push_back(FLines[i].Text);
        }
    }
    for (std::size_t i = 0; i < FLines.size(); ++i)
        FLines[i].Info.FGrIndex = int(i) + 1;

    const QString math = MathSymbolText(FMathSymbol);
    const int m = math.isEmpty() ? 0 : c.TextWidth(math);
    const QRect r = OutRect();
    TLegendFlowMetrics metrics;
    metrics.XLeft = r.left() + FLeftDist;
    metrics.XRight = r.left() + r.width() - FLeftDist;
    metrics.SymbolWidth = FSymbolWidth;
    metrics.SymbolDist = FSymbolDist;
    metrics.MathWidth = m;
    metrics.Gap = c.TextWidth(QStringLiteral("000"));
    int y = r.top() + int(std::nearbyint(FTextHeight * FFrameTopLines));
    if (APaint && (Align() == TAlign::alLeft || Align() == TAlign::alRight)) {
        // A legend in a side column is centred vertically; on the right it
        // also loses its left margin.
        QSize measured;
        LayoutLegend(false, measured);
        y = (r.top() + r.top() + r.height() - measured.height()) / 2;
        if (Align() == TAlign::alRight)
            metrics.XLeft = r.left();
        c.SetTextAlign(TA_LEFT | TA_TOP);
    }

    int rows = 0;
    int width = 0;
    c.SetBkMode(TBkMode::bkTransparent);
    if (!FHeader.isEmpty()) {
        if (APaint)
            c.TextOut(metrics.XLeft + FSymbolDist, y, FHeader);
        y += FTextHeight;
        width = c.TextWidth(FHeader);
        ++rows;
    }
    std::vector<TLegendFlowEntry> entries;
    int widest = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int w = c.TextWidth(texts[i]);
        widest = std::max(widest, w);
        entries.push_back({FLines[i].Info.FIsRight, w});
    }
    if (!entries.empty())
        width = std::max(width, widest + FLeftDist + FSymbolWidth + FSymbolDist);
    width += m;

    const TLegendFlow flow = FlowLegendRows(entries, metrics);
    rows += flow.Rows;
    if (APaint) {
        for (int index : flow.Sequence) {
            const TLegendPlace& p = flow.Places[std::size_t(index)];
            const int baseline = y + p.Row * FTextHeight;
            DrawSample(index, QPoint(p.SymbolX + FSymbolWidth / 2, baseline + FTextHeight / 2));
            c.SetBkMode(TBkMode::bkTransparent);
            c.FontColor = FromQColor(palette().color(QPalette::WindowText));
            if (m > 0)
                c.TextOut(p.MathX, baseline, math);
            c.TextOut(p.TextX, baseline, texts[std::size_t(index)]);
        }
    }
    ASize = QSize(
        width, int(std::nearbyint((rows + FFrameTopLines + FFrameBotLines) * double(FTextHeight))));
}

QString GetLegendLine(const TLegendControl* AControl, int n) {
    if (!AControl || n < 1 || n > AControl->Count())
        return QString();
    return AControl->LineText(n - 1);
}

} // namespace korvex
