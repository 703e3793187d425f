#include "platform/shell/folders/program_path.h"

#include <QDir>
#include <QFileInfo>

namespace korvex {

QString FindProgramOnPath(const QString& Name) {
    if (Name.isEmpty() || Name.contains(u'/'))
        return {};
    const QStringList folders =
        qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        if (QDir::isRelativePath(folder))
            continue;
        const QFileInfo info(QDir(folder).filePath(Name));
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return {};
}

} // namespace korvex
