#include "processing/core/control_sub_list.h"

#include "lib/dataflow/source/data_source.h"
#include "lib/dataflow/tree/data_control.h"
#include "lib/dataflow/tree/data_server.h"

namespace korvex {

TControlSubList::TControlSubList(TControlClass ControlClass, const QString& IDText)
    : FControlClass(std::move(ControlClass)), FIDText(IDText) {}

void TControlSubList::Build(const TControlList& Controls) {
    Clear();
    if (!FControlClass)
        return;
    for (TDataControl* c : Controls)
        if (FControlClass(c))
            Add(c);
}

int32_t TControlSubList::GetUpdateCustomID(const TControlList& Controls, TDataControl* Control) {
    if (!Control)
        return 0;
    if (Control->CustomID() > 0)
        return Control->CustomID();
    Build(Controls);
    int32_t result = 1;
    for (bool used = true; used;) {
        used = false;
        for (TDataControl* c : *this)
            if (c->CustomID() == result) {
                used = true;
                ++result;
                break;
            }
    }
    Control->SetCustomID(result);
    return result;
}

void TControlSubList::TreeIDCaption(TDataControl* Control, TIDVisible IDVisible, QString& Text,
                                    bool IncludeCaption) {
    Text.clear();
    if (!Control)
        return;
    const TDataServer* server = Control->DataServer();
    const QString serverPart = server ? server->ServerTreeID(IDVisible) : QString();
    if (IDVisible == idvNone || IDVisible == idvServerOnly) {
        Text = serverPart;
        return;
    }
    QString own = FIDText;
    if (TDataSource* source = Control->DataSource())
        own += QString::number(GetUpdateCustomID(source->Controls(), Control));
    if (IncludeCaption)
        own += QStringLiteral(": ") + Control->Caption();
    if (!Control->ServerActivated())
        own = QLatin1Char('(') + own + QLatin1Char(')');
    Text = (serverPart + own).trimmed();
}

} // namespace korvex
