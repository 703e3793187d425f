#include "tra/files/tr_set_list.h"

#include "platform/dialogs/messages/message_service.h"

#include <QString>

namespace korvex {

namespace {

bool Refuse(const QString& Text) {
    dialogs::MessageDlg(Text, dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
    return false;
}

} // namespace

void TTRSetList::ClearOKFlag() {
    for (int i = 0; i < Count(); ++i)
        Items(i).OK = false;
}

bool TTRSetList::Verify() {
    // Compared without a subtraction, which would overflow for far-apart indices.
    Sort([](const TTRSetEntry& L, const TTRSetEntry& R) {
        return L.TRIndex < R.TRIndex ? -1 : (L.TRIndex > R.TRIndex ? 1 : 0);
    });
    for (int i = 0; i < Count(); ++i) {
        const TTRSetEntry& entry = Items(i);
        if (entry.TRIndex <= 0)
            return Refuse(QStringLiteral("Invalid TR-Index detected."));
        if (i > 0 && entry.TRIndex == Items(i - 1).TRIndex)
            return Refuse(QStringLiteral("Double TR-Index assignment detected: TR-Index: ") +
                          QString::number(entry.TRIndex));
        if (entry.TRClass < 1 || entry.TRClass > FClassCount)
            return Refuse(QStringLiteral("Class number out of range: ") +
                          QString::number(entry.TRClass));
    }
    return true;
}

} // namespace korvex
