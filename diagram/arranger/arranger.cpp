#include "diagram/arranger/arranger.h"

#include "lib/ui/parts/widgets/hdc_tools.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QMouseEvent>

#include <algorithm>

namespace korvex {

namespace {

// The selected frame of an arranger being edited.
constexpr TColor SelectedFrameColor = 0x006FC0FF;

// Runs Operation once control returns to the event loop, unless the
// arranger is gone by then.
void Post(TArranger* AArranger, const std::function<void()>& Operation) {
    QMetaObject::invokeMethod(AArranger, Operation, Qt::QueuedConnection);
}

} // namespace

TArranger::TArranger(QWidget* AOwner) : TComplexControl(AOwner) {
    SetBorderStyle(TBorderStyle::bsNone);
    SetEraseBkgnd(false);
    SetPaintBkgnd(false);
    setEnabled(true);
    SetAlign(TAlign::alClient);
    if (parentWidget())
        setGeometry(parentWidget()->contentsRect());
    for (int i = 0; i < 4; ++i)
        FClientList.AddDefault();
}

TArranger::~TArranger() {
    // Children go with the arranger; nothing may react to their removal.
    FBuilding = true;
    for (const QPointer<QWidget>& client : FClients)
        if (client)
            QObject::disconnect(client, &QObject::destroyed, this, nullptr);
}

TArranger* TArranger::ParentArranger() const {
    return dynamic_cast<TArranger*>(parentWidget());
}

QList<TFocusControl*> TArranger::Clients() const {
    QList<TFocusControl*> result;
    for (const QPointer<QWidget>& client : FClients)
        if (client && client->parentWidget() == this)
            if (auto* control = dynamic_cast<TFocusControl*>(client.data()))
                result.append(control);
    return result;
}

QList<TArranger*> TArranger::NestedArrangers() const {
    QList<TArranger*> result;
    for (TFocusControl* client : Clients())
        if (auto* nested = dynamic_cast<TArranger*>(client))
            result.append(nested);
    return result;
}

int TArranger::NoOfArrangers() const {
    return int(NestedArrangers().size());
}

int TArranger::GetClientIndex(TFocusControl* AClient) const {
    if (!AClient)
        return -1;
    const qsizetype index = Clients().indexOf(AClient);
    return index < 0 ? -1 : int(index) + 1;
}

void TArranger::SetPosition(TFocusControl* AClient, int NewPosition) {
    if (GetClientIndex(AClient) <= 0)
        return;
    QList<TFocusControl*> clients = Clients();
    clients.removeOne(AClient);
    clients.insert(std::clamp<qsizetype>(NewPosition - 1, 0, clients.size()), AClient);
    FClients.clear();
    for (TFocusControl* client : clients)
        FClients.append(client);
    AlignControls();
}

void TArranger::SyncClients() {
    QList<QPointer<QWidget>> kept;
    for (const QPointer<QWidget>& client : FClients)
        if (client && client->parentWidget() == this)
            kept.append(client);
    for (TFocusControl* child : findChildren<TFocusControl*>(Qt::FindDirectChildrenOnly))
        if (!kept.contains(child)) {
            kept.append(child);
            // A client destroyed gives up its position.
            QObject::connect(child, &QObject::destroyed, this,
                             [this](QObject* AChild) { ChildGone(AChild); });
        }
    FClients = kept;
}

void TArranger::Recount(int Wanted) {
    SyncClients();
    FClientList.Clear();
    const int count = std::max(Wanted, int(FClients.size()));
    for (int i = 0; i < count; ++i)
        FClientList.AddDefault();
    FZoomChanged = true;
}

void TArranger::RepaintIfFramed() {
    if (FEditFrames || FShowFrames != TArrangerShowFrames::asfNone)
        ModifyAndInvalidate();
}

void TArranger::SetNoOfClients(int Value) {
    Value = std::max(Value, 1);
    if (Value == NoOfClients())
        return;
    Recount(Value);
    AlignControls();
    RepaintIfFramed();
}

void TArranger::SetOrder(TArrangeOrder Value) {
    if (Value == FOrder)
        return;
    FOrder = Value;
    FZoomChanged = true;
    AlignControls();
    RepaintIfFramed();
}

void TArranger::SetSelected(bool Value) {
    if (Value == FSelected)
        return;
    FSelected = Value;
    ModifyAndInvalidate();
}

void TArranger::ComputeRects(const QRect& AArea) {
    QRect area = AArea;
    if (FEditFrames)
        area.adjust(5, 5, -5, -5);
    const std::vector<QRect> rects = ArrangeRects(FOrder, NoOfClients(), area);
    for (int i = 0; i < NoOfClients() && i < int(rects.size()); ++i)
        FClientList[i] = rects[std::size_t(i)];
}

void TArranger::ApplyRects() {
    const QList<TFocusControl*> clients = Clients();
    if (!FZoomChanged) {
        bool same = true;
        for (int i = 0; i < int(clients.size()) && same; ++i)
            same = i < NoOfClients() && clients[i]->geometry() == FClientList[i];
        if (same)
            return;
    }
    FZoomChanged = false;
    if (TFocusControl* zoomed = ZoomedControl()) {
        zoomed->setGeometry(rect());
        zoomed->show();
        for (TFocusControl* client : clients)
            if (client != zoomed)
                client->hide();
        return;
    }
    for (int i = 0; i < int(clients.size()); ++i) {
        if (i < NoOfClients())
            clients[i]->setGeometry(FClientList[i]);
        clients[i]->show();
    }
}

void TArranger::AlignControls() {
    if (Printing() || FBuilding)
        return;
    ComputeRects(rect());
    ApplyRects();
}

bool TArranger::CanClientZoom(TFocusControl* AControl) {
    if (CanZoom())
        return true;
    return NoOfClients() > 1 && GetClientIndex(AControl) > 0 && AControl != ZoomedControl();
}

bool TArranger::IsClientZoomed(TFocusControl* AControl) {
    return AControl && AControl == ZoomedControl();
}

void TArranger::ZoomClient(TFocusControl* AControl) {
    if (!CanClientZoom(AControl) || GetClientIndex(AControl) <= 0)
        return;
    FZoomedControl = AControl;
    FZoomActive = true;
    if (TArranger* parent = ParentArranger())
        parent->ZoomClient(this);
    FZoomChanged = true;
    AlignControls();
    if (AControl->focusPolicy() != Qt::NoFocus && AControl->isVisible())
        AControl->setFocus();
    if (OnZoomChanged)
        OnZoomChanged(this);
}

void TArranger::UnZoomClient() {
    // Also when the zoomed client is gone already.
    if (!FZoomActive)
        return;
    FZoomActive = false;
    FZoomedControl = nullptr;
    if (TArranger* parent = ParentArranger())
        parent->UnZoomClient();
    SetEraseOnce(true);
    FZoomChanged = true;
    AlignControls();
    if (OnZoomChanged)
        OnZoomChanged(this);
}

int TArranger::RecursiveNoOfClients() const {
    int count = NoOfClients();
    for (TArranger* nested : NestedArrangers())
        count += nested->RecursiveNoOfClients() - 1;
    return count;
}

int TArranger::RecursiveNoOfClientsInUse() const {
    int count = 0;
    for (TFocusControl* client : Clients()) {
        if (auto* nested = dynamic_cast<TArranger*>(client))
            count += nested->RecursiveNoOfClientsInUse();
        else
            ++count;
    }
    return count;
}

TArrangeCode TArranger::GetCode() const {
    return {uint8_t(std::min(NoOfClients(), 255)), uint8_t(NoOfArrangers()), uint8_t(FOrder), 1};
}

int TArranger::RecursiveGetCoding(TArrangeCodeArray& Codes, int AStart) const {
    if (AStart >= ArrangeCodeElements)
        return 0;
    Codes[std::size_t(AStart)] = GetCode();
    int written = 1;
    for (TArranger* nested : NestedArrangers()) {
        const int block = nested->RecursiveGetCoding(Codes, AStart + written);
        written += block;
        Codes[std::size_t(AStart)].NoOfCodes = uint8_t(written);
    }
    return written;
}

void TArranger::BuildByCode(const TArrangeCodeArray& Codes, int AStart) {
    UnZoomClient();
    FBuilding = true;
    for (TFocusControl* client : Clients()) {
        QObject::disconnect(client, &QObject::destroyed, this, nullptr);
        delete client;
    }
    FClients.clear();
    FBuilding = false;
    Recount(1);
    // Pending recounts of the children just freed run now, not over the new layout.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    const TArrangeCode& code = Codes[std::size_t(AStart)];
    FOrder = TArrangeOrder(std::min<int>(code.Order, ArrangeOrderCount - 1));
    Recount(std::max<int>(code.NoOfClients, 1));
    int next = AStart + 1;
    for (int i = 0; i < code.NoOfArrangers && next < ArrangeCodeElements; ++i) {
        auto* nested = new TArranger(this);
        nested->OnZoomChanged = OnZoomChanged;
        nested->OnOrderChanged = OnOrderChanged;
        nested->OnClick = OnClick;
        if (FEditFrames)
            nested->SetEditFrames();
        nested->SetEraseBkgnd(EraseBkgnd());
        nested->SetPaintBkgnd(PaintBkgnd());
        nested->FShowFrames = FShowFrames;
        FClients.append(nested);
        nested->BuildByCode(Codes, next);
        next += std::max<int>(Codes[std::size_t(next)].NoOfCodes, 1);
    }
    FZoomChanged = true;
    AlignControls();
    ModifyAndInvalidate();
}

void TArranger::DistributeClients(QList<TFocusControl*>& AList) {
    for (TArranger* nested : NestedArrangers())
        nested->DistributeClients(AList);
    int free = NoOfClients() - NoOfArrangers();
    while (free-- > 0 && !AList.isEmpty()) {
        TFocusControl* client = AList.takeFirst();
        client->setParent(this);
        FClients.append(client);
        client->show();
    }
    FZoomChanged = true;
    AlignControls();
}

void TArranger::BuildByCodeInsertClients(const TArrangeCodeArray& Codes,
                                         QList<TFocusControl*>& ControlList) {
    BuildByCode(Codes);
    DistributeClients(ControlList);
    if (OnLayoutChanged)
        OnLayoutChanged(this);
}

void TArranger::CollectClients(QList<TFocusControl*>& AList) {
    const QList<TFocusControl*> clients = Clients();
    for (TFocusControl* client : clients)
        if (auto* nested = dynamic_cast<TArranger*>(client))
            nested->CollectClients(AList);
    for (TFocusControl* client : clients) {
        if (dynamic_cast<TArranger*>(client))
            continue;
        AList.append(client);
        FClients.removeOne(client);
        QObject::disconnect(client, &QObject::destroyed, this, nullptr);
        client->hide();
        client->setParent(nullptr);
    }
}

void TArranger::BuildByCodeKeepClients(const TArrangeCodeArray& Codes) {
    QList<TFocusControl*> list;
    BeginArrangerUpdate(this, true);
    CollectClients(list);
    BuildByCodeInsertClients(Codes, list);
    // Controls beyond the positions of the code stay with the outermost arranger.
    for (TFocusControl* rest : list)
        rest->setParent(this);
    if (!list.isEmpty()) {
        Recount(NoOfClients());
        AlignControls();
    }
    EndArrangerUpdate(this);
}

void TArranger::Rearrange(const std::function<void(QList<TFocusControl*>&)>& Change) {
    if (!Change)
        return;
    TArrangeCodeArray codes{};
    RecursiveGetCoding(codes);
    BeginArrangerUpdate(this, true);
    QList<TFocusControl*> list;
    CollectClients(list);
    Change(list);
    BuildByCodeInsertClients(codes, list);
    for (TFocusControl* rest : list)
        rest->setParent(this);
    EndArrangerUpdate(this);
}

void TArranger::PosExchangeClients(TFocusControl* Client1, TFocusControl* Client2) {
    Rearrange([&](QList<TFocusControl*>& List) {
        const qsizetype a = List.indexOf(Client1);
        const qsizetype b = List.indexOf(Client2);
        if (a >= 0 && b >= 0)
            List.swapItemsAt(a, b);
    });
}

void TArranger::PosShiftClients(TFocusControl* Client1, TFocusControl* Client2) {
    Rearrange([&](QList<TFocusControl*>& List) {
        const qsizetype a = List.indexOf(Client1);
        const qsizetype b = List.indexOf(Client2);
        if (a >= 0 && b >= 0)
            List.move(a, b);
    });
}

void TArranger::SetGlobalPosition(TFocusControl* AClient, int NewPosition) {
    Rearrange([&](QList<TFocusControl*>& List) {
        const qsizetype a = List.indexOf(AClient);
        if (a >= 0 && NewPosition >= 0 && NewPosition < List.size())
            List.move(a, NewPosition);
    });
}

void TArranger::BuildByCodeStrKeepClients(const QString& Codes) {
    TArrangeCodeArray codes{};
    if (ParseArrangeCodeText(Codes, codes) && ValidArrangeCode(codes))
        BuildByCodeKeepClients(codes);
    else
        RebuildDefaultLayout();
}

void TArranger::RebuildDefaultLayout() {
    TArrangeCodeArray codes{};
    codes[0] = {uint8_t(std::clamp(RecursiveNoOfClientsInUse(), 1, 255)), 0,
                uint8_t(TArrangeOrder::aoAutoLines), 1};
    BuildByCodeKeepClients(codes);
}

void TArranger::NotifyRebuildDefaultLayout() {
    if (TArranger* parent = ParentArranger()) {
        parent->NotifyRebuildDefaultLayout();
        return;
    }
    Post(this, [this] { RebuildDefaultLayout(); });
}

void TArranger::SetEditFrames() {
    FEditFrames = true;
    SetEraseBkgnd(true);
    SetPaintBkgnd(true);
    for (TArranger* nested : NestedArrangers())
        nested->SetEditFrames();
    FZoomChanged = true;
    AlignControls();
    ModifyAndInvalidate();
}

void TArranger::SetShowFrames(bool IsDouble) {
    FShowFrames = IsDouble ? TArrangerShowFrames::asfDouble : TArrangerShowFrames::asfSingle;
    SetEraseBkgnd(true);
    SetPaintBkgnd(true);
    for (TArranger* nested : NestedArrangers())
        nested->SetShowFrames(IsDouble);
    ModifyAndInvalidate();
}

void TArranger::SetOnEnter(const TNotifyEvent& AProcedure) {
    OnClick = AProcedure;
    for (TArranger* nested : NestedArrangers())
        nested->SetOnEnter(AProcedure);
}

void TArranger::Unselect() {
    SetSelected(false);
    for (TArranger* nested : NestedArrangers())
        nested->Unselect();
}

bool TArranger::KillUnusedWindows() {
    for (TArranger* nested : NestedArrangers())
        if (nested->KillUnusedWindows()) {
            FClients.removeOne(nested);
            QObject::disconnect(nested, &QObject::destroyed, this, nullptr);
            delete nested;
        }
    const bool empty = Clients().isEmpty();
    Recount(1);
    AlignControls();
    return empty;
}

void TArranger::ChildGone(QObject* AChild) {
    if (FBuilding)
        return;
    const bool known =
        std::any_of(FClients.begin(), FClients.end(),
                    [&](const QPointer<QWidget>& P) { return P.isNull() || P == AChild; });
    if (!known)
        return;
    if (FZoomActive && (FZoomedControl.isNull() || FZoomedControl.data() == AChild))
        UnZoomClient();
    FClients.removeIf([&](const QPointer<QWidget>& P) { return P.isNull() || P == AChild; });
    Recount(std::max(NoOfClients() - 1, 1));
    AlignControls();
    Post(this, [this] {
        Recount(1);
        AlignControls();
        if (OnOrderChanged)
            OnOrderChanged(this);
    });
}

bool TArranger::event(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::ChildAdded:
        // The child is not complete yet: it becomes a client once control
        // returns to the event loop.
        if (!FBuilding && static_cast<QChildEvent*>(Event)->child()->isWidgetType())
            Post(this, [this] {
                Recount(NoOfClients());
                AlignControls();
            });
        break;
    case QEvent::ChildRemoved:
        if (static_cast<QChildEvent*>(Event)->child()->isWidgetType())
            ChildGone(static_cast<QChildEvent*>(Event)->child());
        break;
    case QEvent::LayoutRequest:
        AlignControls();
        return true;
    default:
        break;
    }
    return TComplexControl::event(Event);
}

void TArranger::resizeEvent(QResizeEvent* Event) {
    TComplexControl::resizeEvent(Event);
    FZoomChanged = true;
    AlignControls();
}

void TArranger::mousePressEvent(QMouseEvent* Event) {
    TComplexControl::mousePressEvent(Event);
    if (OnClick && Event->button() == Qt::LeftButton) {
        // The click belongs to this arranger, not to the ones around it.
        Event->accept();
        OnClick(this);
    }
}

void TArranger::DoPaint() {
    TComplexControl::DoPaint();
    TCanvas& c = *Canvas();
    const QList<TFocusControl*> clients = Clients();
    const bool allFrames = FEditFrames || FShowFrames != TArrangerShowFrames::asfNone;
    c.Pen = TPen{clBlack, 1};
    c.Brush = TBrush{clWhite, TBrushStyle::bsSolid};
    for (int i = 0; i < NoOfClients(); ++i)
        if (allFrames || i >= clients.size())
            c.Rectangle(FClientList[i]);
    if (FEditFrames) {
        c.Pen = TPen{FSelected ? SelectedFrameColor : clGray, 1};
        c.Brush = TBrush{clWhite, TBrushStyle::bsClear};
        QRect r = rect();
        for (int i = 0; i < 3; ++i) {
            c.Rectangle(r);
            r.adjust(1, 1, -1, -1);
        }
    }
}

void TArranger::DoPrint(const QRect& AOutRect) {
    TTargetInfo* target = TargetInfo();
    target->SetOutRect(AOutRect);
    ComputeRects(AOutRect);
    const QList<TFocusControl*> clients = Clients();
    if (FShowFrames != TArrangerShowFrames::asfNone) {
        TCanvas& c = *Canvas();
        const int grow = FShowFrames == TArrangerShowFrames::asfSingle ? 1 : 0;
        for (int i = 0; i < NoOfClients(); ++i) {
            auto* nested = i < clients.size() ? dynamic_cast<TArranger*>(clients[i]) : nullptr;
            if (nested) {
                target->SetOutRect(FClientList[i]);
                nested->Print(target);
            } else if (i >= clients.size()) {
                c.Pen = TPen{clNavy, 1};
                c.Brush = TBrush{clWhite, TBrushStyle::bsSolid};
                const QRect r = FClientList[i];
                c.Rectangle(r.left(), r.top(), r.left() + r.width() + grow,
                            r.top() + r.height() + grow);
            }
        }
    } else if (TFocusControl* zoomed = ZoomedControl()) {
        target->SetOutRect(AOutRect);
        zoomed->Print(target);
    } else {
        for (int i = 0; i < int(clients.size()) && i < NoOfClients(); ++i) {
            if (clients[i]->isHidden())
                continue;
            target->SetOutRect(FClientList[i]);
            clients[i]->Print(target);
        }
    }
    target->SetOutRect(AOutRect);
}

void TArranger::EndPrint() {
    TComplexControl::EndPrint();
    ComputeRects(rect());
}

} // namespace korvex
