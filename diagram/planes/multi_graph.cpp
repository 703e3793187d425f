#include "diagram/planes/multi_graph.h"

#include "diagram/diagrams/axis_2d.h"

#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

void SetBinRange(float& BinLo, float& BinHi, float& UsLo, float& UsHi, double ABinLo, double ABinHi,
                 float AUsLo, float AUsHi) {
    if (ABinLo == ABinHi || AUsLo == AUsHi) {
        BinLo = 1;
        BinHi = 2;
        UsLo = -0.5f;
        UsHi = 2.5f;
        return;
    }
    BinLo = float(std::min(ABinLo, ABinHi));
    BinHi = float(std::max(ABinLo, ABinHi));
    UsLo = std::min(AUsLo, AUsHi);
    UsHi = std::max(AUsLo, AUsHi);
}

} // namespace

TMultiGraph::TMultiGraph() = default;
TMultiGraph::~TMultiGraph() = default;

void TMultiGraph::Reset(int ADimensions) {
    FPlaneList.clear();
    FDimensions = std::max(0, ADimensions);
}

TPlane* TMultiGraph::AddPlane() {
    auto P = std::make_unique<TPlane>(FDimensions);
    P->GraphStyle().SetDotStyle(TDotStyles::dsNone);
    P->GraphStyle().SetBarStyle(TBarStyles::bsBars);
    P->Rotation = FRotation;
    FPlaneList.push_back(std::move(P));
    return FPlaneList.back().get();
}

void TMultiGraph::SetPlanes(int Value) {
    FPlaneList.clear();
    for (int i = 0; i < Value; ++i)
        AddPlane();
}

TPlane* TMultiGraph::GetPlane(int APlane) const {
    if (APlane < 1 || APlane > Planes())
        return nullptr;
    return FPlaneList[std::size_t(APlane - 1)].get();
}

bool TMultiGraph::DataValid() const {
    return std::any_of(FPlaneList.begin(), FPlaneList.end(),
                       [](const auto& P) { return P->DataValid(); });
}

void TMultiGraph::SetRotation(TDiagRotation Value) {
    FRotation = Value;
    for (auto& P : FPlaneList)
        P->Rotation = Value;
}

void TMultiGraph::FindUsedBins() {
    FUsedBinZLo = Planes();
    FUsedBinZHi = 1;
    FUsedBinXLo = int(std::nearbyint(FXBinHi));
    FUsedBinXHi = int(std::nearbyint(FXBinLo));
    for (int i = 1; i <= Planes(); ++i) {
        TPlane& P = *GetPlane(i);
        P.FindUsedBins();
        if (!P.DataValid())
            continue;
        FUsedBinZLo = std::min(FUsedBinZLo, i);
        FUsedBinZHi = std::max(FUsedBinZHi, i);
        FUsedBinXLo = std::min(FUsedBinXLo, P.UsBinLo());
        FUsedBinXHi = std::max(FUsedBinXHi, P.UsBinHi());
    }
}

void TMultiGraph::SetBinRangeOutsideX(double ABinLo, double ABinHi, float AUsLo, float AUsHi) {
    SetBinRange(FXBinLo, FXBinHi, FXUsLo, FXUsHi, ABinLo, ABinHi, AUsLo, AUsHi);
}

void TMultiGraph::SetBinRangeCenterX(double ABinLo, double ABinHi, float AUsLo, float AUsHi) {
    SetBinRangeOutsideX(ABinLo + 0.5, ABinHi - 0.5, AUsLo, AUsHi);
}

void TMultiGraph::SetBinRangeOutsideZ(double ABinLo, double ABinHi, float AUsLo, float AUsHi) {
    SetBinRange(FZBinLo, FZBinHi, FZUsLo, FZUsHi, ABinLo, ABinHi, AUsLo, AUsHi);
}

void TMultiGraph::SetBinRangeCenterZ(double ABinLo, double ABinHi, float AUsLo, float AUsHi) {
    SetBinRangeOutsideZ(ABinLo + 0.5, ABinHi - 0.5, AUsLo, AUsHi);
}

TBinRange TMultiGraph::UserToBinRange(float Lo, float Hi, TScale Scale) const {
    const double Bins = double(FXBinHi) + 1 - FXBinLo;
    const double UsWidth = double(FXUsHi) - FXUsLo;
    if (Scale == scLog) {
        double e = 1;
        const double L = std::log10(double(FXUsHi) / FXUsLo);
        if (UsWidth >= 1e-20 && std::isfinite(L) && L != 0)
            e = Bins / L;
        const auto Map = [&](float u) {
            return std::log10(double(u) / FXUsLo) * e + FXBinLo - 0.5;
        };
        return {Map(Lo), Map(Hi)};
    }
    const double e = UsWidth < 1e-20 ? 1 : Bins / UsWidth;
    return {(double(Lo) - FXUsLo) * e + FXBinLo - 0.5, (double(Hi) - FXUsLo) * e + FXBinLo - 0.5};
}

void TMultiGraph::Paint2D(TAxis2D& Axis) {
    if (!DataValid())
        return;
    const bool Rotated = FRotation != drNone;
    const TBinRange B = Rotated ? UserToBinRange(Axis.YUsLo, Axis.YUsHi, Axis.YScale)
                                : UserToBinRange(Axis.XUsLo, Axis.XUsHi, Axis.XScale);
    if (!std::isfinite(B.Lo) || !std::isfinite(B.Hi))
        return;
    TAxis2D Private(Axis.Diagram());
    Private.Assign(&Axis, true);
    if (Rotated) {
        Private.YUsLo = float(B.Lo);
        Private.YUsHi = float(B.Hi);
        Private.YScale = scLin;
    } else {
        Private.XUsLo = float(B.Lo);
        Private.XUsHi = float(B.Hi);
        Private.XScale = scLin;
    }
    Private.RealizeWorld();
    for (auto& P : FPlaneList)
        P->Paint2D(Private);
}

} // namespace korvex
