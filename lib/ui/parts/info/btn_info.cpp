#include "lib/ui/parts/info/btn_info.h"

#include "lib/ui/parts/info/fm_info2.h"

namespace korvex {

TBtnInfo::TBtnInfo(QWidget* AOwner) : TBitBtnResource(AOwner) {
    setText(QStringLiteral("&About..."));
    SetBitBtnStyle(bbsInfo);
}

void TBtnInfo::Click() {
    TBitBtnResource::Click();
    ShowAboutBox(false);
}

} // namespace korvex
