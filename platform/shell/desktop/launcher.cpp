#include "platform/shell/desktop/launcher.h"

#include "platform/shell/desktop/desktop_tools.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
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

const QString kViewer = QStringLiteral("xdg-open");

// The desktop's opener, whose exit status tells whether a program took the file.
bool IsViewer(const QString& program) {
    return QFileInfo(program).fileName() == kViewer;
}

// Opens Url through xdg-open, whose end tells Late whether a program took it.
// Without xdg-open on the search path nothing opens it: no other look-up
// (Qt's own takes a relative entry of the search path, the current folder,
// as a place to find a program in) chooses a program for the user.
bool OpenWithDesktop(const QUrl& url, const TLateFailure& late) {
    const QString viewer = FindProgramOnPath(kViewer);
    if (viewer.isEmpty())
        return false;
    // A file goes as its absolute path, which no option begins with.
    const QString argument =
        url.isLocalFile() ? url.toLocalFile() : QString::fromUtf8(url.toEncoded());
    const QString folder = url.isLocalFile() ? QFileInfo(argument).absolutePath() : QString();
    return StartViewer(viewer, {argument}, folder, nullptr, [late](bool Shown) {
        if (!Shown)
            late.Tell(SE_ERR_NOASSOC);
    });
}

} // namespace

struct TLateFailure::TState {
    QPointer<QObject> Context;
    bool HasContext = false;
    bool Told = false;
    std::function<void(int)> Failed;
};

TLateFailure::TLateFailure(QObject* Context, std::function<void(int Code)> Failed)
    : FState(std::make_shared<TState>()) {
    FState->Context = Context;
    FState->HasContext = Context != nullptr;
    FState->Failed = std::move(Failed);
}

void TLateFailure::Tell(int Code) const {
    if (!FState || FState->Told || !FState->Failed)
        return;
    FState->Told = true;
    if (FState->HasContext && !FState->Context)
        return;
    // The asker's box may run an event loop of its own: the state stays alive.
    const std::shared_ptr<TState> state = FState;
    state->Failed(Code);
}

TDesktopLauncher::TDesktopLauncher() : TDesktopLauncher(THooks{}) {}

TDesktopLauncher::TDesktopLauncher(THooks Hooks) {
    if (!Hooks.OpenUrl)
        Hooks.OpenUrl = [](const QUrl& Url, const TLateFailure& Late) {
            return OpenWithDesktop(Url, Late);
        };
    if (!Hooks.Start)
        Hooks.Start = [](const QString& Program, const QStringList& Arguments,
                         const QString& Folder, const TLateFailure& Late) {
            return StartViewer(Program, Arguments, Folder, nullptr, [Late](bool Shown) {
                if (!Shown)
                    Late.Tell(SE_ERR_NOASSOC);
            });
        };
    FHooks = std::make_shared<const THooks>(std::move(Hooks));
}

int TDesktopLauncher::Start(const QString& Program, const QStringList& Arguments,
                            const QString& Folder, const TLateFailure& Late) const {
    if (FHooks->Start(Program, Arguments, Folder, Late))
        return SE_OK;
    // The opener did not run, so no program took the file.
    return IsViewer(Program) ? SE_ERR_NOASSOC : SE_ERR_ACCESSDENIED;
}

int TDesktopLauncher::OpenDocument(const QString& File, const TLateFailure& Late) const {
    const QUrl url = QUrl::fromLocalFile(File);
    // The association of the file's own type is asked for first; then the
    // opener's end tells whether a program took the file.
    const auto open = [url, Late](const THooks& Hooks) {
        return Hooks.OpenUrl(url, Late) ? SE_OK : SE_ERR_NOASSOC;
    };
    // A request still waiting for the desktop when its launcher goes is dropped.
    const std::weak_ptr<const THooks> hooks = FHooks;
    const auto answered = [open, hooks, Late](const std::optional<QString>& Entry) {
        const std::shared_ptr<const THooks> alive = hooks.lock();
        if (!alive)
            return;
        // Only a desktop that says so has no program for it; one that cannot
        // tell leaves it to the opener.
        const int code = Entry && Entry->isEmpty() ? SE_ERR_NOASSOC : open(*alive);
        if (code <= 32)
            Late.Tell(code);
    };
    const bool asked =
        QueryDefaultApplication(QMimeDatabase().mimeTypeForFile(File).name(), nullptr, answered);
    return asked ? SE_OK : open(*FHooks);
}

int TDesktopLauncher::DoExecute(const TShellRequest& Request, const TLateFailure& Late) {
    const QString op = Request.Operation.toLower();
    if (!op.isEmpty() && op != QLatin1String("open"))
        return SE_ERR_NOASSOC;
    if (IsLink(Request.FileName)) {
        const QUrl url = QUrl::fromEncoded(Request.FileName.toUtf8(), QUrl::StrictMode);
        if (!url.isValid())
            return SE_ERR_FNF;
        return FHooks->OpenUrl(url, Late) ? SE_OK : SE_ERR_NOASSOC;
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
        return Start(program, Request.Arguments, Request.Folder, Late);
    }
    const QFileInfo info(path);
    if (!info.exists())
        return info.dir().exists() ? SE_ERR_FNF : SE_ERR_PNF;
    if (IsProgram(info)) {
        const QString folder = Request.Folder.isEmpty() ? info.absolutePath() : Request.Folder;
        return Start(info.absoluteFilePath(), Request.Arguments, folder, Late);
    }
    if (!info.isReadable())
        return SE_ERR_ACCESSDENIED;
    if (info.isDir())
        return FHooks->OpenUrl(QUrl::fromLocalFile(info.absoluteFilePath()), Late) ? SE_OK
                                                                                   : SE_ERR_NOASSOC;
    return OpenDocument(info.absoluteFilePath(), Late);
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

int TRecordingLauncher::DoExecute(const TShellRequest& Request, const TLateFailure& Late) {
    FRequests.append(Request);
    FLate.append(Late);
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
