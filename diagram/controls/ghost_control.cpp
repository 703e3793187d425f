#include "diagram/controls/ghost_control.h"

namespace korvex {

TGhostControl::TGhostControl(QWidget* AOwner) : TBasicControl(AOwner) {
    hide();
    SetPaintBkgnd(false);
    SetEraseBkgnd(false);
    SetOffScreen(false);
    SetBorderStyle(TBorderStyle::bsNone);
    SetAutoSize(true);
    // Mouse input goes to what lies below; nothing is erased under the overlay.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TGhostControl::Hide() {
    hide();
    if (FFreeOnHide)
        deleteLater();
}

void TGhostControl::ParentChanged() {
    Hide();
}

void TGhostList::ParentChanged() {
    for (const QPointer<TGhostControl>& ghost : FItems)
        if (ghost)
            ghost->ParentChanged();
}

void TGhostList::HideAll() {
    for (const QPointer<TGhostControl>& ghost : FItems)
        if (ghost)
            ghost->Hide();
}

void TGhostList::InvalidateAll() {
    for (const QPointer<TGhostControl>& ghost : FItems)
        if (ghost)
            ghost->update();
}

void TGhostList::KillAndClear() {
    const QList<QPointer<TGhostControl>> items = FItems;
    FItems.clear();
    for (const QPointer<TGhostControl>& ghost : items)
        delete ghost.data();
}

} // namespace korvex
