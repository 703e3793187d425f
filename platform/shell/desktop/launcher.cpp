#include "platform/shell/desktop/launcher.h"

#include "platform/shell/desktop/desktop_tools.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <atomic>
#include <optional>

namespace korvex {

namespace {

std::atomic<IShellLauncher*> gLauncher{nullptr};

// A link with a scheme of two or more letters ("C:" is a drive, not a scheme).
bool IsLink(const QString& name) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(name).hasMatch();
}

// A file meant to be run: executable, and of a program's type (a machine
// program or a script). Any other file is a document, whatever its mode says:
// files from a Windows disk or an archive often carry the execute bit.
bool IsProgram(const QFileInfo& info) {
    if (!info.isFile() || !info.isExecutable())
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const char* program :
         {"application/x-executable", "application/x-sharedlib", "application/x-pie-executable"})
        if (type.inherits(QLatin1String(program)))
            return true;
    return false;
}

// False only when the desktop says that no program opens the file; when it
// cannot tell, the opener is left to decide.
bool HasAssociation(const QFileInfo& info) {
    if (info.isDir())
        return true;
    const std::optional<QString> entry =
        DefaultApplicationFor(QMimeDatabase().mimeTypeForFile(info).name());
    return !entry || !entry->isEmpty();
}

const QString kViewer = QStringLiteral("xdg-open");

// The desktop's opener, whose exit status tells whether a program took the file.
bool IsViewer(const QString& program) {
    return QFileInfo(program).fileName() == kViewer;
}

// Opens Url through xdg-open and takes its answer; without xdg-open through Qt,
// which answers as soon as it has handed the link on.
bool OpenWithDesktop(const QUrl& url) {
    const QString viewer = FindProgramOnPath(kViewer);
    if (viewer.isEmpty())
        return QDesktopServices::openUrl(url);
    // A file goes as its absolute path, which no option begins with.
    const QString argument =
        url.isLocalFile() ? url.toLocalFile() : QString::fromUtf8(url.toEncoded());
    const QString folder = url.isLocalFile() ? QFileInfo(argument).absolutePath() : QString();
    return RunViewer(viewer, {argument}, folder);
}

} // namespace

TDesktopLauncher::TDesktopLauncher() : TDesktopLauncher(THooks{}) {}

TDesktopLauncher::TDesktopLauncher(THooks Hooks) : FHooks(std::move(Hooks)) {
    if (!FHooks.OpenUrl)
        FHooks.OpenUrl = [](const QUrl& Url) { return OpenWithDesktop(Url); };
    if (!FHooks.Start)
        FHooks.Start = [](const QString& Program, const QStringList& Arguments,
                          const QString& Folder) {
            if (IsViewer(Program))
                return RunViewer(Program, Arguments, Folder);
            return QProcess::startDetached(Program, Arguments, Folder);
        };
}

int TDesktopLauncher::Start(const QString& Program, const QStringList& Arguments,
                            const QString& Folder) const {
    if (FHooks.Start(Program, Arguments, Folder))
        return SE_OK;
    // The opener ran and no program took the file.
    return IsViewer(Program) ? SE_ERR_NOASSOC : SE_ERR_ACCESSDENIED;
}

int TDesktopLauncher::Execute(const TShellRequest& Request) {
    const QString op = Request.Operation.toLower();
    if (!op.isEmpty() && op != QLatin1String("open"))
        return SE_ERR_NOASSOC;
    if (IsLink(Request.FileName)) {
        const QUrl url = QUrl::fromEncoded(Request.FileName.toUtf8(), QUrl::StrictMode);
        if (!url.isValid())
            return SE_ERR_FNF;
        return FHooks.OpenUrl(url) ? SE_OK : SE_ERR_NOASSOC;
    }
    const QString& path = Request.FileName;
    if (path.isEmpty())
        return SE_ERR_FNF;
    if (!path.contains(QLatin1Char('/'))) {
        // A program name alone is looked up on the search path only, never in
        // the current folder nor in the working folder of the request.
        const QString program = FindProgramOnPath(path);
        if (program.isEmpty())
            return SE_ERR_FNF;
        return Start(program, Request.Arguments, Request.Folder);
    }
    const QFileInfo info(path);
    if (!info.exists())
        return info.dir().exists() ? SE_ERR_FNF : SE_ERR_PNF;
    if (IsProgram(info)) {
        const QString folder = Request.Folder.isEmpty() ? info.absolutePath() : Request.Folder;
        return Start(info.absoluteFilePath(), Request.Arguments, folder);
    }
    if (!info.isReadable())
        return SE_ERR_ACCESSDENIED;
    // The association of the file's own type is asked for first; then the
    // opener's answer tells whether a program took the file.
    if (!HasAssociation(info))
        return SE_ERR_NOASSOC;
    return FHooks.OpenUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? SE_OK : SE_ERR_NOASSOC;
}

IShellLauncher& ShellLauncher() {
    static TDesktopLauncher desktop;
    IShellLauncher* current = gLauncher.load();
    return current ? *current : desktop;
}

void SetShellLauncher(IShellLauncher* Launcher) {
    gLauncher.store(Launcher);
}

QString ShellErrorText(int Code) {
    switch (Code) {
    case 0:
    case SE_ERR_OOM:
        return QStringLiteral("Not enough memory resources are available to process this command.");
    case SE_ERR_FNF:
        return QStringLiteral("The system cannot find the file specified.");
    case SE_ERR_PNF:
        return QStringLiteral("The system cannot find the path specified.");
    case SE_ERR_ACCESSDENIED:
        return QStringLiteral("Access is denied.");
    case SE_ERR_NOASSOC:
        return QStringLiteral("A device attached to the system is not functioning.");
    default:
        return QStringLiteral("Unknown error (%1).").arg(Code);
    }
}

int TRecordingLauncher::Execute(const TShellRequest& Request) {
    FRequests.append(Request);
    if (FAnswers.empty())
        return FDefault;
    const int answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
}

TScopedShellLauncher::TScopedShellLauncher(IShellLauncher& Launcher)
    : FPrevious(gLauncher.exchange(&Launcher)) {}

TScopedShellLauncher::~TScopedShellLauncher() {
    gLauncher.store(FPrevious);
}

} // namespace korvex
