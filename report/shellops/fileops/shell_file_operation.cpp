#include "report/shellops/fileops/shell_file_operation.h"

#include "lib/files/file_names.h"
#include "lib/files/file_utils.h"
#include "lib/files/sys_error.h"
#include "lib/files/trash.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/rtl/format.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace korvex {

namespace {

using dialogs::TMsgDlgBtn;
using dialogs::TMsgDlgType;

enum class TAnswer { Replace, Skip, Abort };

struct TOperation {
    QWidget* Wnd;
    uint16_t Flags;
    QStringList* Errors = nullptr; // every error text, also those not shown
    bool Aborted = false;
    bool Failed = false;

    bool Confirming() const { return (Flags & FOF_NOCONFIRMATION) == 0; }

    void Error(const QString& Text) {
        Failed = true;
        if (Errors)
            Errors->append(Text);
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

// Text of a failed step: What, and the system's reason when there is one.
QString Failure(const QString& What, int Error) {
    return Error == 0 ? What + u'.' : What + QStringLiteral(": ") + SysErrorMessage(Error) + u'.';
}

int CopyTree(const QString& Source, const QString& Target) {
    const QFileInfo info(Source);
    if (info.isDir() && !info.isSymLink()) {
        if (const int error = MakeFolders(Target))
            return error;
        const QDir dir(Source);
        for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot)) {
            if (const int error = CopyTree(entry.filePath(), Target + u'/' + entry.fileName()))
                return error;
        }
        return 0;
    }
    int error = 0;
    return CopyFileTo(Source, Target, &error) ? 0 : (error != 0 ? error : EIO);
}

// An existing target that is to be replaced goes to the Trash, so that
// replacing never destroys anything for good. Reason tells why it could not.
bool ClearTarget(const QString& Target, QString& Reason) {
    if (!QFileInfo::exists(Target) && !QFileInfo(Target).isSymLink())
        return true;
    return MoveToTrash(Target, Reason);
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
    // A link under the name, also one that leads nowhere, is there all the same.
    if (QFileInfo::exists(Target) || QFileInfo(Target).isSymLink()) {
        switch (Op.AskReplace(Target)) {
        case TAnswer::Abort:
            return false;
        case TAnswer::Skip:
            return true;
        case TAnswer::Replace:
            if (QString reason; !ClearTarget(Target, reason)) {
                Op.Error(reason + QStringLiteral("; ") + Target +
                         QStringLiteral(" is not replaced."));
                return true;
            }
        }
    }
    int error = 0;
    if (Move) {
        // Across file systems a move is a copy followed by the removal of the
        // source; the source goes only when the copy is complete.
        error = RenameNoReplace(Source, Target);
        if (error == EXDEV && (error = CopyTree(Source, Target)) == 0)
            error = RemoveTree(Source);
    } else {
        error = CopyTree(Source, Target);
    }
    if (error != 0)
        Op.Error(Failure(rtl::Format(Move ? QStringLiteral("Cannot move \"%s\" to \"%s\"")
                                          : QStringLiteral("Cannot copy \"%s\" to \"%s\""),
                                     {Source, Target}),
                         error));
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
    if (intoFolder && !QFileInfo(To).isDir()) {
        if (const int error = MakeFolders(To)) {
            Op.Error(Failure(rtl::Format(QStringLiteral("Cannot create the folder \"%s\""), {To}),
                             error));
            return;
        }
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
    // Somebody who gave To to something a moment ago keeps it.
    if (const int error = RenameNoReplace(From, To))
        Op.Error(
            error == EEXIST
                ? rtl::Format(QStringLiteral("Cannot rename \"%s\": \"%s\" already exists."),
                              {From, To})
                : Failure(rtl::Format(QStringLiteral("Cannot rename \"%s\" to \"%s\""), {From, To}),
                          error));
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
        if (!QFileInfo::exists(source) && !QFileInfo(source).isSymLink()) {
            Op.Error(rtl::Format(QStringLiteral("Cannot find \"%s\"."), {source}));
            continue;
        }
        if (QString reason; !MoveToTrash(source, reason))
            Op.Error(reason + QStringLiteral("; ") + source + QStringLiteral(" is not deleted."));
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
                        uint32_t Func, QStringList* Errors) {
    TOperation op{Wnd, Flags, Errors};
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

bool ShellDeleteToRecycleBin(QWidget* Wnd, const QString& From, bool Confirm, QStringList* Errors) {
    return ShellFileOperation(
        Wnd, From, QString(),
        Confirm ? FOF_ALLOWUNDO : uint16_t(FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI),
        FO_DELETE, Errors);
}

bool ShellCopyFiles(QWidget* Wnd, const QString& From, const QString& To, bool NoConfirm) {
    return ShellFileOperation(Wnd, From, To,
                              NoConfirm ? uint16_t(FOF_NOCONFIRMMKDIR | FOF_NOCONFIRMATION)
                                        : FOF_NOCONFIRMMKDIR,
                              FO_COPY);
}

} // namespace korvex
