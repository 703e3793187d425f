#include "lib/files/open_refusal.h"

#include "lib/files/in_place.h"
#include "lib/files/share_lock.h"

#include <QFile>

namespace korvex {

QString FileInUseReason(const QString& FileName) {
    switch (OthersShareUse(QFile::encodeName(FileName))) {
    case suWriting:
        return QStringLiteral("another program is writing it");
    case suReading:
        return QStringLiteral("another program is reading it");
    case suUnknown:
        break;
    }
    return QStringLiteral("another program holds it open");
}

QString OpenRefusalReason(const QString& FileName, int Error) {
    if (Error == 0)
        return QString();
    if (Error == kErrorSharingViolation)
        return FileInUseReason(FileName);
    return SysErrorMessage(Error);
}

QString OpenRefusalText(const QString& FileName, int Error) {
    if (Error == 0)
        return QString();
    if (Error == kErrorSharingViolation)
        return FileName + QStringLiteral(" is in use: ") + FileInUseReason(FileName) +
               QLatin1Char('.');
    if (Error == kErrorForeignLink) {
        const QString link = ForeignLinkOf(FileName);
        if (link.isEmpty() || link == FileName)
            return FileName +
                   QStringLiteral(" is a link made by another user; it is not rewritten.");
        return link + QStringLiteral(" is a link made by another user; ") + FileName +
               QStringLiteral(" is not rewritten.");
    }
    return InputRefusalText(FileName, Error);
}

QString ProbeOpenRefusal(const QString& FileName, bool ForWrite, TFileShare Share) {
    TFile file(FileName);
    const bool opened = ForWrite ? file.OpenWrite(Share) : file.OpenRead(Share);
    return opened ? QString() : OpenRefusalText(FileName, file.Error());
}

} // namespace korvex
