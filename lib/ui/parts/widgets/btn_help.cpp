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

namespace {

// The page is there: the user can open it in a browser by hand.
void NoViewerBox(const QString& Page, QWidget* Parent) {
    ErrorBox(NoViewerText(Page), Parent);
}

} // namespace

bool ShowHelpOrTell(const QString& Topic, QWidget* Parent) {
    const QString page = FindHelpFile(Topic);
    // A browser that fails to show the page, however late, is told once; not
    // once the window that asked has gone.
    const TLateFailure late(Parent, [page, Parent](int) { NoViewerBox(page, Parent); });
    switch (ShowHelpTopic(Topic, late)) {
    case THelpResult::Shown:
        return true;
    case THelpResult::NoPage:
        ErrorBox(rtl::Format(QStringLiteral("Help topic \"%s\" not found."), {Topic}), Parent);
        return false;
    case THelpResult::NoViewer:
        break;
    }
    NoViewerBox(page, Parent);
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
