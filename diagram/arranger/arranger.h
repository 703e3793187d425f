#pragma once

// The window arranger: a complex control that lays out its clients (custom-
// drawn focus controls, typically diagrams) in a grid of positions, can nest
// further arrangers in some positions, zooms one client to the whole area
// through all its parents, shows free positions as frames, rearranges
// clients across the whole nesting and rebuilds a layout from its code.

#include "diagram/arranger/arrange_layout.h"
#include "diagram/complex/complex_control.h"
#include "lib/containers/record_list.h"

#include <QList>
#include <QPointer>

namespace korvex {

enum class TArrangerShowFrames { asfNone, asfSingle, asfDouble };

class TArranger : public TComplexControl {
public:
    explicit TArranger(QWidget* AOwner = nullptr);
    ~TArranger() override;

    TNotifyEvent OnZoomChanged;
    TNotifyEvent OnOrderChanged;
    TNotifyEvent OnLayoutChanged;
    // The click handler that SetOnEnter installs.
    TNotifyEvent OnClick;

    int NoOfClients() const { return FClientList.Count(); }
    // Below 1 counts as 1; never fewer positions than clients.
    void SetNoOfClients(int Value);
    TArrangeOrder Order() const { return FOrder; }
    void SetOrder(TArrangeOrder Value);
    TFocusControl* ZoomedControl() const {
        return dynamic_cast<TFocusControl*>(FZoomedControl.data());
    }
    bool Zoomed() const { return FZoomActive && ZoomedControl(); }
    bool EditFrames() const { return FEditFrames; }
    TArrangerShowFrames ShowFrames() const { return FShowFrames; }
    int NoOfArrangers() const;
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value);
    // The rectangle of position Index (0-based); "Argument out of range" outside.
    QRect PositionRect(int Index) const { return FClientList[Index]; }

    // The clients in position order.
    QList<TFocusControl*> Clients() const;
    // Position of a client (1-based), -1 for nil or a stranger.
    int GetClientIndex(TFocusControl* AClient) const;
    void SetPosition(TFocusControl* AClient, int NewPosition);

    bool CanClientZoom(TFocusControl* AControl) override;
    bool IsClientZoomed(TFocusControl* AControl) override;
    void ZoomClient(TFocusControl* AControl) override;
    void UnZoomClient() override;

    void PosExchangeClients(TFocusControl* Client1, TFocusControl* Client2);
    void PosShiftClients(TFocusControl* Client1, TFocusControl* Client2);
    void SetGlobalPosition(TFocusControl* AClient, int NewPosition);

    int RecursiveNoOfClients() const;
    int RecursiveNoOfClientsInUse() const;
    TArrangeCode GetCode() const;
    // Writes the code of the whole nesting from element AStart on; the
    // number of elements written.
    int RecursiveGetCoding(TArrangeCodeArray& Codes, int AStart = 0) const;

    void BuildByCode(const TArrangeCodeArray& Codes, int AStart = 0);
    void BuildByCodeInsertClients(const TArrangeCodeArray& Codes,
                                  QList<TFocusControl*>& ControlList);
    void BuildByCodeKeepClients(const TArrangeCodeArray& Codes);
    // An unreadable or inconsistent code builds the default layout.
    void BuildByCodeStrKeepClients(const QString& Codes);
    void RebuildDefaultLayout();
    void NotifyRebuildDefaultLayout();

    void SetEditFrames();
    void SetShowFrames(bool IsDouble);
    void SetOnEnter(const TNotifyEvent& AProcedure);
    void Unselect();
    bool KillUnusedWindows();

    // Computes the rectangles and applies them to the clients.
    void AlignControls();

protected:
    void DoPaint() override;
    void DoPrint(const QRect& AOutRect) override;
    void EndPrint() override;
    bool event(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    void ComputeRects(const QRect& AArea);
    void ApplyRects();
    void Recount(int Wanted);
    // Adds children that are focus controls but not yet clients, drops gone ones.
    void SyncClients();
    void ChildGone(QObject* AChild);
    void RepaintIfFramed();
    void CollectClients(QList<TFocusControl*>& AList);
    void DistributeClients(QList<TFocusControl*>& AList);
    void Rearrange(const std::function<void(QList<TFocusControl*>&)>& Change);
    TArranger* ParentArranger() const;
    QList<TArranger*> NestedArrangers() const;

    TRecordList<QRect> FClientList;
    TArrangeOrder FOrder = TArrangeOrder::aoAutoLines;
    // Held as widgets: a client under destruction is no focus control any more,
    // and only a checked cast may look at it.
    QPointer<QWidget> FZoomedControl;
    bool FZoomActive = false;
    bool FZoomChanged = false;
    bool FEditFrames = false;
    TArrangerShowFrames FShowFrames = TArrangerShowFrames::asfNone;
    bool FSelected = false;
    // The clients in position order (the platform's tab order).
    QList<QPointer<QWidget>> FClients;
    bool FBuilding = false;
};

} // namespace korvex
