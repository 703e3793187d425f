#include "platform/shell/resource_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace korvex {

QString ResourceFolderFor(const QString& ProgramFolder, const QString& Kind) {
    const QString tail = QLatin1Char('/') + Kind;
    const QStringList candidates = {ProgramFolder +
                                        QStringLiteral("/" KORVEX_INSTALLED_RESOURCE_DIR) + tail,
                                    ProgramFolder + QStringLiteral("/resources") + tail,
                                    QStringLiteral(KORVEX_BUILD_RESOURCE_DIR) + tail,
                                    QStringLiteral(KORVEX_SOURCE_RESOURCE_DIR) + tail};
    for (const QString& folder : candidates)
        if (QFileInfo(folder).isDir())
            return QDir::cleanPath(folder);
    return QDir::cleanPath(candidates.back());
}

QString ResourceFolder(const QString& Kind) {
    return ResourceFolderFor(QCoreApplication::applicationDirPath(), Kind);
}

QString TemplateFolder() {
    return ResourceFolder(QStringLiteral("templates"));
}

} // namespace korvex
