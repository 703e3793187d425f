#pragma once

// The legend of a diagram's curves: an optional header and entries, each
// with the sample of its curve (line, distribution picture and symbol in the
// curve's graph style) and a text, flowed into rows as wide as the output
// rectangle from both ends.

#include "diagram/controls/basic_control.h"
#include "diagram/styles/draw_styles.h"
#include "diagram/styles/graph_style.h"

#include <QString>

#include <vector>

namespace korvex {

class TFieldEvaluator;

enum class TMathSymbol { msNone, msGreaterEqual, msLowerEqual };
// "", "≥" or "≤".
QString MathSymbolText(TMathSymbol ASymbol);

struct TLegendInfo {
    bool FIsRight = false;
    void* FEvObject = nullptr; // what the evaluator fills the entry's fields from; not owned
    int FGrIndex = -1;         // 1-based entry number, the number of its graph style
};

class TLegendControl : public TBasicControl {
public:
    explicit TLegendControl(QWidget* AOwner = nullptr);
    ~TLegendControl() override;

    void Clear();
    void AddLeft(const QString& ALine, void* AEvObject);
    void AddRight(const QString& ALine, void* AEvObject);
    int Count() const { return int(FLines.size()); }
    // The style of entry n is style n of this list.
    TGraphStyleList& GraphStyles() { return FGraphStyles; }
    QString LineText(int Index) const { return FLines.at(std::size_t(Index)).Text; }
    const TLegendInfo& Info(int Index) const { return FLines.at(std::size_t(Index)).Info; }

    float FrameTopLines() const { return FFrameTopLines; }
    void SetFrameTopLines(float Value);
    float FrameBotLines() const { return FFrameBotLines; }
    void SetFrameBotLines(float Value);
    TFieldEvaluator* FieldEvaluator() const { return FEvaluator; }
    void SetFieldEvaluator(TFieldEvaluator* Value) { FEvaluator = Value; }
    TMathSymbol MathSymbol() const { return FMathSymbol; }
    void SetMathSymbol(TMathSymbol Value) { FMathSymbol = Value; }
    QString Header() const { return FHeader; }
    void SetHeader(const QString& Value) { FHeader = Value; }

    int SymbolWidth() const { return FSymbolWidth; }
    int LegendTextHeight() const { return FTextHeight; }

    void Assign(const TLegendControl& Source);
    bool GetAlignExtents(QSize& ASize) override;

protected:
    void DoPaint() override;
    // Measures (APaint False) or paints the legend in the output rectangle.
    void LayoutLegend(bool APaint, QSize& ASize);

private:
    struct TLine {
        QString Text;
        TLegendInfo Info;
    };
    void Add(const QString& ALine, void* AEvObject, bool IsRight);
    void DrawSample(int Index, QPoint Center);

    TDrawStyles FDrawStyle;
    TGraphStyleList FGraphStyles;
    std::vector<TLine> FLines;
    int FSymbolWidth = 30;
    int FTextHeight = 0;
    int FSymbolDist = 0;
    int FLeftDist = 0;
    float FFrameTopLines = 0;
    float FFrameBotLines = 0;
    TFieldEvaluator* FEvaluator = nullptr;
    TMathSymbol FMathSymbol = TMathSymbol::msNone;
    QString FHeader;
};

// The text of entry n (1-based) of a legend; empty when there is none.
QString GetLegendLine(const TLegendControl* AControl, int n);

} // namespace korvex
