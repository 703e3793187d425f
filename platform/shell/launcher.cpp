#include "platform/shell/launcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <atomic>
#include <mutex>

namespace korvex {

namespace {

std::atomic<IShellLauncher*> gLauncher{nullptr};

std::mutex gEditorMutex;
QString gEditor = QStringLiteral("xdg-open");

// A link with a scheme of two or more letters ("C:" is a drive, not a scheme).
bool IsLink(const QString& name) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(name).hasMatch();
}

} // namespace

int TDesktopLauncher::Execute(const TShellRequest& Request) {
    const QString op = Request.Operation.toLower();
    if (!op.isEmpty() && op != QLatin1String("open"))
        return SE_ERR_NOASSOC;
    if (IsLink(Request.FileName)) {
        const QUrl url = QUrl::fromEncoded(Request.FileName.toUtf8(), QUrl::StrictMode);
        if (!url.isValid())
            return SE_ERR_FNF;
        return QDesktopServices::openUrl(url) ? SE_OK : SE_ERR_NOASSOC;
    }
    QString path = Request.FileName;
    if (path.isEmpty())
        return SE_ERR_FNF;
    if (QFileInfo(path).isRelative()) {
        const QString inFolder = QDir(Request.Folder).filePath(path);
        if (!Request.Folder.isEmpty() && QFileInfo::exists(inFolder))
            path = inFolder;
        else if (!path.contains(QLatin1Char('/'))) {
            // A program name alone is looked up on the search path.
            const QString program = QStandardPaths::findExecutable(path);
            if (program.isEmpty())
                return SE_ERR_FNF;
            path = program;
        }
    }
    const QFileInfo info(path);
    if (!info.exists())
        return info.dir().exists() ? SE_ERR_FNF : SE_ERR_PNF;
    if (info.isFile() && info.isExecutable()) {
        const QString folder = Request.Folder.isEmpty() ? info.absolutePath() : Request.Folder;
        return QProcess::startDetached(info.absoluteFilePath(), Request.Arguments, folder)
                   ? SE_OK
                   : SE_ERR_ACCESSDENIED;
    }
    if (!info.isReadable())
        return SE_ERR_ACCESSDENIED;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? SE_OK
                                                                                   : SE_ERR_NOASSOC;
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

QString TextEditorProgram() {
    std::scoped_lock lock(gEditorMutex);
    return gEditor;
}

void SetTextEditorProgram(const QString& Program) {
    std::scoped_lock lock(gEditorMutex);
    gEditor = Program.isEmpty() ? QStringLiteral("xdg-open") : Program;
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
