#pragma once

// The check of a block's save: when every write succeeded but the bytes written
// differ from the block's announced total size, an error box names the class
// ("Error in <class>.Save"). The result is the writes' success.

#include "lib/files/file.h"
#include "platform/dialogs/message_service.h"

#include <QString>

#include <cstdint>

namespace korvex {

inline bool CheckSavedSize(const TFile& AFile, int64_t AStart, int64_t ATotalSize, bool AWritten,
                           const char* AClassName) {
    if (AWritten && AFile.FilePos() - AStart != ATotalSize)
        dialogs::MessageDlg(QStringLiteral("Error in %1.Save").arg(QLatin1String(AClassName)),
                            dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
    return AWritten;
}

} // namespace korvex
