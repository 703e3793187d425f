#include "diagram/scatter/single_corr.h"

#include "diagram/controls/target_info.h"
#include "diagram/diagrams/diagram.h"
#include "diagram/store/temp_stream.h"
#include "platform/canvas/canvas.h"
#include "platform/rtl/binary.h"

#include <QApplication>
#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <cstdlib>

namespace korvex {

namespace {

constexpr int ReadCacheSize = 8192;
constexpr int SubRecordSize = 8;
constexpr int32_t ReadBlock = 4096;

// The ratio of a current to a stored size lies within the reuse limits.
bool RatioFits(double Current, double Stored) {
    if (Stored == 0)
        return false;
    const double r = Current / Stored;
    return r >= 0.85 && r <= 1.25;
}

// Every coordinate is a finite number (a 2-D record's Z is 0).
bool HasPlace(float X, float Y, float Z) {
    return std::isfinite(X) && std::isfinite(Y) && std::isfinite(Z);
}

// Restores what a paint bound, however it ends.
struct TBinding {
    TDrawStyles& Styles;
    TSubStreamInfo& Info;
    bool Offscreen;
    ~TBinding() {
        if (Offscreen)
            Info.Valid = false;
        Styles.SetTargetInfo(nullptr);
    }
};

} // namespace

bool TPointQueue::CanDequeue(QPoint& V) {
    if (Empty())
        return false;
    V = FItems[FHead++];
    if (FHead == FItems.size())
        Clear();
    return true;
}

TSingleCorr::TSingleCorr(int ARecordSize)
    : FDrawStyles(std::make_unique<TDrawStyles>()),
      FTempStream(std::make_unique<TTempStream>(ARecordSize, ReadCacheSize)),
      FSubStream(std::make_unique<TTempStream>(SubRecordSize, ReadCacheSize)),
      FRecordSize(ARecordSize) {
    TGraphStyle Style = FDrawStyles->GraphStyle();
    Style.SetBarStyle(TBarStyles::bsNone);
    FDrawStyles->SetGraphStyle(Style);
}

TSingleCorr::~TSingleCorr() = default;

void TSingleCorr::Assign2D(TSingleCorr& Source) {
    Source.ResetRead();
    ResetWrite();
    FTempStream->Assign(*Source.FTempStream);
    FStreamRecIdx = Source.FStreamRecIdx.load();
}

void TSingleCorr::ResetRead() {
    FTempStream->ResetRead();
}

bool TSingleCorr::ResetWrite() {
    FTempStream->Clear();
    FSubStream->Clear();
    FStreamRecIdx = 0;
    FSubStreamInfo = TSubStreamInfo{};
    return true;
}

bool TSingleCorr::FlushFileBuffers() {
    return FTempStream->FlushBuffers() && FSubStream->FlushBuffers();
}

void TSingleCorr::AppendRecord(const TRecord& R) {
    uint8_t B[CorrRecordSize3D] = {};
    rtl::PutI32(B, R.Index);
    rtl::PutI32(B + 4, R.DSetNo);
    rtl::PutF32(B + 8, R.X);
    rtl::PutF32(B + 12, R.Y);
    if (FRecordSize >= CorrRecordSize3D)
        rtl::PutF32(B + 16, R.Z);
    // The count grows only once the record is in the store, so a reader never
    // asks for a record that is not there yet.
    if (FRecordSize <= CorrRecordSize3D && FTempStream->Write(B, 1))
        FStreamRecIdx.fetch_add(1);
}

void TSingleCorr::StoreDataXY(float X, float Y) {
    AppendRecord({FStreamRecIdx.load() + 1, 0, X, Y, 0});
}

void TSingleCorr::StoreDataXYZ(float X, float Y, float Z) {
    AppendRecord({FStreamRecIdx.load() + 1, 0, X, Y, Z});
}

void TSingleCorr::StoreCorrData2D(const TCorrData2D& D) {
    AppendRecord({D.Index, D.DSetNo, D.XValue, D.YValue, 0});
}

void TSingleCorr::StoreCorrData3D(const TCorrData3D& D) {
    AppendRecord({D.Index, D.DSetNo, D.XValue, D.YValue, D.ZValue});
}

bool TSingleCorr::ReadRecords(int32_t End, const std::function<void(const TRecord&)>& Visit) {
    std::vector<uint8_t> Block(std::size_t(ReadBlock) * std::size_t(FRecordSize));
    const bool Has3D = FRecordSize >= CorrRecordSize3D;
    while (FTempStream->ReadIndex() < End) {
        const int32_t n = std::min(ReadBlock, End - FTempStream->ReadIndex());
        if (!FTempStream->Read(Block.data(), n))
            return false;
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* p = Block.data() + std::size_t(i) * std::size_t(FRecordSize);
            const TRecord R{rtl::GetI32(p), rtl::GetI32(p + 4), rtl::GetF32(p + 8),
                            rtl::GetF32(p + 12), Has3D ? rtl::GetF32(p + 16) : 0.0f};
            if (HasPlace(R.X, R.Y, R.Z))
                Visit(R);
        }
    }
    return true;
}

// The thinned set serves a view whose ranges lie inside the ones it was made
// for (a pan uncovers points that were never thinned into it) and whose sizes
// are close to them.
bool TSingleCorr::CanReuse(const TAxis2D& A) const {
    const TSubStreamInfo& S = FSubStreamInfo;
    if (!S.Valid || S.LastIndex != FStreamRecIdx.load())
        return false;
    if (A.XScale != S.XScale || A.YScale != S.YScale)
        return false;
    if (!RatioFits(A.Origin().width(), S.DX) || !RatioFits(A.Origin().height(), S.DY) ||
        !RatioFits(double(A.XUsHi) - A.XUsLo, double(S.XUsHi) - S.XUsLo) ||
        !RatioFits(double(A.YUsHi) - A.YUsLo, double(S.YUsHi) - S.YUsLo))
        return false;
    return A.XUsLo >= S.XUsLo && A.XUsHi <= S.XUsHi && A.YUsLo >= S.YUsLo && A.YUsHi <= S.YUsHi;
}

void TSingleCorr::FreshStart(const TAxis2D& A) {
    FSubStream->Clear();
    TSubStreamInfo& S = FSubStreamInfo;
    S.Valid = true;
    S.XUsLo = A.XUsLo;
    S.XUsHi = A.XUsHi;
    S.XScale = A.XScale;
    S.YUsLo = A.YUsLo;
    S.YUsHi = A.YUsHi;
    S.YScale = A.YScale;
    S.DX = A.Origin().width();
    S.DY = A.Origin().height();
    S.LastIndex = -1;
    S.LastPoint = A.Origin().topLeft();
    FTempStream->ResetRead();
}

void TSingleCorr::PaintBound(const TCorrPaintInfo& Info, bool Thinning,
                             const std::function<void()>& Body) {
    if (!Info.TargetInfo)
        return;
    const bool Screen = Info.TargetInfo->TargetDisplay() == tdScreen;
    if (Screen ? !FVisible : !FPrintable)
        return;
    FDrawStyles->SetTargetInfo(Info.TargetInfo);
    // Printing neither uses nor leaves a thinned set.
    TBinding Binding{*FDrawStyles, FSubStreamInfo, Thinning && !Screen};
    if (OnPaint) {
        OnPaint();
        return;
    }
    FPoints.Clear();
    if (Thinning && !Screen)
        FSubStreamInfo.Valid = false;
    Body();
}

void TSingleCorr::Paint2D(const TCorrPaintInfo& Info) {
    PaintBound(Info, true, [&] { PaintPoints2D(Info); });
}

void TSingleCorr::PaintPoints2D(const TCorrPaintInfo& Info) {
    if (!Info.Axis2D || !Info.Axis2D->Valid() || !Info.TargetInfo->Canvas())
        return;
    const bool Lines = GraphStyle().BarStyle() != TBarStyles::bsNone;
    if (Info.AllPoints) {
        if (CanReuse(*Info.Axis2D)) {
            DrawThinned(Info, Lines);
            return;
        }
        FreshStart(*Info.Axis2D);
    }
    if (Lines)
        LineUpdate(Info);
    else
        DotUpdate(Info);
}

void TSingleCorr::DrawThinned(const TCorrPaintInfo& Info, bool Lines) {
    const TAxis2D& A = *Info.Axis2D;
    FSubStream->ResetRead();
    const int32_t n = FSubStream->Count();
    std::vector<uint8_t> Block(std::size_t(ReadBlock) * SubRecordSize);
    bool First = true;
    while (FSubStream->ReadIndex() < n) {
        const int32_t k = std::min(ReadBlock, n - FSubStream->ReadIndex());
        if (!FSubStream->Read(Block.data(), k)) {
            QApplication::beep();
            break;
        }
        for (int32_t i = 0; i < k; ++i) {
            const uint8_t* p = Block.data() + std::size_t(i) * SubRecordSize;
            QPoint P;
            A.UserToDisp(rtl::GetF32(p), rtl::GetF32(p + 4), P);
            if (First && Lines)
                FDrawStyles->LineStart(P);
            First = false;
            Enqueue(P, Info);
        }
    }
    FlushPoints(Info);
}

void TSingleCorr::Enqueue(QPoint P, const TCorrPaintInfo& Info) {
    FPoints.Enqueue(P);
    if (FPoints.Count() >= PointQueueLimit)
        FlushPoints(Info);
}

void TSingleCorr::KeepThinned(float X, float Y) {
    const std::size_t o = FSubBuffer.size();
    FSubBuffer.resize(o + SubRecordSize);
    rtl::PutF32(FSubBuffer.data() + o, X);
    rtl::PutF32(FSubBuffer.data() + o + 4, Y);
}

void TSingleCorr::EndUpdate(bool Read) {
    if (!Read)
        QApplication::beep();
    if (!FSubBuffer.empty())
        FSubStream->Write(FSubBuffer.data(), int32_t(FSubBuffer.size() / SubRecordSize));
    FSubBuffer.clear();
    // What was painted, not what the worker may have added meanwhile.
    FSubStreamInfo.LastIndex = FTempStream->ReadIndex();
}

void TSingleCorr::DotUpdate(const TCorrPaintInfo& Info) {
    const TAxis2D& A = *Info.Axis2D;
    const int c = Info.TargetInfo->PenWidth300(5);
    const QRect R = A.Origin();
    const int nx = std::abs(R.width()) / c, ny = std::abs(R.height()) / c;
    std::vector<uint8_t> Grid(std::size_t(nx + 1) * std::size_t(ny + 1), 0);
    const int32_t End = FStreamRecIdx.load();
    const bool Many = End >= ThinningThreshold;
    FSubBuffer.clear();
    const bool Read = ReadRecords(End, [&](const TRecord& Rec) {
        QPoint P;
        A.UserToDisp(Rec.X, Rec.Y, P);
        if (Many) {
            // Truncating division: a point less than a cell outside still
            // falls into the border cell.
            const int i = (P.x() - R.left()) / c, j = (P.y() - R.top()) / c;
            if (i < 0 || i > nx || j < 0 || j > ny)
                return;
            uint8_t& Cell = Grid[std::size_t(j) * std::size_t(nx + 1) + std::size_t(i)];
            if (Cell)
                return;
            Cell = 1;
            KeepThinned(Rec.X, Rec.Y);
        }
        Enqueue(P, Info);
    });
    EndUpdate(Read);
    FlushPoints(Info);
    if (!Many)
        FSubStreamInfo.Valid = false;
}

void TSingleCorr::LineUpdate(const TCorrPaintInfo& Info) {
    const TAxis2D& A = *Info.Axis2D;
    const int c = Info.TargetInfo->PenWidth300(5);
    const int32_t End = FStreamRecIdx.load();
    const bool Continue = FSubStreamInfo.Valid && FSubStreamInfo.LastIndex >= 0;
    bool First = true;
    QPoint Last;
    FSubBuffer.clear();
    const bool Read = ReadRecords(End, [&](const TRecord& Rec) {
        QPoint P;
        A.UserToDisp(Rec.X, Rec.Y, P);
        if (First) {
            FDrawStyles->LineStart(Continue ? FSubStreamInfo.LastPoint : P);
            First = false;
        } else if (std::abs(P.x() - Last.x()) < c && std::abs(P.y() - Last.y()) < c) {
            return;
        }
        Last = P;
        KeepThinned(Rec.X, Rec.Y);
        Enqueue(P, Info);
    });
    EndUpdate(Read);
    if (!First)
        FSubStreamInfo.LastPoint = Last;
    FlushPoints(Info);
}

void TSingleCorr::FlushPoints(const TCorrPaintInfo& Info) {
    if (FPoints.Empty())
        return;
    TTargetInfo& T = *Info.TargetInfo;
    TCanvas& C = *T.Canvas();
    const TGraphStyle& Style = GraphStyle();
    const bool Dots = Style.DotStyle() != TDotStyles::dsNone;
    if (Style.BarStyle() != TBarStyles::bsNone) {
        ApplyPaintTool(T, Info.colWorkSpace, *Style.Line(), true);
        for (QPoint P : FPoints)
            FDrawStyles->DrawLine(P);
    }
    if (Dots) {
        ApplyPaintTool(T, Info.colWorkSpace, *Style.Symbol(), false);
        const bool Printer = T.TargetDisplay() == tdPrinter;
        if (Style.DotStyle() == TDotStyles::dsSimple) {
            if (Printer) {
                C.Pen.Width = 1;
                for (QPoint P : FPoints)
                    FDrawStyles->DotSimplePrint(P);
            } else {
                // Four pixels a point, in the symbol's line colour.
                const QColor Col = ToQColor(Style.Symbol()->Color[T.BkgndColor()].ColPen);
                QPolygon Pixels;
                Pixels.reserve(qsizetype(FPoints.Count() * 4));
                for (QPoint P : FPoints)
                    Pixels << P << P + QPoint(1, 0) << P + QPoint(1, 1) << P + QPoint(0, 1);
                // By value: a picture's recording draws it later (recorded_bitmap.h).
                C.PaintWith(QStringLiteral("DotSimple"), [Col, Pixels](QPainter& Painter) {
                    Painter.setPen(QPen(Col, 1));
                    Painter.drawPoints(Pixels);
                });
            }
        } else if (Printer) {
            for (QPoint P : FPoints)
                FDrawStyles->DrawDot(P);
        } else {
            // One symbol with its own alpha, stamped at every point.
            QImage Symbol;
            QPoint Offset;
            FDrawStyles->BuildSymbolMask(Symbol, nullptr, Offset);
            // By value: a picture's recording draws it later (recorded_bitmap.h).
            C.PaintWith(QStringLiteral("StampSymbols"),
                        [Points = std::vector<QPoint>(FPoints.begin(), FPoints.end()), Offset,
                         Symbol](QPainter& Painter) {
                            for (QPoint P : Points)
                                Painter.drawImage(P - Offset, Symbol);
                        });
        }
    }
    FPoints.Clear();
}

void TSingleCorr::Paint3D(const TCorrPaintInfo& Info) {
    PaintBound(Info, false, [&] { PaintPoints3D(Info); });
}

void TSingleCorr::PaintPoints3D(const TCorrPaintInfo& Info) {
    IAxis3D* A = Info.Axis3Di;
    if (!A || !A->Valid() || !Info.TargetInfo->Canvas())
        return;
    if (Info.AllPoints)
        FTempStream->ResetRead();
    const TAxis3D* Clip = OnClipCheck3D ? dynamic_cast<const TAxis3D*>(A) : nullptr;
    const bool Lines = GraphStyle().BarStyle() != TBarStyles::bsNone;
    bool First = true;
    const bool Read = ReadRecords(FStreamRecIdx.load(), [&](const TRecord& Rec) {
        QPoint P;
        if (Clip) {
            TURDVector3D V;
            V.User = {Rec.X, Rec.Y, Rec.Z};
            Clip->ScaleRotateDispEx(V);
            if (!OnClipCheck3D(V))
                return;
            P = V.Disp;
        } else {
            A->FastUserToDisplay(Rec.X, Rec.Y, Rec.Z, P);
        }
        if (First && Lines)
            FDrawStyles->LineStart(P);
        First = false;
        Enqueue(P, Info);
    });
    if (!Read)
        QApplication::beep();
    FlushPoints(Info);
}

bool TSingleCorr::SearchClosest(const std::function<QPoint(const TRecord&)>& Map,
                                TMouseClickInfo& M, bool WithZ) {
    const int32_t Saved = FTempStream->ReadIndex();
    FTempStream->ResetRead();
    const double Limit2 = double(M.MinDistPixels) * M.MinDistPixels;
    bool Found = false;
    ReadRecords(FStreamRecIdx.load(), [&](const TRecord& R) {
        const QPoint P = Map(R);
        const double dx = double(M.MousePoint.x()) - P.x(), dy = double(M.MousePoint.y()) - P.y();
        const double d2 = dx * dx + dy * dy;
        if (d2 >= Limit2)
            return;
        const float d = static_cast<float>(std::sqrt(d2));
        if (!M.Valid || d < M.Dist) {
            M.Dist = d;
            M.CloseXUser = R.X;
            M.CloseYUser = R.Y;
            if (WithZ)
                M.CloseZUser = R.Z;
            M.ClosePoint = P;
            M.Index = R.Index;
            M.DSetNo = R.DSetNo;
            M.Valid = true;
            Found = true;
        }
    });
    FTempStream->SetReadIndex(Saved);
    return Found;
}

bool TSingleCorr::FindClosestPoint2D(const IAxis2D& Axis, TMouseClickInfo& MouseClickInfo) {
    if (!Axis.Valid())
        return false;
    return SearchClosest(
        [&](const TRecord& R) {
            QPoint P;
            Axis.UserToDisp(R.X, R.Y, P);
            return P;
        },
        MouseClickInfo, false);
}

bool TSingleCorr::FindClosestPoint3D(const IAxis3D& Axis, TMouseClickInfo& MouseClickInfo) {
    if (!Axis.Valid())
        return false;
    return SearchClosest(
        [&](const TRecord& R) {
            QPoint P;
            Axis.FastUserToDisplay(R.X, R.Y, R.Z, P);
            return P;
        },
        MouseClickInfo, true);
}

bool TSingleCorr::ReadIndexRecord(int AIndex, TRecord& R) {
    std::vector<uint8_t> B(std::size_t(FTempStream->SetSize()));
    if (B.size() < std::size_t(CorrRecordSize2D) ||
        !FTempStream->FastFindIndex(AIndex, 0, true, true, false, B.data()))
        return false;
    R = {rtl::GetI32(B.data()), rtl::GetI32(B.data() + 4), rtl::GetF32(B.data() + 8),
         rtl::GetF32(B.data() + 12),
         B.size() >= std::size_t(CorrRecordSize3D) ? rtl::GetF32(B.data() + 16) : 0.0f};
    // A point without a place on the axes has no pixel to show a hint at.
    return R.Index == AIndex && HasPlace(R.X, R.Y, R.Z);
}

bool TSingleCorr::FindIndex2D(int AIndex, const IAxis2D& Axis, TMouseClickInfo& M) {
    TRecord R;
    if (!Axis.Valid() || !ReadIndexRecord(AIndex, R))
        return false;
    M.Dist = 0;
    M.CloseXUser = R.X;
    M.CloseYUser = R.Y;
    Axis.UserToDisp(R.X, R.Y, M.ClosePoint);
    M.Index = R.Index;
    M.DSetNo = R.DSetNo;
    return true;
}

bool TSingleCorr::FindIndex3D(int AIndex, const IAxis3D& Axis, TMouseClickInfo& M) {
    TRecord R;
    if (!Axis.Valid() || !ReadIndexRecord(AIndex, R))
        return false;
    if (OnClipCheck3D) {
        if (const auto* A = dynamic_cast<const TAxis3D*>(&Axis)) {
            TURDVector3D V;
            V.User = {R.X, R.Y, R.Z};
            A->ScaleRotateDispEx(V);
            if (!OnClipCheck3D(V))
                return false;
        }
    }
    QPoint P;
    bool Visible = false;
    Axis.UserToScreen3dEx(R.X, R.Y, R.Z, P, Visible);
    if (!Visible)
        return false;
    M.ClosePoint = P;
    M.Dist = 0;
    M.CloseXUser = R.X;
    M.CloseYUser = R.Y;
    M.CloseZUser = R.Z;
    M.Index = R.Index;
    M.DSetNo = R.DSetNo;
    return true;
}

} // namespace korvex
