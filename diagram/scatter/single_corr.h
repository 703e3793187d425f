#pragma once

// One set of scatter points: fixed-size records in a temporary record store,
// drawn in a graph style through a 2-D or 3-D axis. From 50 000 points on, a
// paint draws at most one point per small screen cell and keeps the drawn
// points (the thinned set), so that a repaint of a view inside the thinned
// one reads only those. Finds the point nearest to a click.
//
// Threads: one worker may append points (StoreData...) while the window thread
// paints or searches; the record store gives one writer and one reader, and
// the number of stored points is atomic. Everything else is the window
// thread's.

#include "diagram/axes/diagram_types.h"
#include "diagram/diagrams/axis_3d.h"
#include "diagram/styles/draw_styles.h"

#include <QPoint>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace korvex {

class TTempStream;
class TTargetInfo;
struct TMouseClickInfo;

enum TCorrDataType { cor2D, cor3D };

// The records as stored, little-endian: Index and DSetNo as 32-bit signed
// integers, then the values as 32-bit floats (16 and 20 bytes).
struct TCorrData2D {
    int32_t Index = 0;
    int32_t DSetNo = 0;
    float XValue = 0;
    float YValue = 0;
};
struct TCorrData3D {
    int32_t Index = 0;
    int32_t DSetNo = 0;
    float XValue = 0;
    float YValue = 0;
    float ZValue = 0;
};
constexpr int CorrRecordSize2D = 16;
constexpr int CorrRecordSize3D = 20;

struct TCorrPaintInfo {
    TTargetInfo* TargetInfo = nullptr;
    TColor colWorkSpace = clBlack;
    TAxis2D* Axis2D = nullptr;
    IAxis3D* Axis3Di = nullptr;
    bool AllPoints = true; // everything, not only the points added since the last paint
    bool Processing = false;
};

using TOnClipCheck3D = std::function<bool(const TURDVector3D& Vector)>;

// What the thinned set was made for.
struct TSubStreamInfo {
    float XUsLo = 0, XUsHi = 0;
    TScale XScale = scLin;
    float YUsLo = 0, YUsHi = 0;
    TScale YScale = scLin;
    float ZUsLo = 0, ZUsHi = 0;
    TScale ZScale = scLin;
    int DX = 0, DY = 0; // the drawing region at thinning
    int LastIndex = 0;  // stored points already painted; -1 after a fresh start
    QPoint LastPoint;   // the last point drawn as a line
    bool Valid = false;
};

// Display points waiting to be drawn, oldest first.
class TPointQueue {
public:
    void Enqueue(QPoint P) { FItems.push_back(P); }
    bool CanDequeue(QPoint& V);
    // The oldest point; the queue is not empty.
    QPoint qPeek() const { return FItems[FHead]; }
    std::size_t Count() const { return FItems.size() - FHead; }
    bool Empty() const { return Count() == 0; }
    void Clear() {
        FItems.clear();
        FHead = 0;
    }
    // The waiting points in order.
    const QPoint* begin() const { return FItems.data() + FHead; }
    const QPoint* end() const { return FItems.data() + FItems.size(); }

private:
    std::vector<QPoint> FItems;
    std::size_t FHead = 0;
};

// Thinning starts at this many stored points.
constexpr int32_t ThinningThreshold = 50000;
// The queue is drawn whenever it holds this many points.
constexpr std::size_t PointQueueLimit = 65000;

class TSingleCorr {
public:
    explicit TSingleCorr(int ARecordSize);
    ~TSingleCorr();
    TSingleCorr(const TSingleCorr&) = delete;
    TSingleCorr& operator=(const TSingleCorr&) = delete;

    void Assign2D(TSingleCorr& Source);
    void Assign3D(TSingleCorr& Source) { Assign2D(Source); }
    void ResetRead();
    bool ResetWrite();
    bool FlushFileBuffers();
    // Points numbered from 1; DSetNo 0.
    void StoreDataXY(float X, float Y);
    void StoreDataXYZ(float X, float Y, float Z);
    void StoreCorrData2D(const TCorrData2D& DataRec);
    void StoreCorrData3D(const TCorrData3D& DataRec);

    void Paint2D(const TCorrPaintInfo& Info);
    void Paint3D(const TCorrPaintInfo& Info);
    bool FindClosestPoint2D(const IAxis2D& Axis, TMouseClickInfo& MouseClickInfo);
    bool FindClosestPoint3D(const IAxis3D& Axis, TMouseClickInfo& MouseClickInfo);
    bool FindIndex2D(int AIndex, const IAxis2D& Axis, TMouseClickInfo& MouseClickInfo);
    bool FindIndex3D(int AIndex, const IAxis3D& Axis, TMouseClickInfo& MouseClickInfo);

    TTempStream& TempStream() const { return *FTempStream; }
    // The thinned points (X and Y as 32-bit floats) and what they were made for.
    TTempStream& SubStream() const { return *FSubStream; }
    const TSubStreamInfo& SubStreamInfo() const { return FSubStreamInfo; }
    int32_t StreamRecIdx() const { return FStreamRecIdx.load(); }
    const TGraphStyle& GraphStyle() const { return FDrawStyles->GraphStyle(); }
    void SetGraphStyle(const TGraphStyle& Value) { FDrawStyles->SetGraphStyle(Value); }
    TDrawStyles& DrawStyles() const { return *FDrawStyles; }
    std::function<void()> OnPaint;
    TOnClipCheck3D OnClipCheck3D;
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = FPrintable = Value; }
    bool Printable() const { return FPrintable; }
    void SetPrintable(bool Value) { FPrintable = Value; }

private:
    struct TRecord {
        int32_t Index = 0;
        int32_t DSetNo = 0;
        float X = 0, Y = 0, Z = 0;
    };
    // Reads the records from the current read position up to End, in blocks,
    // and visits those whose coordinates are all finite numbers: a point with
    // NaN or an infinite value has no place on an axis, so it is neither drawn
    // nor found. False when a read failed.
    bool ReadRecords(int32_t End, const std::function<void(const TRecord&)>& Visit);
    void AppendRecord(const TRecord& R);
    // The visibility test, the binding of the target and the OnPaint rule
    // around the drawing of Body.
    void PaintBound(const TCorrPaintInfo& Info, bool Thinning, const std::function<void()>& Body);
    void PaintPoints2D(const TCorrPaintInfo& Info);
    void PaintPoints3D(const TCorrPaintInfo& Info);
    bool CanReuse(const TAxis2D& Axis) const;
    void FreshStart(const TAxis2D& Axis);
    void DotUpdate(const TCorrPaintInfo& Info);
    void LineUpdate(const TCorrPaintInfo& Info);
    // Queues the thinned points through the axis and draws them.
    void DrawThinned(const TCorrPaintInfo& Info, bool Lines);
    void FlushPoints(const TCorrPaintInfo& Info);
    // Queues a point and draws the queue when it is full.
    void Enqueue(QPoint P, const TCorrPaintInfo& Info);
    // A drawn point joins the thinned set.
    void KeepThinned(float X, float Y);
    // Writes the thinned points out and notes how far the store was painted.
    void EndUpdate(bool Read);
    bool SearchClosest(const std::function<QPoint(const TRecord&)>& Map,
                       TMouseClickInfo& MouseClickInfo, bool WithZ);
    bool ReadIndexRecord(int AIndex, TRecord& R);

    std::unique_ptr<TDrawStyles> FDrawStyles;
    std::unique_ptr<TTempStream> FTempStream;
    // Points stored; written by the appending thread, read by the painting one.
    std::atomic<int32_t> FStreamRecIdx{0};
    std::unique_ptr<TTempStream> FSubStream;
    TSubStreamInfo FSubStreamInfo;
    // The thinned points of the current paint, written out in blocks.
    std::vector<uint8_t> FSubBuffer;
    bool FPrintable = true;
    bool FVisible = true;
    TPointQueue FPoints;
    const int FRecordSize;
};

} // namespace korvex
