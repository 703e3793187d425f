#pragma once

// A menu item (action) made on behalf of a data control: the properties items of a
// control's chain of servers carry the control that asked for them. A menu may
// outlive the controls it names: the item holds references that notice when a
// control is freed, and its click then does nothing.

#include "lib/dataflow/tree/data_control.h"
#include "lib/dataflow/tree/data_control_types.h"

#include <QAction>

class QMenu;

namespace korvex {

class TDataControl;
class TDataServer;

class TMenuItemDt : public QAction {
    Q_OBJECT
public:
    explicit TMenuItemDt(QObject* AParent = nullptr) : QAction(AParent) {}

    // nullptr once the control has been freed.
    TDataControl* DataControl() const { return FDataControl.Get(); }
    void SetDataControl(TDataControl* AValue) { FDataControl = TDataControlRef(AValue); }

private:
    TDataControlRef FDataControl;
};

// A "Properties of <server> ..." item in AMenuItem (which owns it), with the server's
// tree picture; a click opens the server's properties for AOwner (nothing once the
// server has been freed).
TMenuItemDt* AddPropertiesMenuItem(TDataServer& AServer, TDataControl* AOwner, QMenu* AMenuItem,
                                   TIDVisible AIDVisible);
// The item of AServer, then those of its servers towards the root, up to the first
// server that cannot edit its properties.
void AddServerPropertiesTo(TDataServer& AServer, TDataControl* AOwner, QMenu* AMenuItem, TIDVisible AIDVisible);

} // namespace korvex
