#include "lib/ui/parts/widgets/btn_help.h"

#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/rtl/format.h"
#include "platform/shell/desktop/help_service.h"

#include <QDir>

namespace korvex {

TBtnHelp::TBtnHelp(QWidget* AOwner) : TBitBtnResource(AOwner) {
    setText(sHelpBtn);
    SetBitBtnStyle(bbsHelp);
}

bool ShowHelpOrTell(const QString& Topic, QWidget* Parent) {
    switch (ShowHelpTopic(Topic)) {
    case THelpResult::Shown:
        return true;
    case THelpResult::NoPage:
        ErrorBox(rtl::Format(QStringLiteral("Help topic \"%s\" not found."), {Topic}), Parent);
        return false;
    case THelpResult::NoViewer:
        break;
    }
    // The page is there: the user can open it in a browser by hand.
    ErrorBox(rtl::Format(QStringLiteral("No program is available to show the help page \"%s\".\r"
                                        "Open it in a web browser."),
                         {QDir::toNativeSeparators(FindHelpFile(Topic))}),
             Parent);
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
