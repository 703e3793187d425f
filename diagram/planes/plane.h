#pragma once

// One binned graph with its style: a line, bars, stairs (also cumulative),
// min/max lines or bars and symbols, painted through an axis whose x range
// (y range when rotated) is in bin coordinates: bin i is centred at i and
// spans i - 0.5 .. i + 0.5.

#include "diagram/axes/diagram_types.h"
#include "diagram/planes/plane_data.h"
#include "diagram/styles/draw_styles.h"
#include "diagram/styles/graph_style.h"

#include <memory>

namespace korvex {

class TAxis2D;

enum TStairsComplete { scNone, scVertical, scHorizontal, scBoth };

class TPlane {
public:
    explicit TPlane(int ADimensions);
    ~TPlane();
    TPlane(const TPlane&) = delete;
    TPlane& operator=(const TPlane&) = delete;

    // New data of the kind (min/max for gtMinMax); no data is valid then.
    void SetGraphType(TGraphType AGraphType);
    TGraphType GraphType() const { return FGraphType; }
    // Values of the wrong length become 0; flags of the wrong length make
    // every bin used.
    void SetDataSimple(const TSingleVector& AValues, const TBooleanVector& AUsed);
    void SetDataMinMax(const TSingleVector& AMin, const TSingleVector& AMax,
                       const TBooleanVector& AUsed);
    void FindUsedBins();
    void Paint2D(TAxis2D& Axis);

    TGraphStyle& GraphStyle() { return FGraphStyle; }
    void SetGraphStyle(const TGraphStyle& Value) { FGraphStyle.Assign(&Value); }
    TPlaneData* Data() const { return FChain.get(); }
    int Dimensions() const { return FDimensions; }
    bool DataValid() const { return FDataValid; }
    // The bins of the last paint (the used ones inside its view).
    int UsBinLo() const { return FUsBinLo; }
    int UsBinHi() const { return FUsBinHi; }
    TStairsComplete StairsEndLeft = scVertical;
    TStairsComplete StairsEndRight = scVertical;
    TDiagRotation Rotation = drNone;
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = FPrintable = Value; }
    bool Printable() const { return FPrintable; }
    void SetPrintable(bool Value) { FPrintable = Value; }

private:
    struct TPaint;
    void PaintLine(TPaint& P);
    void PaintBars(TPaint& P);
    void PaintMinMaxBars(TPaint& P);
    void PaintStairs(TPaint& P);
    void PaintStairsCumUp(TPaint& P);
    void PaintStairsCumDown(TPaint& P);
    void PaintMinMaxLines(TPaint& P);
    void PaintMinMaxBoxes(TPaint& P);
    void PaintMinMaxDense(TPaint& P);
    void PaintSymbols(TPaint& P);

    TGraphStyle FGraphStyle;
    TDrawStyles FDrawStyle;
    int FUsBinLo = 1;
    int FUsBinHi = 1;
    // The first and last used bin, as FindUsedBins found them.
    int FUsedLo = 1;
    int FUsedHi = 1;
    bool FDataValid = false;
    std::unique_ptr<TPlaneData> FChain;
    int FDimensions;
    TGraphType FGraphType = gtSimple;
    int FPenWidth = 1;
    bool FPrintable = true;
    bool FVisible = true;
};

} // namespace korvex
