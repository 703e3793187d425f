#include "report/shellops/fileops/shell_file_operation.h"

#include "lib/files/file_utils.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/rtl/format.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace korvex {

namespace {

using dialogs::TMsgDlgBtn;
using dialogs::TMsgDlgType;

enum class TAnswer { Replace, Skip, Abort };

struct TOperation {
    QWidget* Wnd;
    uint16_t Flags;
    bool Aborted = false;
    bool Failed = false;

    bool Confirming() const { return (Flags & FOF_NOCONFIRMATION) == 0; }

    void Error(const QString& Text) {
        Failed = true;
        if ((Flags & FOF_NOERRORUI) == 0)
            LocalMessageDlg(Text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0, Wnd);
    }

    TAnswer AskReplace(const QString& Target) {
        if (!Confirming())
            return TAnswer::Replace;
        const int answer = LocalMessageDlg(
            rtl::Format(QStringLiteral("\"%s\" already exists.\rDo you want to replace it?"),
                        {Target}),
            TMsgDlgType::mtConfirmation, dialogs::mbYesNoCancel, 0, Wnd);
        if (answer == dialogs::mrYes)
            return TAnswer::Replace;
        Aborted = true;
        return answer == dialogs::mrNo ? TAnswer::Skip : TAnswer::Abort;
    }
};

// Writes the information file of a trashed item as the freedesktop.org Trash
// standard lays it out: the original path percent-encoded, so that a name
// with a line break or a "%" reads back as it was. Qt 6.4 writes the path as
// it stands (a line break in a name ends the "Path=" line early); the
// deletion time Qt wrote is kept.
bool WriteTrashInfo(const QString& InfoFile, const QString& OriginalPath) {
    QByteArray date;
    QFile old(InfoFile);
    if (old.open(QIODevice::ReadOnly)) {
        const QByteArray content = old.read(64 * 1024);
        const qsizetype at = content.lastIndexOf("\nDeletionDate=");
        if (at >= 0)
            date = content.mid(at + 14).split('\n').front();
        old.close();
    }
    if (date.isEmpty())
        date =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8();
    const QByteArray path =
        QUrl::toPercentEncoding(QFile::encodeName(QFileInfo(OriginalPath).absoluteFilePath()), "/");
    const QByteArray info = "[Trash Info]\nPath=" + path + "\nDeletionDate=" + date + "\n";
    return WriteWholeFile(InfoFile, info);
}

// Moves Path into the user's Trash. Qt trashes into the current folder when
// the data folder of the user is missing and it cannot set up the Trash
// there: the data folder is made first, and an item that still lands outside
// a Trash folder, or whose information file cannot be written, is put back
// (with its information file removed), so the delete fails rather than
// scattering the item or leaving it where no Trash can restore it.
bool MoveToTrash(const QString& Path) {
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString inTrash;
    if (!QFile::moveToTrash(Path, &inTrash))
        return false;
    const QFileInfo trashed(inTrash);
    const QString filesDir = trashed.absolutePath();
    const QString trashDir = QFileInfo(filesDir).absolutePath();
    const QString infoFile =
        trashDir + QStringLiteral("/info/") + trashed.fileName() + QStringLiteral(".trashinfo");
    // <data>/Trash, <top>/.Trash-<uid> or <top>/.Trash/<uid>.
    const QString trashName = QFileInfo(trashDir).fileName();
    const QString aboveName = QFileInfo(QFileInfo(trashDir).absolutePath()).fileName();
    if (QDir::isAbsolutePath(inTrash) && QFileInfo(filesDir).fileName() == QLatin1String("files") &&
        (trashName == QLatin1String("Trash") || trashName.startsWith(QLatin1String(".Trash-")) ||
         aboveName == QLatin1String(".Trash")) &&
        WriteTrashInfo(infoFile, Path))
        return true;
    QDir().rename(inTrash, Path);
    QFile::remove(infoFile);
    return false;
}

bool CopyTree(const QString& Source, const QString& Target) {
    const QFileInfo info(Source);
    if (info.isDir() && !info.isSymLink()) {
        if (!QDir().mkpath(Target))
            return false;
        const QDir dir(Source);
        for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot)) {
            if (!CopyTree(entry.filePath(), Target + u'/' + entry.fileName()))
                return false;
        }
        return true;
    }
    return CopyFileTo(Source, Target);
}

// An existing target that is to be replaced goes to the Trash, so that
// replacing never destroys anything for good.
bool ClearTarget(const QString& Target) {
    return !QFileInfo::exists(Target) || MoveToTrash(Target);
}

// The target name of Source: inside To when To is a folder (or several items
// go there), else To itself.
QString TargetOf(const QString& Source, const QString& To, bool IntoFolder) {
    return IntoFolder ? To + u'/' + QFileInfo(Source).fileName() : To;
}

bool TransferOne(TOperation& Op, const QString& Source, const QString& Target, bool Move) {
    if (!QFileInfo::exists(Source) && !QFileInfo(Source).isSymLink()) {
        Op.Error(rtl::Format(QStringLiteral("Cannot find \"%s\"."), {Source}));
        return true;
    }
    if (QFileInfo(Target).absoluteFilePath() == QFileInfo(Source).absoluteFilePath())
        return true;
    if (QFileInfo::exists(Target)) {
        switch (Op.AskReplace(Target)) {
        case TAnswer::Abort:
            return false;
        case TAnswer::Skip:
            return true;
        case TAnswer::Replace:
            if (!ClearTarget(Target)) {
                Op.Error(rtl::Format(QStringLiteral("Cannot replace \"%s\"."), {Target}));
                return true;
            }
        }
    }
    bool done = false;
    if (Move) {
        done = QDir().rename(Source, Target);
        // Across file systems a move is a copy followed by the removal of the
        // source; the source goes only when the copy is complete.
        if (!done && CopyTree(Source, Target)) {
            done = QFileInfo(Source).isDir() ? QDir(Source).removeRecursively()
                                             : QFile::remove(Source);
        }
    } else {
        done = CopyTree(Source, Target);
    }
    if (!done)
        Op.Error(rtl::Format(Move ? QStringLiteral("Cannot move \"%s\" to \"%s\".")
                                  : QStringLiteral("Cannot copy \"%s\" to \"%s\"."),
                             {Source, Target}));
    return true;
}

// True when Target lies inside the folder Source: one of the existing
// folders above Target is Source itself (by any name). A move or copy there
// would copy into what it has just made.
bool InsideFolder(const QString& Target, const QString& Source) {
    const QFileInfo source(Source);
    if (!source.isDir() || source.isSymLink())
        return false;
    QString dir = QFileInfo(Target).absolutePath();
    for (;;) {
        if (QFileInfo(dir).isDir() && SameFile(dir, Source))
            return true;
        const QString up = QFileInfo(dir).absolutePath();
        if (up == dir)
            return false;
        dir = up;
    }
}

void Transfer(TOperation& Op, const QStringList& Sources, const QString& To, bool Move) {
    const bool intoFolder = Sources.size() > 1 || QFileInfo(To).isDir();
    // A target inside its own source is refused before anything is written.
    for (const QString& source : Sources) {
        const QString target = TargetOf(source, To, intoFolder);
        if (InsideFolder(target, source)) {
            Op.Error(rtl::Format(Move ? QStringLiteral("Cannot move \"%s\" to \"%s\". The "
                                                       "destination folder is a subfolder of the "
                                                       "source folder.")
                                      : QStringLiteral("Cannot copy \"%s\" to \"%s\". The "
                                                       "destination folder is a subfolder of the "
                                                       "source folder."),
                                 {source, target}));
            return;
        }
    }
    if (intoFolder && !QFileInfo(To).isDir() && !QDir().mkpath(To)) {
        Op.Error(rtl::Format(QStringLiteral("Cannot create the folder \"%s\"."), {To}));
        return;
    }
    for (const QString& source : Sources) {
        if (!TransferOne(Op, source, TargetOf(source, To, intoFolder), Move))
            return;
    }
}

void Rename(TOperation& Op, const QString& From, const QString& To) {
    if (QFileInfo::exists(To)) {
        Op.Error(rtl::Format(QStringLiteral("Cannot rename \"%s\": \"%s\" already exists."),
                             {From, To}));
        return;
    }
    if (!QDir().rename(From, To))
        Op.Error(rtl::Format(QStringLiteral("Cannot rename \"%s\" to \"%s\"."), {From, To}));
}

void DeleteToTrash(TOperation& Op, const QStringList& Sources) {
    if (Op.Confirming()) {
        const QString question =
            Sources.size() == 1
                ? rtl::Format(QStringLiteral("Are you sure you want to move \"%s\" to the Trash?"),
                              {Sources.front()})
                : rtl::Format(
                      QStringLiteral("Are you sure you want to move these %d items to the Trash?"),
                      {int(Sources.size())});
        if (LocalMessageDlg(question, TMsgDlgType::mtConfirmation, dialogs::mbYesNo, 0, Op.Wnd) !=
            dialogs::mrYes) {
            Op.Aborted = true;
            return;
        }
    }
    for (const QString& source : Sources) {
        if (!MoveToTrash(source))
            Op.Error(rtl::Format(QStringLiteral("Cannot move \"%s\" to the Trash."), {source}));
    }
}

} // namespace

QString MakeShellFileList(const QString& S) {
    if (S.isEmpty() || S.endsWith(QChar(0)))
        return S;
    QString list = S;
    list.replace(QStringLiteral("\r\n"), QString(QChar(0)));
    // The second NUL that ends the list.
    return list + QChar(0) + QChar(0);
}

QStringList SplitShellFileList(const QString& List) {
    QStringList names;
    for (const QString& name : List.split(QChar(0))) {
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

bool ShellFileOperation(QWidget* Wnd, const QString& From, const QString& To, uint16_t Flags,
                        uint32_t Func) {
    TOperation op{Wnd, Flags};
    const QStringList sources = SplitShellFileList(MakeShellFileList(From));
    const QStringList targets = SplitShellFileList(MakeShellFileList(To));
    if (sources.isEmpty())
        return false;
    switch (Func) {
    case FO_MOVE:
    case FO_COPY:
        if (targets.size() != 1)
            return false;
        Transfer(op, sources, targets.front(), Func == FO_MOVE);
        break;
    case FO_RENAME:
        if (sources.size() != 1 || targets.size() != 1)
            return false;
        Rename(op, sources.front(), targets.front());
        break;
    case FO_DELETE:
        DeleteToTrash(op, sources);
        break;
    default:
        return false;
    }
    return !op.Failed && !op.Aborted;
}

bool ShellMoveFiles(QWidget* Wnd, const QString& From, const QString& To) {
    return ShellFileOperation(Wnd, From, To, 0, FO_MOVE);
}

bool ShellRenameFile(QWidget* Wnd, const QString& From, const QString& To) {
    return ShellFileOperation(Wnd, From, To, 0, FO_RENAME);
}

bool ShellDeleteToRecycleBin(QWidget* Wnd, const QString& From, bool Confirm) {
    return ShellFileOperation(
        Wnd, From, QString(),
        Confirm ? FOF_ALLOWUNDO : uint16_t(FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI),
        FO_DELETE);
}

bool ShellCopyFiles(QWidget* Wnd, const QString& From, const QString& To, bool NoConfirm) {
    return ShellFileOperation(Wnd, From, To,
                              NoConfirm ? uint16_t(FOF_NOCONFIRMMKDIR | FOF_NOCONFIRMATION)
                                        : FOF_NOCONFIRMMKDIR,
                              FO_COPY);
}

} // namespace korvex
