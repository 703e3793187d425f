#include "lib/dataflow/ui/menu_item_dt.h"

#include "lib/dataflow/tree/data_server.h"
#include "lib/dataflow/ui/tree_pictures.h"
#include "platform/rtl/format.h"

#include <QMenu>

namespace korvex {

TMenuItemDt* AddPropertiesMenuItem(TDataServer& AServer, TDataControl* AOwner, QMenu* AMenuItem,
                                   TIDVisible AIDVisible) {
    auto* item = new TMenuItemDt(AMenuItem);
    item->setText(rtl::Format(QStringLiteral("Properties of %s ..."), {AServer.TreeIDCaption(AIDVisible, true)}));
    item->setIcon(TreePicture(AServer.GetImageIndex()));
    item->SetDataControl(AOwner);
    QObject::connect(item, &QAction::triggered, item, [server = AServer.Ref(), item] {
        if (TDataControl* s = server.Get())
            s->PropertiesMenuClick(item->DataControl());
    });
    if (AMenuItem)
        AMenuItem->addAction(item);
    return item;
}

void AddServerPropertiesTo(TDataServer& AServer, TDataControl* AOwner, QMenu* AMenuItem, TIDVisible AIDVisible) {
    AddPropertiesMenuItem(AServer, AOwner, AMenuItem, AIDVisible);
    if (TDataServer* above = AServer.DataServer(); above && above->CanEditProperties())
        AddServerPropertiesTo(*above, AOwner, AMenuItem, AIDVisible);
}

} // namespace korvex
