#include "lib/online/pri_receiver.h"

namespace korvex {

TPRIReceiver::TPRIReceiver() {
    SetWinID(WinIDPRIReceiver);
    SetMessagerID(mid_PRIReceiver);
    SetIniFileCaption(QStringLiteral("PRIFile"));
}

} // namespace korvex
