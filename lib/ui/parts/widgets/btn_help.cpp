#include "lib/ui/parts/widgets/btn_help.h"

#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/rtl/format.h"
#include "platform/shell/desktop/help_service.h"

namespace korvex {

TBtnHelp::TBtnHelp(QWidget* AOwner) : TBitBtnResource(AOwner) {
    setText(sHelpBtn);
    SetBitBtnStyle(bbsHelp);
}

bool ShowHelpOrTell(const QString& Topic, QWidget* Parent) {
    if (ShowHelpTopic(Topic))
        return true;
    ErrorBox(rtl::Format(QStringLiteral("Help topic \"%s\" not found."), {Topic}), Parent);
    return false;
}

void TBtnHelp::Click() {
    if (FHelpJump.isEmpty()) {
        TBitBtnResource::Click();
        return;
    }
    ShowHelpOrTell(FHelpJump, this);
}

} // namespace korvex
