#include "lib/online/file_being_written.h"

#include "lib/files/file.h"
#include "lib/files/file_utils.h"
#include "lib/online/messager_types.h"
#include "lib/settings/korvex_ini_file.h"

#include <QFile>

#include <sys/stat.h>

namespace korvex {

QString FileBeingWritten(const QString& AIniKey) {
    return TKorvexIniFile().ReadString(QString::fromLatin1(MessageCommunicationSection), AIniKey,
                                       QStringLiteral("<none>"));
}

TNameTarget NameTarget(const QString& AName, const TFile& AOpenFile) {
    TFileInfo open;
    struct stat named {};
    if (AName.isEmpty() || !AOpenFile.GetFileInfo(open) ||
        ::stat(QFile::encodeName(AName).constData(), &named) != 0)
        return TNameTarget::None;
    return uint64_t(named.st_dev) == open.Device && uint64_t(named.st_ino) == open.Inode
               ? TNameTarget::TheOpenFile
               : TNameTarget::Another;
}

bool TRecordingIdentity::StillHeldIn(const TRecordingIdentity& ANow) {
    if (ANow.Header != Header)
        return false;
    if (FirstSet.isEmpty())
        FirstSet = ANow.FirstSet;
    return ANow.FirstSet.isEmpty() || ANow.FirstSet == FirstSet;
}

bool IsFileBeingWritten(const TFile& AFile, const QString& AIniKey) {
    const QString written = FileBeingWritten(AIniKey);
    if (written.isEmpty() || written == QStringLiteral("<none>"))
        return false;
    return SamePath(written, AFile.FileName()) ||
           NameTarget(written, AFile) == TNameTarget::TheOpenFile;
}

} // namespace korvex
