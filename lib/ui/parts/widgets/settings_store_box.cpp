#include "lib/ui/parts/widgets/settings_store_box.h"

#include "lib/settings/korvex_ini_file.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"

#include <atomic>

namespace korvex {

namespace {

std::atomic<bool> gForeignTold{false};

} // namespace

bool StoreIniStringsOrTell(const QString& Section,
                           const std::vector<std::pair<QString, QString>>& Values,
                           QWidget* Parent) {
    bool foreign = false;
    const QString error = StoreIniStrings(Section, Values, &foreign);
    if (error.isEmpty())
        return true;
    if (!foreign)
        ErrorBox(error, Parent);
    else if (!gForeignTold.exchange(true))
        LocalMessageDlg(error, dialogs::TMsgDlgType::mtWarning, {dialogs::TMsgDlgBtn::mbOK}, 0,
                        Parent);
    return false;
}

} // namespace korvex
