#pragma once

// An ordered list of scatter point sets ("planes") drawn into one diagram on
// one axis; the first-drawn set lies underneath.

#include "diagram/scatter/single_corr.h"

#include <memory>
#include <vector>

namespace korvex {

class TMultiCorr {
public:
    explicit TMultiCorr(TCorrDataType ACorrDataType);
    ~TMultiCorr();

    TCorrDataType CorrDataType() const { return FCorrDataType; }
    // A new set (records of 16 or 20 bytes, circles), appended.
    TSingleCorr* AddPlane();
    // Set APlane, counted from 1.
    TSingleCorr* GetPlane(int APlane) const;
    int Planes() const { return int(FPlaneList.size()); }
    // Frees surplus sets at the end, adds missing ones.
    void SetPlanes(int Value);
    bool ReverseDraw = false;

    void Assign(TMultiCorr& Source);
    bool ResetWrite();
    bool FlushFileBuffers();
    // The points stored in all sets (AllPoints does not change the result).
    int GetPointsToDraw(bool AllPoints) const;
    int GetCount() const { return GetPointsToDraw(true); }

    void Paint2D(const TCorrPaintInfo& Info);
    void Paint3D(const TCorrPaintInfo& Info);
    // The nearest point over all sets; on equal distances the higher set wins.
    bool FindClosestPoint2D(const IAxis2D& Axis, TMouseClickInfo& MouseClickInfo);
    bool FindClosestPoint3D(const IAxis3D& Axis, TMouseClickInfo& MouseClickInfo);
    // In set APlane, or with APlane <= 0 in the first set that holds the index.
    bool FindIndex2D(int APlane, int AIndex, const IAxis2D& Axis, TMouseClickInfo& MouseClickInfo);
    bool FindIndex3D(int APlane, int AIndex, const IAxis3D& Axis, TMouseClickInfo& MouseClickInfo);

private:
    template <typename TAxisI, typename TFind>
    bool FindClosest(const TAxisI& Axis, TMouseClickInfo& MouseClickInfo, TFind Find);
    template <typename TAxisI, typename TFind>
    bool FindIndex(int APlane, int AIndex, const TAxisI& Axis, TMouseClickInfo& MouseClickInfo,
                   TFind Find);
    void PaintAll(const std::function<void(TSingleCorr&)>& Paint);

    TCorrDataType FCorrDataType;
    std::vector<std::unique_ptr<TSingleCorr>> FPlaneList;
};

} // namespace korvex
