#pragma once

// Transparent overlay controls (marks and cursors drawn over a diagram) and
// the list a diagram keeps of them. The list does not own its overlays; an
// overlay that frees itself on hiding drops out of it.

#include "diagram/controls/basic_control.h"

#include <QList>
#include <QPointer>

namespace korvex {

class TGhostControl : public TBasicControl {
public:
    explicit TGhostControl(QWidget* AOwner = nullptr);

    bool FreeOnHide() const { return FFreeOnHide; }
    void SetFreeOnHide(bool Value) { FFreeOnHide = Value; }
    // Hides the overlay; with FreeOnHide it then frees itself (once control
    // returns to the event loop).
    void Hide();
    // The parent changed: the overlay hides.
    virtual void ParentChanged();

private:
    bool FFreeOnHide = false;
};

class TGhostList {
public:
    void Add(TGhostControl* AGhost) { FItems.append(AGhost); }
    qsizetype Count() const { return FItems.size(); }
    TGhostControl* Items(qsizetype Index) const { return FItems.at(Index); }

    void ParentChanged();
    // The first overlay of that class, else nullptr.
    template <class T> T* FindGhostByClass() const {
        for (const QPointer<TGhostControl>& ghost : FItems)
            if (T* found = dynamic_cast<T*>(ghost.data()))
                return found;
        return nullptr;
    }
    void HideAll();
    void InvalidateAll();
    // Frees every overlay, then empties the list.
    void KillAndClear();

private:
    QList<QPointer<TGhostControl>> FItems;
};

} // namespace korvex
