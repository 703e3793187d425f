#include "report/shellops/shell_file_operation.h"

#include "lib/ui/parts/local_message_dlg.h"
#include "platform/rtl/format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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

// Moves Path into the user's Trash. Qt trashes into the current folder when
// the data folder of the user is missing and it cannot set up the Trash
// there: the data folder is made first, and an item that still lands outside
// a Trash folder is put back (with its stray information file removed), so the
// delete fails rather than scattering the item.
bool MoveToTrash(const QString& Path) {
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString inTrash;
    if (!QFile::moveToTrash(Path, &inTrash))
        return false;
    const QFileInfo trashed(inTrash);
    const QString filesDir = trashed.absolutePath();
    const QString trashDir = QFileInfo(filesDir).absolutePath();
    // <data>/Trash, <top>/.Trash-<uid> or <top>/.Trash/<uid>.
    const QString trashName = QFileInfo(trashDir).fileName();
    const QString aboveName = QFileInfo(QFileInfo(trashDir).absolutePath()).fileName();
    if (QDir::isAbsolutePath(inTrash) && QFileInfo(filesDir).fileName() == QLatin1String("files") &&
        (trashName == QLatin1String("Trash") || trashName.startsWith(QLatin1String(".Trash-")) ||
         aboveName == QLatin1String(".Trash")))
        return true;
    QDir().rename(inTrash, Path);
    QFile::remove(trashDir + QStringLiteral("/info/") + trashed.fileName() +
                  QStringLiteral(".trashinfo"));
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
    return QFile::copy(Source, Target);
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

void Transfer(TOperation& Op, const QStringList& Sources, const QString& To, bool Move) {
    const bool intoFolder = Sources.size() > 1 || QFileInfo(To).isDir();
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
