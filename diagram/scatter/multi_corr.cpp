#include "diagram/scatter/multi_corr.h"

#include "diagram/diagrams/diagram.h"

namespace korvex {

TMultiCorr::TMultiCorr(TCorrDataType ACorrDataType) : FCorrDataType(ACorrDataType) {}

TMultiCorr::~TMultiCorr() = default;

TSingleCorr* TMultiCorr::AddPlane() {
    auto Plane =
        std::make_unique<TSingleCorr>(FCorrDataType == cor2D ? CorrRecordSize2D : CorrRecordSize3D);
    TGraphStyle Style = Plane->GraphStyle();
    Style.SetDotStyle(TDotStyles::dsCircle);
    Plane->SetGraphStyle(Style);
    FPlaneList.push_back(std::move(Plane));
    return FPlaneList.back().get();
}

TSingleCorr* TMultiCorr::GetPlane(int APlane) const {
    if (APlane < 1 || APlane > Planes())
        return nullptr;
    return FPlaneList[std::size_t(APlane - 1)].get();
}

void TMultiCorr::SetPlanes(int Value) {
    Value = std::max(0, Value);
    if (Planes() > Value)
        FPlaneList.resize(std::size_t(Value));
    while (Planes() < Value)
        AddPlane();
}

void TMultiCorr::Assign(TMultiCorr& Source) {
    if (&Source == this)
        return;
    FCorrDataType = Source.FCorrDataType;
    FPlaneList.clear();
    SetPlanes(Source.Planes());
    ResetWrite();
    for (int i = 1; i <= Planes(); ++i) {
        TSingleCorr& Own = *GetPlane(i);
        TSingleCorr& Other = *Source.GetPlane(i);
        Own.SetGraphStyle(Other.GraphStyle());
        if (FCorrDataType == cor2D)
            Own.Assign2D(Other);
        else
            Own.Assign3D(Other);
    }
}

bool TMultiCorr::ResetWrite() {
    for (auto& P : FPlaneList)
        P->ResetWrite();
    return true;
}

bool TMultiCorr::FlushFileBuffers() {
    bool Ok = true;
    for (auto& P : FPlaneList)
        Ok = P->FlushFileBuffers() && Ok;
    return Ok;
}

int TMultiCorr::GetPointsToDraw(bool) const {
    int n = 0;
    for (const auto& P : FPlaneList)
        n += P->StreamRecIdx();
    return n;
}

void TMultiCorr::PaintAll(const std::function<void(TSingleCorr&)>& Paint) {
    if (ReverseDraw) {
        for (auto it = FPlaneList.rbegin(); it != FPlaneList.rend(); ++it)
            Paint(**it);
    } else {
        for (auto& P : FPlaneList)
            Paint(*P);
    }
}

void TMultiCorr::Paint2D(const TCorrPaintInfo& Info) {
    PaintAll([&](TSingleCorr& P) { P.Paint2D(Info); });
}

void TMultiCorr::Paint3D(const TCorrPaintInfo& Info) {
    PaintAll([&](TSingleCorr& P) { P.Paint3D(Info); });
}

// A working copy carries the best point so far from the last set to the
// first; a set replaces it only with a strictly closer point.
template <typename TAxisI, typename TFind>
bool TMultiCorr::FindClosest(const TAxisI& Axis, TMouseClickInfo& M, TFind Find) {
    TMouseClickInfo Work = M;
    bool Found = false;
    for (int i = Planes(); i >= 1; --i) {
        if ((GetPlane(i)->*Find)(Axis, Work)) {
            M = Work;
            M.Plane = i;
            Found = true;
        }
    }
    return Found;
}

bool TMultiCorr::FindClosestPoint2D(const IAxis2D& Axis, TMouseClickInfo& M) {
    return FindClosest(Axis, M, &TSingleCorr::FindClosestPoint2D);
}

bool TMultiCorr::FindClosestPoint3D(const IAxis3D& Axis, TMouseClickInfo& M) {
    return FindClosest(Axis, M, &TSingleCorr::FindClosestPoint3D);
}

template <typename TAxisI, typename TFind>
bool TMultiCorr::FindIndex(int APlane, int AIndex, const TAxisI& Axis, TMouseClickInfo& M,
                           TFind Find) {
    if (APlane > 0) {
        TSingleCorr* P = GetPlane(APlane);
        if (!P || !(P->*Find)(AIndex, Axis, M))
            return false;
        M.Plane = APlane;
        return true;
    }
    for (int i = 1; i <= Planes(); ++i)
        if ((GetPlane(i)->*Find)(AIndex, Axis, M)) {
            M.Plane = i;
            return true;
        }
    return false;
}

bool TMultiCorr::FindIndex2D(int APlane, int AIndex, const IAxis2D& Axis, TMouseClickInfo& M) {
    return FindIndex(APlane, AIndex, Axis, M, &TSingleCorr::FindIndex2D);
}

bool TMultiCorr::FindIndex3D(int APlane, int AIndex, const IAxis3D& Axis, TMouseClickInfo& M) {
    return FindIndex(APlane, AIndex, Axis, M, &TSingleCorr::FindIndex3D);
}

} // namespace korvex
