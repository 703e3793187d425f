#pragma once

// Draws the symbols, joining lines and legend samples of a graph style on a
// drawing target, sized for the target's resolution (the default symbol
// half-size is 3/120 inch: 2 pixels at 96 dpi, 8 at 300, 15 at 600).

#include "diagram/controls/target_info.h"
#include "diagram/styles/graph_style.h"

#include <QImage>
#include <QPoint>

#include <array>

namespace korvex {

class TDrawStyles {
public:
    TDrawStyles();

    // The renderer keeps its own copy of the style.
    const TGraphStyle& GraphStyle() const { return FGraphStyle; }
    void SetGraphStyle(const TGraphStyle& AGraphStyle) { FGraphStyle.Assign(&AGraphStyle); }
    TCanvas* Canvas() const { return FCanvas; }
    TTargetInfo* TargetInfo() const { return FTargetInfo; }
    // Binds a target (at the start of every paint): its canvas and the symbol
    // size at its resolution. Without a target nothing may be drawn.
    void SetTargetInfo(TTargetInfo* ATargetInfo);
    int DotSize() const { return FDotSize; }
    // At least 1; the derived sizes follow, the extra size from the width of
    // the canvas pen.
    void SetDotSize(int Value);
    bool LineValid() const { return FLineValid; }
    void SetLineValid(bool Value) { FLineValid = Value; }

    // The symbol of DotStyle at Disp.
    void DrawDot(QPoint Disp) { (this->*FDrawDot[size_t(FGraphStyle.DotStyle())])(Disp); }
    // The line of BarStyle from the last point to Disp.
    void DrawLine(QPoint Disp) { (this->*FDrawLine[size_t(FGraphStyle.BarStyle())])(Disp); }
    void DrawLegendDotMark(QPoint Disp);
    void DrawLegendLineMark(QPoint Disp, int LineLength, bool ShowDistSymbol);
    // Prepares a symbol for stamping. BMSymbol: a square of side 2 * DotSize
    // + the pen width with the symbol drawn at its centre in the canvas's pen
    // and brush on a transparent ground (printers have no raster operations,
    // so the stamp carries its own alpha). BMMask, when given: the same
    // symbol in black on white. Offset: the centre (half the side).
    void BuildSymbolMask(QImage& BMSymbol, QImage* BMMask, QPoint& Offset);

    void Dummy(QPoint) {}
    void DotSimple(QPoint P);
    void DotSimplePrint(QPoint P);
    void DotSquare(QPoint P);
    void DotVSquare(QPoint P);
    void DotTriDown(QPoint P);
    void DotTriUp(QPoint P);
    void DotTriLeft(QPoint P);
    void DotTriRight(QPoint P);
    void DotCircle(QPoint P);
    void DotCircleUp(QPoint P);
    void DotCircleDown(QPoint P);
    void DotCircleLeft(QPoint P);
    void DotCircleRight(QPoint P);
    void DotPlus(QPoint P);
    void DotCross(QPoint P);

    void LineStart(QPoint P);
    void LineTo(QPoint P);
    // First horizontally to (new X, old Y), then vertically.
    void LineHorizUp(QPoint P);
    // First vertically to (old X, new Y), then horizontally.
    void LineUpHoriz(QPoint P);

private:
    using TDrawProc = void (TDrawStyles::*)(QPoint);
    int PenWidth() const;

    QPoint FOldDisp;
    TCanvas* FCanvas = nullptr;
    TTargetInfo* FTargetInfo = nullptr;
    TGraphStyle FGraphStyle;
    std::array<TDrawProc, DotStyleCount> FDrawDot;
    std::array<TDrawProc, BarStyleCount> FDrawLine;
    int FDotSize = 1;
    int FSmallDotSize = 1;
    int FExtraDotSize = 1;
    int FChordSect = 2;
    int FVSquareDotSize = 1;
    bool FLineValid = false;
};

} // namespace korvex
