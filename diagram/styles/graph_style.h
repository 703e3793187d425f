#pragma once

// How a curve or point set is drawn: its symbol, how its points are joined
// (or drawn as bars or stairs) and the paint tools for lines and symbols.

#include "diagram/controls/paint_tool.h"

#include <memory>
#include <vector>

namespace korvex {

enum class TBarStyles {
    bsNone,
    bsLine,
    bsBars,
    bsStairs,
    bsStairsCumUp,
    bsStairsCumDown,
    bsMinMaxLines,
    bsMinMaxBars
};

enum class TDotStyles {
    dsNone,
    dsSimple,
    dsSquare,
    dsVSquare,
    dsTriDown,
    dsTriUp,
    dsTriLeft,
    dsTriRight,
    dsCircle,
    dsCircleUp,
    dsCircleDown,
    dsCircleLeft,
    dsCircleRight
};
constexpr int DotStyleCount = 13;
constexpr int BarStyleCount = 8;

class TGraphStyle {
public:
    TGraphStyle() = default;

    TBarStyles BarStyle() const { return FBarStyle; }
    void SetBarStyle(TBarStyles Value) { FBarStyle = Value; }
    TDotStyles DotStyle() const { return FDotStyle; }
    void SetDotStyle(TDotStyles Value) { FDotStyle = Value; }
    // The tools, changed in place by the callers.
    TPaintTool* Line() { return &FLineTool; }
    TPaintTool* Symbol() { return &FSymbTool; }
    const TPaintTool* Line() const { return &FLineTool; }
    const TPaintTool* Symbol() const { return &FSymbTool; }
    int Sections() const { return FSections; }
    void SetSections(int Value) { FSections = Value; }
    float SecScale() const { return FSecScale; }
    void SetSecScale(float Value) { FSecScale = Value; }

    // Copies styles, tools, Sections and SecScale; nothing for nullptr.
    void Assign(const TGraphStyle* Source);

private:
    TPaintTool FLineTool;
    TPaintTool FSymbTool;
    TBarStyles FBarStyle = TBarStyles::bsLine;
    TDotStyles FDotStyle = TDotStyles::dsNone;
    int FSections = 0;
    float FSecScale = 0;
};

// The styles of a diagram's curves; owns them. Styles are also reached by a
// 1-based number, which appends default styles up to it.
class TGraphStyleList {
public:
    int Count() const { return int(FItems.size()); }
    void Clear() { FItems.clear(); }
    TGraphStyle* AddGraphStyle();
    void SetCount(int ACount);
    void CopyFrom(const TGraphStyleList& AGraphStyles);
    // Style i (i >= 1), appending default styles until there are i; nullptr
    // for i <= 0.
    TGraphStyle* Style(int i);
    // Style(i) takes a copy of AStyle.
    void SetStyle(int i, const TGraphStyle& AStyle);

private:
    std::vector<std::unique_ptr<TGraphStyle>> FItems;
};

} // namespace korvex
