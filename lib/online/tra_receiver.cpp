#include "lib/online/tra_receiver.h"

namespace korvex {

TTRAReceiver::TTRAReceiver() {
    SetWinID(WinIDTRAReceiver);
    SetMessagerID(mid_TRAReceiver);
    SetIniFileCaption(QStringLiteral("TRAFile"));
}

} // namespace korvex
