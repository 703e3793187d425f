#include "platform/shell/desktop/help_service.h"

#include "platform/shell/desktop/launcher.h"
#include "platform/shell/desktop/resource_folders.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <mutex>
#include <utility>

namespace korvex {

namespace {

std::atomic<IHelpService*> gService{nullptr};
std::mutex gFolderMutex;
QString gFolder;

// The entry of Dir whose name equals Name ignoring case ("" when none).
QString MatchEntry(const QDir& dir, const QString& name, QDir::Filters filters) {
    const QStringList entries = dir.entryList(filters | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry == name)
            return entry;
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

} // namespace

QString HelpFolder() {
    {
        std::scoped_lock lock(gFolderMutex);
        if (!gFolder.isEmpty())
            return gFolder;
    }
    return ResourceFolder(QStringLiteral("help"));
}

void SetHelpFolder(const QString& Folder) {
    std::scoped_lock lock(gFolderMutex);
    gFolder = Folder;
}

QString FindHelpFile(const QString& Topic) {
    QString topic = Topic;
    topic.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = topic.split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return {};
    QDir dir(HelpFolder());
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString sub = MatchEntry(dir, parts[i], QDir::Dirs);
        if (sub.isEmpty() || !dir.cd(sub))
            return {};
    }
    const QString file = MatchEntry(dir, parts.back() + QStringLiteral(".html"), QDir::Files);
    return file.isEmpty() ? QString() : dir.filePath(file);
}

THelpResult TDesktopHelpService::DoShowTopic(const QString& Topic, const TLateFailure& Late) {
    const QString file = FindHelpFile(Topic);
    if (file.isEmpty())
        return THelpResult::NoPage;
    TShellRequest request;
    request.FileName = file;
    request.Folder = QFileInfo(file).absolutePath();
    return ShellLauncher().Execute(request, Late) > 32 ? THelpResult::Shown : THelpResult::NoViewer;
}

THelpResult TRecordingHelpService::DoShowTopic(const QString& Topic, const TLateFailure&) {
    const QString file = FindHelpFile(Topic);
    FCalls.append({Topic, file});
    return file.isEmpty() ? THelpResult::NoPage : THelpResult::Shown;
}

IHelpService& HelpService() {
    static TDesktopHelpService desktop;
    IHelpService* current = gService.load();
    return current ? *current : desktop;
}

void SetHelpService(IHelpService* Service) {
    gService.store(Service);
}

THelpResult ShowHelpTopic(const QString& Topic, const TLateFailure& Late) {
    return HelpService().ShowTopic(Topic, Late);
}

QString NoViewerText(const QString& Page) {
    return QStringLiteral("No program is available to show the help page \"") + QDir::toNativeSeparators(Page) +
           QStringLiteral("\".\rOpen it in a web browser.");
}

TScopedHelpService::TScopedHelpService(IHelpService& Service)
    : FPrevious(gService.exchange(&Service)) {}

TScopedHelpService::~TScopedHelpService() {
    gService.store(FPrevious);
}

TScopedHelpFolder::TScopedHelpFolder(const QString& Folder) {
    std::scoped_lock lock(gFolderMutex);
    FPrevious = std::exchange(gFolder, Folder);
}

TScopedHelpFolder::~TScopedHelpFolder() {
    SetHelpFolder(FPrevious);
}

} // namespace korvex
