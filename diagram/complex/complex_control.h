#pragma once

// The focusable control that diagrams and containers derive from: a popup
// menu built on demand from standard items (zoom, properties, delete and a
// "Copy" sub-menu kept right after zoom), zoom requests passed up to the
// parent that really zooms, and an in-process drag between the custom-drawn
// children that a derived control hooks.

#include "diagram/controls/focus_control.h"

#include <QKeySequence>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace korvex {

// Menu texts of the complex controls; writable so that a program can
// replace them, UpdateControlUI applies them to existing items.
extern QString sComplexZoom;          // "&Zoom"
extern QString sComplexUndoZoom;      // "&Undo Mouse Zoom"
extern QString sComplexCopy;          // "&Copy"
extern QString sComplexTxtClipboard;  // "as Text to Clipboard"
extern QString sComplexBitmap;        // "as Bitmap to Clipboard/File..."
extern QString sComplexTxtFile;       // "as Text to File..."
extern QString sComplexTxtPrinter;    // "as Text to Printer..."
extern QString sComplexCurrentLine;   // "current line to Clipboard"
extern QString sComplexProperties;    // "&Properties..."
extern QString sComplexSrvProperties; // "Processor Properties"
extern QString sComplexDelete;        // "&Delete"
extern QString sComplexPosition;      // "Position"
extern QString sComplexExchange;      // "Exchange"
extern QString sComplexShift;         // "Shift"
extern QString sComplexDeleteQuery;   // "Are you sure you want to delete "%s"?"

enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };

class TComplexControl;
using TDragOverEvent = std::function<void(TBasicControl* Sender, TBasicControl* Source, int X,
                                          int Y, TDragState State, bool& Accept)>;
using TDragDropEvent =
    std::function<void(TBasicControl* Sender, TBasicControl* Source, int X, int Y)>;

class TComplexControl : public TFocusControl {
public:
    explicit TComplexControl(QWidget* AOwner = nullptr);
    ~TComplexControl() override;

    TNotifyEvent OnPopup; // the sender is the control
    TNotifyEvent OnPropertiesClick;
    TNotifyEvent OnDeleteClick;
    TNotifyEvent OnTxtClipbrdClick;
    TNotifyEvent OnBmpClipbrdClick;
    TNotifyEvent OnTxtFileClick;
    TNotifyEvent OnTxtPrinterClick;
    TNotifyEvent OnTxtLineClick;
    // The control's own drag events, routed to DoDragOver and DoDragDrop at
    // creation; HookDragEvents routes those of the children.
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;

    // The menu the control pops up: its own, or one assigned from outside.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* AMenu) { FPopupMenu = AMenu; }
    QAction* MitZoom() const { return FMitZoom; }
    QAction* MitCopy() const { return FMitCopy; }
    QAction* MitProperties() const { return FMitProperties; }
    QAction* MitSrvProperties() const { return FMitSrvProperties; }
    QAction* MitDelete() const { return FMitDelete; }
    const QList<QPixmap>& Images() const { return FImages; }

    bool EnableDragDrop() const { return FEnableDragDrop; }
    void SetEnableDragDrop(bool Value);
    bool EnableDelete() const { return FEnableDelete; }
    void SetEnableDelete(bool Value);
    bool Dragging() const { return FDragging; }

    virtual void CreatePopupMenu(const QList<QPixmap>* AImages);
    int AddImageResource(const QString& ImgResource);
    QAction* AddMenuItem(QAction* AItem, QAction* ParentItem);
    QAction* AddMenuItemEx(const QString& ACaption, const std::function<void()>& NotifyEvent,
                           QAction* ParentItem);
    QAction* AddMenuItemExEx(const QString& ACaption, const QKeySequence& AShortCut,
                             const std::function<void()>& NotifyEvent);
    QAction* AddMenuItemByAction(QAction* AAction, bool ACopyImage);
    QAction* AddMenuDelimiter();
    QAction* AddZoomMenu();
    QAction* AddPropertiesMenu();
    // Only when the properties item exists; nullptr otherwise.
    QAction* AddSrvPropertiesMenu();
    QAction* AddDeleteMenu();
    QAction* AddCopyASCIIClipboard();
    QAction* AddCopyBitmapClipboard();
    QAction* AddCopyASCIIFile();
    QAction* AddCopyASCIIPrinter();
    QAction* AddCopyASCIILine();

    // Zoom asks the parent; the zoom item shows the resulting state.
    void Zoom();
    void UnZoom();
    bool CanZoom();
    bool IsZoomed();
    void UpdateItems() { UpdateZoomItem(); }

    // Questions of a client to its parent; a plain complex control passes
    // them on to its own parent with itself as the client.
    virtual bool CanClientZoom(TFocusControl* AControl);
    virtual bool IsClientZoomed(TFocusControl* AControl);
    virtual void ZoomClient(TFocusControl* AControl);
    virtual void UnZoomClient();

    virtual void HookDragEvents(QWidget* AControl);
    virtual void UpdateZoomItem();
    virtual void DoPopup();
    virtual void UpdateControlUI();

protected:
    virtual void DoDragOver(TBasicControl* Sender, TBasicControl* Source, int X, int Y,
                            TDragState State, bool& Accept);
    virtual void DoDragDrop(TBasicControl* Sender, TBasicControl* Source, int X, int Y);
    virtual void DoCopyTxtClipbrd();
    virtual void DoCopyBmpClipbrd();
    virtual void DoCopyTxtFile();
    virtual void DoCopyTxtPrinter();
    virtual void DoCopyTxtLine();

    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    // Who handles a drag over the widget under a point: the nearest complex
    // control that is the widget itself or hooked it, with the widget as sender.
    struct TDragRoute {
        TComplexControl* Handler = nullptr;
        TBasicControl* Sender = nullptr;
    };
    TDragRoute DragRouteAt(QPoint GlobalPos) const;
    void EndDrag(bool Drop, QPoint GlobalPos);
    QAction* AddStandardItem(QAction*& AItem, const QString& ACaption, const QString& AImage,
                             bool Separator, const std::function<void()>& NotifyEvent);
    QAction* AddCopyItem(QAction*& AItem, const QString& ACaption,
                         const std::function<void()>& NotifyEvent);
    void UpdateDeleteVisibility();
    void Fire(const TNotifyEvent& AEvent) {
        if (AEvent)
            AEvent(this);
    }

    std::unique_ptr<QMenu> FOwnMenu;
    QMenu* FPopupMenu = nullptr;
    QAction* FMitZoom = nullptr;
    QAction* FMitProperties = nullptr;
    QAction* FMitSrvProperties = nullptr;
    QAction* FMitDelete = nullptr;
    QAction* FMitCopy = nullptr;
    QAction* FMitCopyTxtClipbrd = nullptr;
    QAction* FMitCopyBmpClipbrd = nullptr;
    QAction* FMitCopyTxtFile = nullptr;
    QAction* FMitCopyTxtPrinter = nullptr;
    QAction* FMitCopyTxtLine = nullptr;
    QList<QPixmap> FImages;
    bool FEnableDragDrop = false;
    bool FEnableDelete = false;
    // The in-process drag: armed by a left press, started past the threshold.
    bool FDragArmed = false;
    bool FDragging = false;
    QPoint FDragStart;
    QList<QPointer<TBasicControl>> FHooked;
};

} // namespace korvex
