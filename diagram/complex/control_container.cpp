#include "diagram/complex/control_container.h"

#include "diagram/complex/container_layout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>

namespace korvex {

namespace {

// The children that take part in a layout, in creation order.
std::vector<TBasicControl*> AlignedChildren(const QWidget* Parent, bool ForPrint) {
    std::vector<TBasicControl*> result;
    for (TBasicControl* child : Parent->findChildren<TBasicControl*>(Qt::FindDirectChildrenOnly)) {
        if (!child->Visible() || child->Align() == TAlign::alCustom)
            continue;
        if (ForPrint ? !child->Printable() : child->Align() == TAlign::alNone)
            continue;
        result.push_back(child);
    }
    return result;
}

std::vector<TAlignItem> AlignItems(const std::vector<TBasicControl*>& Children) {
    std::vector<TAlignItem> items;
    for (TBasicControl* child : Children)
        items.push_back({child->Align(), child->geometry()});
    return items;
}

} // namespace

TControlContainer::TControlContainer(QWidget* AOwner) : TComplexControl(AOwner) {
    resize(150, 100);
    SetEraseBkgnd(false);
    SetPaintBkgnd(false);
    setEnabled(true);
    setFocusPolicy(Qt::ClickFocus);
}

void TControlContainer::SetToolsOnEnter(bool Value) {
    FToolsOnEnter = Value;
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TControlContainer::SetToolsVisible(bool Value) {
    if (Value == FToolsVisible)
        return;
    if (Value)
        ShowTools();
    else
        HideTools();
}

void TControlContainer::focusInEvent(QFocusEvent* Event) {
    TComplexControl::focusInEvent(Event);
    // Queued, so that the tools change after the focus change has completed.
    if (FToolsOnEnter && CanShowTools())
        QMetaObject::invokeMethod(
            this, [this] { ShowTools(); }, Qt::QueuedConnection);
}

void TControlContainer::focusOutEvent(QFocusEvent* Event) {
    TComplexControl::focusOutEvent(Event);
    if (FToolsOnEnter && CanHideTools())
        QMetaObject::invokeMethod(
            this, [this] { HideTools(); }, Qt::QueuedConnection);
}

void TControlContainer::DoPrint(const QRect& AOutRect) {
    TComplexControl::DoPrint(AOutRect);
    QRect r = AOutRect;
    AdjustClientRect(r);
    const std::vector<TBasicControl*> children = AlignedChildren(this, true);
    TTargetInfo* target = TargetInfo();
    const std::vector<std::optional<QRect>> rects = ContainerPrintLayout(
        r, AlignItems(children), [&](std::size_t Index, const QRect& Rest) -> std::optional<QSize> {
            target->SetOutRect(Rest);
            QSize size;
            if (!children[Index]->GetAlignExtents(size))
                return std::nullopt;
            return size;
        });
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!rects[i])
            continue;
        // Each child prints through its own paint path, a container laying out
        // its own children the same way.
        target->SetOutRect(*rects[i]);
        children[i]->Print(target);
    }
    target->SetOutRect(AOutRect);
}

void TControlContainer::AlignControls() {
    if (Printing())
        return;
    QRect r = rect();
    AdjustClientRect(r);
    const std::vector<TBasicControl*> children = AlignedChildren(this, false);
    const std::vector<std::optional<QRect>> rects = ContainerPrintLayout(
        r, AlignItems(children), [&](std::size_t Index, const QRect& Rest) -> std::optional<QSize> {
            TBasicControl* child = children[Index];
            const TAlign align = child->Align();
            // A side child keeps its own extent across the side, or its
            // natural one when it sizes itself.
            int w =
                align == TAlign::alTop || align == TAlign::alBottom ? Rest.width() : child->width();
            int h = align == TAlign::alLeft || align == TAlign::alRight ? Rest.height()
                                                                        : child->height();
            if (child->AutoSize())
                child->CanAutoSize(w, h);
            return QSize(w, h);
        });
    for (std::size_t i = 0; i < children.size(); ++i)
        if (rects[i] && children[i]->geometry() != *rects[i])
            children[i]->setGeometry(*rects[i]);
}

bool TControlContainer::event(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::LayoutRequest:
        AlignControls();
        return true;
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
        break;
    default:
        break;
    }
    return TComplexControl::event(Event);
}

void TControlContainer::resizeEvent(QResizeEvent* Event) {
    TComplexControl::resizeEvent(Event);
    AlignControls();
}

} // namespace korvex
