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

bool IsFileBeingWritten(const TFile& AFile, const QString& AIniKey) {
    const QString written = FileBeingWritten(AIniKey);
    if (written.isEmpty() || written == QStringLiteral("<none>"))
        return false;
    if (SamePath(written, AFile.FileName()))
        return true;
    TFileInfo open;
    struct stat named {};
    if (!AFile.GetFileInfo(open) || ::stat(QFile::encodeName(written).constData(), &named) != 0)
        return false;
    return uint64_t(named.st_dev) == open.Device && uint64_t(named.st_ino) == open.Inode;
}

} // namespace korvex
