#include "platform/shell/desktop/resource_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace korvex {

namespace {

#ifdef KORVEX_BUILD_TREE
// The folder, or a folder below it, by their full names (links resolved where the
// folders exist).
bool InsideFolder(const QString& Folder, const QString& Outer) {
    auto full = [](const QString& Name) {
        const QFileInfo info(Name);
        const QString canonical = info.canonicalFilePath();
        return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
    };
    const QString folder = full(Folder);
    const QString outer = full(Outer);
    return folder == outer || folder.startsWith(outer + QLatin1Char('/'));
}
#endif

} // namespace

QString ResourceFolderFor(const QString& ProgramFolder, const QString& Kind) {
    const QString tail = QLatin1Char('/') + Kind;
    const QString installed =
        ProgramFolder + QStringLiteral("/" KORVEX_INSTALLED_RESOURCE_DIR) + tail;
    QStringList candidates = {installed, ProgramFolder + QStringLiteral("/resources") + tail};
    bool inTree = false;
#ifdef KORVEX_BUILD_TREE
    inTree = InsideFolder(ProgramFolder, QStringLiteral(KORVEX_BUILD_TREE));
    if (inTree)
        candidates << QStringLiteral(KORVEX_BUILD_TREE "/resources") + tail
                   << QStringLiteral(KORVEX_SOURCE_RESOURCE_DIR) + tail;
#endif
    for (const QString& folder : candidates)
        if (QFileInfo(folder).isDir())
            return QDir::cleanPath(folder);
    return QDir::cleanPath(inTree ? candidates.back() : installed);
}

QString ResourceFolder(const QString& Kind) {
    return ResourceFolderFor(QCoreApplication::applicationDirPath(), Kind);
}

QString TemplateFolder() {
    return ResourceFolder(QStringLiteral("templates"));
}

QString UserTemplateFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/korvex/templates");
}

QString SiteTemplateFolder() {
    return QStringLiteral("/etc/korvex/templates");
}

QString FindTemplate(const QString& Name, const QString& PackageFolder) {
    for (const QString& folder : {UserTemplateFolder(), SiteTemplateFolder(), PackageFolder}) {
        const QFileInfo file(QDir(folder).filePath(Name));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

} // namespace korvex
