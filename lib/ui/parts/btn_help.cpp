#include "lib/ui/parts/btn_help.h"

#include "lib/ui/parts/local_message_dlg.h"
#include "platform/rtl/format.h"
#include "platform/shell/help_service.h"
#include "report/texts/common_texts.h"

namespace korvex {

TBtnHelp::TBtnHelp(QWidget* AOwner) : TBitBtnResource(AOwner) {
    setText(sHelpBtn);
    SetBitBtnStyle(bbsHelp);
}

void TBtnHelp::Click() {
    if (FHelpJump.isEmpty()) {
        TBitBtnResource::Click();
        return;
    }
    // A topic without a page would leave the click without any answer.
    if (!ShowHelpTopic(FHelpJump))
        LocalMessageDlg(rtl::Format(QStringLiteral("Help topic \"%s\" not found."), {FHelpJump}),
                        dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK}, 0, this);
}

} // namespace korvex
