#include "lib/ui/parts/btn_help.h"

#include "platform/shell/help_service.h"
#include "report/texts/common_texts.h"

namespace korvex {

TBtnHelp::TBtnHelp(QWidget* AOwner) : TBitBtnResource(AOwner) {
    setText(sHelpBtn);
    SetBitBtnStyle(bbsHelp);
}

void TBtnHelp::Click() {
    if (!FHelpJump.isEmpty())
        ShowHelpTopic(FHelpJump);
    else
        TBitBtnResource::Click();
}

} // namespace korvex
