#pragma once

// Several binned graphs that share one bin layout, painted into a 2-D diagram
// through a private copy of its axis whose x range (y range when rotated) is
// expressed in bin coordinates.

#include "diagram/planes/plane.h"

#include <memory>
#include <vector>

namespace korvex {

struct TBinRange {
    double Lo = 0;
    double Hi = 0;
};

class TMultiGraph {
public:
    TMultiGraph();
    ~TMultiGraph();

    // Frees all planes; planes made later have ADimensions bins.
    void Reset(int ADimensions);
    int Planes() const { return int(FPlaneList.size()); }
    // Frees all planes and makes Value new bar planes.
    void SetPlanes(int Value);
    TPlane* GetPlane(int APlane) const;
    int Dimensions() const { return FDimensions; }
    bool DataValid() const;
    TDiagRotation Rotation() const { return FRotation; }
    void SetRotation(TDiagRotation Value);
    void FindUsedBins();

    // AUsLo..AUsHi covers the outer edges of the bins ABinLo..ABinHi.
    void SetBinRangeOutsideX(double ABinLo, double ABinHi, float AUsLo, float AUsHi);
    // AUsLo and AUsHi are the centres of the first and the last bin.
    void SetBinRangeCenterX(double ABinLo, double ABinHi, float AUsLo, float AUsHi);
    void SetBinRangeOutsideZ(double ABinLo, double ABinHi, float AUsLo, float AUsHi);
    void SetBinRangeCenterZ(double ABinLo, double ABinHi, float AUsLo, float AUsHi);
    // The user range Lo..Hi of the diagram axis in bin coordinates.
    TBinRange UserToBinRange(float Lo, float Hi, TScale Scale) const;
    void Paint2D(TAxis2D& Axis);

    float XBinLo() const { return FXBinLo; }
    float XBinHi() const { return FXBinHi; }
    float XUsLo() const { return FXUsLo; }
    float XUsHi() const { return FXUsHi; }
    float ZBinLo() const { return FZBinLo; }
    float ZBinHi() const { return FZBinHi; }
    float ZUsLo() const { return FZUsLo; }
    float ZUsHi() const { return FZUsHi; }
    int UsedBinXLo() const { return FUsedBinXLo; }
    int UsedBinXHi() const { return FUsedBinXHi; }
    int UsedBinZLo() const { return FUsedBinZLo; }
    int UsedBinZHi() const { return FUsedBinZHi; }

private:
    TPlane* AddPlane();

    float FXBinLo = 1, FXBinHi = 2, FXUsLo = 1, FXUsHi = 2;
    TDiagRotation FRotation = drNone;
    float FZBinLo = 1, FZBinHi = 2, FZUsLo = 1, FZUsHi = 2;
    int FUsedBinZLo = 0, FUsedBinZHi = 0, FUsedBinXLo = 0, FUsedBinXHi = 0;
    std::vector<std::unique_ptr<TPlane>> FPlaneList;
    int FDimensions = 0;
};

} // namespace korvex
