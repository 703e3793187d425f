#pragma once

// The popup menu of all attributes, grouped by kind ("Hit Results", "Parametric
// Results", ...), from which a dialog lets the user choose one attribute. Entries
// show the attribute's short name and, after a tab, its description; only the
// offered attributes are visible. A menu in which a single group holds offered
// attributes shows them directly, without the group level.

#include "lib/dataflow/sets/attribute_list.h"
#include "lib/model/attributes/attribute_id.h"

#include <QPoint>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace korvex {

class TDataControl;

using TOnAttrClicked = std::function<void(TAttributeID AttributeID)>;

class TAttrPopup {
public:
    TAttrPopup();
    ~TAttrPopup();
    TAttrPopup(const TAttrPopup&) = delete;
    TAttrPopup& operator=(const TAttrPopup&) = delete;

    // AttrClicked := A_none; builds the menu at the first call and shows it at the
    // screen point (X, Y); True when an attribute was chosen.
    bool Execute(TDataControl* DataControl, int X, int Y);
    // The menu as Execute shows it (built when there is none yet).
    QMenu* PopupMenu();

    TAttributeList& AttrsSelected() { return FAttrsSelected; }
    TAttributeList& AttrsDisabled() { return FAttrsDisabled; }
    TAttributeList& AttrsEnabled() { return FAttrsEnabled; }
    TAttributeID AttrClicked() const { return FAttrClicked; }
    const TOnAttrClicked& OnAttrClicked() const { return FOnAttrClicked; }
    void SetOnAttrClicked(TOnAttrClicked AValue) { FOnAttrClicked = std::move(AValue); }

    // Shows the menu at a screen point and returns when it closes (QMenu::exec
    // unless set; tests replace it, nullptr restores it).
    using TShowMenu = std::function<void(QMenu& Menu, const QPoint& At)>;
    static void SetShowMenu(TShowMenu AShow);

private:
    void BuildMenu();
    QAction* AddAttrItem(QMenu* Group, TAttributeID Attr);
    void ItemClick(TAttributeID Attr);

    TDataControl* FDataControl = nullptr; // not owned
    TAttributeList FAttrsSelected;
    TAttributeList FAttrsDisabled;
    TAttributeList FAttrsEnabled;
    std::unique_ptr<QMenu> FPopupMenu;
    TAttributeID FAttrClicked = A_none;
    TOnAttrClicked FOnAttrClicked;
};

} // namespace korvex
