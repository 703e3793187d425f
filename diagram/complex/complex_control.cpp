#include "diagram/complex/complex_control.h"

#include "diagram/controls/popup_helpers.h"
#include "lib/ui/parts/widgets/hdc_tools.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace korvex {

QString sComplexZoom = QStringLiteral("&Zoom");
QString sComplexUndoZoom = QStringLiteral("&Undo Mouse Zoom");
QString sComplexCopy = QStringLiteral("&Copy");
QString sComplexTxtClipboard = QStringLiteral("as Text to Clipboard");
QString sComplexBitmap = QStringLiteral("as Bitmap to Clipboard/File...");
QString sComplexTxtFile = QStringLiteral("as Text to File...");
QString sComplexTxtPrinter = QStringLiteral("as Text to Printer...");
QString sComplexCurrentLine = QStringLiteral("current line to Clipboard");
QString sComplexProperties = QStringLiteral("&Properties...");
QString sComplexSrvProperties = QStringLiteral("Processor Properties");
QString sComplexDelete = QStringLiteral("&Delete");
QString sComplexPosition = QStringLiteral("Position");
QString sComplexExchange = QStringLiteral("Exchange");
QString sComplexShift = QStringLiteral("Shift");
QString sComplexDeleteQuery = QStringLiteral("Are you sure you want to delete \"%s\"?");

TComplexControl::TComplexControl(QWidget* AOwner) : TFocusControl(AOwner) {
    OnDragOver = [this](TBasicControl* Sender, TBasicControl* Source, int X, int Y,
                        TDragState State,
                        bool& Accept) { DoDragOver(Sender, Source, X, Y, State, Accept); };
    OnDragDrop = [this](TBasicControl* Sender, TBasicControl* Source, int X, int Y) {
        DoDragDrop(Sender, Source, X, Y);
    };
}

TComplexControl::~TComplexControl() {
    // The own menu goes first, with its items and pictures.
    FOwnMenu.reset();
}

void TComplexControl::CreatePopupMenu(const QList<QPixmap>* AImages) {
    if (FPopupMenu)
        return;
    FOwnMenu = std::make_unique<QMenu>(this);
    FPopupMenu = FOwnMenu.get();
    QObject::connect(FPopupMenu, &QMenu::aboutToShow, FPopupMenu, [this] { DoPopup(); });
    setContextMenuPolicy(Qt::DefaultContextMenu);
    if (AImages)
        FImages = *AImages;
}

int TComplexControl::AddImageResource(const QString& ImgResource) {
    try {
        return AddResourceBitmapToImageList(FImages, ImgResource);
    } catch (...) {
        return -1;
    }
}

QAction* TComplexControl::AddMenuItem(QAction* AItem, QAction* ParentItem) {
    QMenu* menu = ParentItem && ParentItem->menu() ? ParentItem->menu() : FPopupMenu;
    if (!menu || !AItem)
        return AItem;
    if (AItem == FMitCopy && FMitZoom && menu == FPopupMenu) {
        const QList<QAction*> items = menu->actions();
        const qsizetype zoom = items.indexOf(FMitZoom);
        if (zoom >= 0 && zoom + 1 < items.size()) {
            menu->insertAction(items[zoom + 1], AItem);
            return AItem;
        }
    }
    menu->addAction(AItem);
    return AItem;
}

QAction* TComplexControl::AddMenuItemEx(const QString& ACaption,
                                        const std::function<void()>& NotifyEvent,
                                        QAction* ParentItem) {
    CreatePopupMenu(nullptr);
    auto* item = new QAction(ACaption, FPopupMenu);
    if (ACaption == QLatin1String("-"))
        item->setSeparator(true);
    if (NotifyEvent)
        QObject::connect(item, &QAction::triggered, item, [NotifyEvent] { NotifyEvent(); });
    return AddMenuItem(item, ParentItem);
}

QAction* TComplexControl::AddMenuItemExEx(const QString& ACaption, const QKeySequence& AShortCut,
                                          const std::function<void()>& NotifyEvent) {
    QAction* item = AddMenuItemEx(ACaption, NotifyEvent, nullptr);
    item->setShortcut(AShortCut);
    return item;
}

QAction* TComplexControl::AddMenuItemByAction(QAction* AAction, bool ACopyImage) {
    CreatePopupMenu(nullptr);
    QAction* item = AddPopupMenuItem(FPopupMenu, AAction);
    if (ACopyImage && AAction && !AAction->icon().isNull())
        FImages.append(AAction->icon().pixmap(16, 16));
    return item;
}

QAction* TComplexControl::AddMenuDelimiter() {
    return AddMenuItemEx(QStringLiteral("-"), nullptr, nullptr);
}

QAction* TComplexControl::AddStandardItem(QAction*& AItem, const QString& ACaption,
                                          const QString& AImage, bool Separator,
                                          const std::function<void()>& NotifyEvent) {
    CreatePopupMenu(nullptr);
    if (AItem) {
        AItem->setText(ACaption);
        return AItem;
    }
    if (Separator && !FPopupMenu->actions().isEmpty())
        AddMenuDelimiter();
    AItem = AddMenuItemEx(ACaption, NotifyEvent, nullptr);
    if (!AImage.isEmpty()) {
        const int image = AddImageResource(AImage);
        if (image >= 0)
            AItem->setIcon(QIcon(FImages[image]));
    }
    return AItem;
}

QAction* TComplexControl::AddZoomMenu() {
    const bool existed = FMitZoom != nullptr;
    AddStandardItem(FMitZoom, sComplexZoom, QStringLiteral("resbmpstdZoom"), true, [this] {
        if (IsZoomed())
            UnZoom();
        else
            Zoom();
    });
    FMitZoom->setCheckable(true);
    // The picture goes into the list again on every call.
    if (existed)
        AddImageResource(QStringLiteral("resbmpstdZoom"));
    return FMitZoom;
}

QAction* TComplexControl::AddPropertiesMenu() {
    return AddStandardItem(FMitProperties, sComplexProperties,
                           QStringLiteral("resbmpstdProperties"), true,
                           [this] { Fire(OnPropertiesClick); });
}

QAction* TComplexControl::AddSrvPropertiesMenu() {
    CreatePopupMenu(nullptr);
    if (!FMitProperties)
        return nullptr;
    if (FMitSrvProperties) {
        FMitSrvProperties->setText(sComplexSrvProperties);
        return FMitSrvProperties;
    }
    // A holder for the processors' own items.
    auto* holder = new QMenu(sComplexSrvProperties, FPopupMenu);
    FMitSrvProperties = AddMenuItem(holder->menuAction(), nullptr);
    return FMitSrvProperties;
}

QAction* TComplexControl::AddDeleteMenu() {
    AddStandardItem(FMitDelete, sComplexDelete, QStringLiteral("resbmpstdDelete"), true,
                    [this] { Fire(OnDeleteClick); });
    FEnableDelete = true;
    UpdateDeleteVisibility();
    return FMitDelete;
}

QAction* TComplexControl::AddCopyItem(QAction*& AItem, const QString& ACaption,
                                      const std::function<void()>& NotifyEvent) {
    CreatePopupMenu(nullptr);
    if (AItem) {
        AItem->setText(ACaption);
        return AItem;
    }
    if (!FMitCopy) {
        auto* sub = new QMenu(sComplexCopy, FPopupMenu);
        FMitCopy = sub->menuAction();
        const int image = AddImageResource(QStringLiteral("resbmpstdClipCopy"));
        if (image >= 0)
            FMitCopy->setIcon(QIcon(FImages[image]));
        AddMenuItem(FMitCopy, nullptr);
    }
    AItem = AddMenuItemEx(ACaption, NotifyEvent, FMitCopy);
    return AItem;
}

QAction* TComplexControl::AddCopyASCIIClipboard() {
    return AddCopyItem(FMitCopyTxtClipbrd, sComplexTxtClipboard, [this] { DoCopyTxtClipbrd(); });
}
QAction* TComplexControl::AddCopyBitmapClipboard() {
    return AddCopyItem(FMitCopyBmpClipbrd, sComplexBitmap, [this] { DoCopyBmpClipbrd(); });
}
QAction* TComplexControl::AddCopyASCIIFile() {
    return AddCopyItem(FMitCopyTxtFile, sComplexTxtFile, [this] { DoCopyTxtFile(); });
}
QAction* TComplexControl::AddCopyASCIIPrinter() {
    return AddCopyItem(FMitCopyTxtPrinter, sComplexTxtPrinter, [this] { DoCopyTxtPrinter(); });
}
QAction* TComplexControl::AddCopyASCIILine() {
    return AddCopyItem(FMitCopyTxtLine, sComplexCurrentLine, [this] { DoCopyTxtLine(); });
}

void TComplexControl::DoCopyTxtClipbrd() {
    Fire(OnTxtClipbrdClick);
}
void TComplexControl::DoCopyBmpClipbrd() {
    Fire(OnBmpClipbrdClick);
}
void TComplexControl::DoCopyTxtFile() {
    Fire(OnTxtFileClick);
}
void TComplexControl::DoCopyTxtPrinter() {
    Fire(OnTxtPrinterClick);
}
void TComplexControl::DoCopyTxtLine() {
    Fire(OnTxtLineClick);
}

void TComplexControl::UpdateDeleteVisibility() {
    if (!FMitDelete || !FPopupMenu)
        return;
    FMitDelete->setVisible(FEnableDelete);
    const QList<QAction*> items = FPopupMenu->actions();
    const qsizetype index = items.indexOf(FMitDelete);
    if (index > 0 && items[index - 1]->isSeparator())
        items[index - 1]->setVisible(FEnableDelete);
}

void TComplexControl::SetEnableDelete(bool Value) {
    if (Value == FEnableDelete)
        return;
    FEnableDelete = Value;
    if (Value)
        AddDeleteMenu();
    UpdateDeleteVisibility();
}

void TComplexControl::SetEnableDragDrop(bool Value) {
    if (Value == FEnableDragDrop)
        return;
    FEnableDragDrop = Value;
    if (!Value)
        EndDrag(false, QPoint());
}

bool TComplexControl::CanZoom() {
    auto* parent = dynamic_cast<TComplexControl*>(parentWidget());
    return parent && parent->CanClientZoom(this);
}

bool TComplexControl::IsZoomed() {
    auto* parent = dynamic_cast<TComplexControl*>(parentWidget());
    return parent && parent->IsClientZoomed(this);
}

void TComplexControl::Zoom() {
    if (CanZoom())
        static_cast<TComplexControl*>(parentWidget())->ZoomClient(this);
    if (IsZoomed() && FMitZoom)
        FMitZoom->setChecked(true);
}

void TComplexControl::UnZoom() {
    if (auto* parent = dynamic_cast<TComplexControl*>(parentWidget()))
        parent->UnZoomClient();
    if (!IsZoomed() && FMitZoom)
        FMitZoom->setChecked(false);
}

bool TComplexControl::CanClientZoom(TFocusControl*) {
    return CanZoom();
}

bool TComplexControl::IsClientZoomed(TFocusControl*) {
    return IsZoomed();
}

void TComplexControl::ZoomClient(TFocusControl*) {
    if (auto* parent = dynamic_cast<TComplexControl*>(parentWidget()))
        parent->ZoomClient(this);
}

void TComplexControl::UnZoomClient() {
    if (auto* parent = dynamic_cast<TComplexControl*>(parentWidget()))
        parent->UnZoomClient();
}

void TComplexControl::UpdateZoomItem() {
    if (FMitZoom)
        FMitZoom->setEnabled(CanZoom() || IsZoomed());
}

void TComplexControl::DoPopup() {
    UpdateZoomItem();
    if (OnPopup)
        OnPopup(this);
}

void TComplexControl::UpdateControlUI() {
    SetMenuItemCaption(FMitZoom, sComplexZoom);
    SetMenuItemCaption(FMitProperties, sComplexProperties);
    SetMenuItemCaption(FMitSrvProperties, sComplexSrvProperties);
    SetMenuItemCaption(FMitDelete, sComplexDelete);
    SetMenuItemCaption(FMitCopy, sComplexCopy);
    SetMenuItemCaption(FMitCopyTxtClipbrd, sComplexTxtClipboard);
    SetMenuItemCaption(FMitCopyBmpClipbrd, sComplexBitmap);
    SetMenuItemCaption(FMitCopyTxtFile, sComplexTxtFile);
    SetMenuItemCaption(FMitCopyTxtPrinter, sComplexTxtPrinter);
    SetMenuItemCaption(FMitCopyTxtLine, sComplexCurrentLine);
    update();
}

void TComplexControl::HookDragEvents(QWidget* AControl) {
    if (!AControl)
        return;
    for (TBasicControl* child :
         AControl->findChildren<TBasicControl*>(Qt::FindDirectChildrenOnly)) {
        if (!FHooked.contains(child))
            FHooked.append(child);
        HookDragEvents(child);
    }
}

void TComplexControl::DoDragOver(TBasicControl*, TBasicControl*, int, int, TDragState,
                                 bool& Accept) {
    Accept = false;
}

void TComplexControl::DoDragDrop(TBasicControl*, TBasicControl*, int, int) {}

TComplexControl::TDragRoute TComplexControl::DragRouteAt(QPoint GlobalPos) const {
    // The drag stays inside the window of its source.
    QWidget* top = window();
    const QPoint local = top->mapFromGlobal(GlobalPos);
    QWidget* under = top->childAt(local);
    if (!under && top->rect().contains(local))
        under = top;
    auto* sender = dynamic_cast<TBasicControl*>(under);
    if (!sender)
        return {};
    // A control that hooked the sender takes its drag events; else a complex
    // control handles its own.
    for (QWidget* w = sender->parentWidget(); w; w = w->parentWidget())
        if (auto* complex = dynamic_cast<TComplexControl*>(w))
            if (complex->FHooked.contains(sender))
                return {complex, sender};
    if (auto* complex = dynamic_cast<TComplexControl*>(sender))
        return {complex, sender};
    return {};
}

void TComplexControl::EndDrag(bool Drop, QPoint GlobalPos) {
    const bool wasDragging = FDragging;
    FDragArmed = false;
    FDragging = false;
    if (!wasDragging || !Drop)
        return;
    const TDragRoute route = DragRouteAt(GlobalPos);
    if (!route.Handler)
        return;
    const QPoint local = route.Sender->mapFromGlobal(GlobalPos);
    bool accept = false;
    if (route.Handler->OnDragOver)
        route.Handler->OnDragOver(route.Sender, this, local.x(), local.y(), TDragState::dsDragMove,
                                  accept);
    if (accept && route.Handler->OnDragDrop)
        route.Handler->OnDragDrop(route.Sender, this, local.x(), local.y());
}

void TComplexControl::mousePressEvent(QMouseEvent* Event) {
    TFocusControl::mousePressEvent(Event);
    if (FEnableDragDrop && Event->buttons() == Qt::LeftButton) {
        FDragArmed = true;
        FDragStart = Event->globalPosition().toPoint();
    }
}

void TComplexControl::mouseMoveEvent(QMouseEvent* Event) {
    TFocusControl::mouseMoveEvent(Event);
    if (!FDragArmed && !FDragging)
        return;
    // Only the left button alone carries a drag; any other state ends it
    // without a drop.
    if (Event->buttons() != Qt::LeftButton) {
        EndDrag(false, QPoint());
        return;
    }
    const QPoint pos = Event->globalPosition().toPoint();
    if (!FDragging && (pos - FDragStart).manhattanLength() >= QApplication::startDragDistance())
        FDragging = true;
    if (FDragging) {
        const TDragRoute route = DragRouteAt(pos);
        bool accept = false;
        if (route.Handler && route.Handler->OnDragOver) {
            const QPoint local = route.Sender->mapFromGlobal(pos);
            route.Handler->OnDragOver(route.Sender, this, local.x(), local.y(),
                                      TDragState::dsDragMove, accept);
        }
        setCursor(accept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    }
}

void TComplexControl::mouseReleaseEvent(QMouseEvent* Event) {
    TFocusControl::mouseReleaseEvent(Event);
    if (FDragging)
        unsetCursor();
    EndDrag(Event->button() == Qt::LeftButton, Event->globalPosition().toPoint());
}

void TComplexControl::contextMenuEvent(QContextMenuEvent* Event) {
    if (FPopupMenu) {
        FPopupMenu->popup(Event->globalPos());
        Event->accept();
        return;
    }
    TFocusControl::contextMenuEvent(Event);
}

} // namespace korvex
