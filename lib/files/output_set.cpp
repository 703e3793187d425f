#include "lib/files/output_set.h"

#include "lib/files/file.h"
#include "lib/files/file_names.h"
#include "lib/files/output_folder.h"
#include "lib/files/sibling_file.h"
#include "lib/files/sys_error.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#include <utility>

namespace korvex {

namespace {

int Exchange(int Folder, const QByteArray& A, const QByteArray& B) {
    return ::renameat2(Folder, A.constData(), Folder, B.constData(), RENAME_EXCHANGE) == 0 ? 0
                                                                                           : errno;
}

// The folder part of a path, with its slash ("" for a bare name).
QByteArray FolderPart(const QByteArray& APath) {
    return APath.left(APath.lastIndexOf('/') + 1);
}

} // namespace

TOutputSet::~TOutputSet() {
    Clear();
}

void TOutputSet::Clear() {
    for (TOutput& output : FOutputs)
        if (output.Handle >= 0)
            ::close(output.Handle);
    FOutputs.clear();
}

int TOutputSet::Add(const TFile& AFile, const QString& AName) {
    if (!AFile.IsOpen() || !AFile.Folder() || !AFile.Stream())
        return EBADF;
    const QByteArray path = QFile::encodeName(AName);
    const QByteArray nameAt = path.mid(path.lastIndexOf('/') + 1);
    if (nameAt.isEmpty() || nameAt == "." || nameAt == "..")
        return EISDIR;
    if (FolderPart(path) != FolderPart(QFile::encodeName(AFile.Folder()->FileName())))
        return EXDEV;
    TOutput output;
    if (::fstat(AFile.Stream()->Handle(), &output.Own) != 0)
        return errno;
    // The file is kept by a descriptor of its own that holds no share lock
    // (an O_PATH open of the descriptor, not of a name), so that the output
    // can be made anew under its written name while the set keeps it; its
    // inode cannot go to another file meanwhile.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(AFile.Stream()->Handle());
    output.Handle = ::open(self.constData(), O_PATH | O_CLOEXEC);
    struct stat kept {};
    if (output.Handle >= 0 &&
        (::fstat(output.Handle, &kept) != 0 || kept.st_dev != output.Own.st_dev ||
         kept.st_ino != output.Own.st_ino))
        ::close(std::exchange(output.Handle, -1));
    output.Folder = AFile.Folder();
    output.Name = AName;
    output.NameAt = nameAt;
    for (TOutput& old : FOutputs)
        if (old.Name == AName) {
            if (old.Handle >= 0)
                ::close(old.Handle);
            old = std::move(output);
            return 0;
        }
    FOutputs.push_back(std::move(output));
    return 0;
}

int TOutputSet::Check(TOutput& AOutput) const {
    const int dir = AOutput.Folder->Handle();
    if (!FolderHolds(dir, AOutput.Folder->Name(), AOutput.Own))
        return kErrorFileReplaced;
    struct stat earlier {};
    if (::fstatat(dir, AOutput.NameAt.constData(), &earlier, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return errno;
        AOutput.HadEarlier = false;
        return 0;
    }
    if (S_ISDIR(earlier.st_mode))
        return EISDIR;
    // Something mounted on the name lies on another file system.
    if (earlier.st_dev != AOutput.Own.st_dev)
        return EXDEV;
    // In a sticky folder another user's file may be replaced by the folder's
    // owner (and root) only.
    if (const int refusal = StickyFolderRefusal(dir, earlier))
        return refusal;
    AOutput.HadEarlier = true;
    AOutput.Earlier = earlier;
    return 0;
}

int TOutputSet::Take(TOutput& AOutput) {
    OutputStep(TOutputStep::Rename, AOutput.Name);
    const int dir = AOutput.Folder->Handle();
    const QByteArray& written = AOutput.Folder->Name();
    if (!FolderHolds(dir, written, AOutput.Own))
        return kErrorFileReplaced;
    if (!AOutput.HadEarlier) {
        // A name that somebody took since the check is refused (EEXIST).
        if (const int failure = RenameNoReplaceAt(dir, written, dir, AOutput.NameAt))
            return failure;
        AOutput.Done = TOutput::Renamed;
    } else if (const int failure = Exchange(dir, written, AOutput.NameAt); failure == 0) {
        AOutput.Done = TOutput::Exchanged;
    } else if (failure != EINVAL && failure != ENOSYS) {
        return failure;
    } else {
        // A file system that cannot exchange two names: the earlier file
        // goes aside first, the name is free for the moment of one rename.
        AOutput.Aside = SiblingTempName(AOutput.NameAt);
        if (const int aside = RenameNoReplaceAt(dir, AOutput.NameAt, dir, AOutput.Aside))
            return aside;
        if (const int rename = RenameNoReplaceAt(dir, written, dir, AOutput.NameAt)) {
            if (RenameNoReplaceAt(dir, AOutput.Aside, dir, AOutput.NameAt) != 0)
                AOutput.Done = TOutput::MovedAside; // left for Place to report
            return rename;
        }
        AOutput.Done = TOutput::MovedAside;
    }
    // What was swapped in under the written name since the check is not left
    // under the name.
    if (!FolderHolds(dir, AOutput.NameAt, AOutput.Own)) {
        TakeBack(AOutput);
        return kErrorFileReplaced;
    }
    return 0;
}

bool TOutputSet::TakeBack(TOutput& AOutput) {
    const int dir = AOutput.Folder->Handle();
    const QByteArray& written = AOutput.Folder->Name();
    bool back = true;
    switch (AOutput.Done) {
    case TOutput::None:
        return true;
    case TOutput::Exchanged:
        back = Exchange(dir, written, AOutput.NameAt) == 0;
        break;
    case TOutput::Renamed:
        back = RenameNoReplaceAt(dir, AOutput.NameAt, dir, written) == 0;
        break;
    case TOutput::MovedAside:
        // The rename that failed in Take may have left the name free.
        if (FolderHolds(dir, AOutput.NameAt, AOutput.Own))
            back = RenameNoReplaceAt(dir, AOutput.NameAt, dir, written) == 0;
        back = back && RenameNoReplaceAt(dir, AOutput.Aside, dir, AOutput.NameAt) == 0;
        break;
    }
    if (back)
        AOutput.Done = TOutput::None;
    return back;
}

void TOutputSet::RemoveEarlier(TOutput& AOutput) {
    const int dir = AOutput.Folder->Handle();
    const QByteArray& where = AOutput.Done == TOutput::Exchanged    ? AOutput.Folder->Name()
                              : AOutput.Done == TOutput::MovedAside ? AOutput.Aside
                                                                    : QByteArray();
    if (!where.isEmpty() && FolderHolds(dir, where, AOutput.Earlier))
        ::unlinkat(dir, where.constData(), 0);
}

TOutputSet::TPlacement TOutputSet::Place() {
    TPlacement result;
    const auto fail = [&result](const TOutput& AOutput, int AError) {
        result.Error = AError;
        result.Written = AOutput.Folder->FileName();
        result.Name = AOutput.Name;
    };
    // Every output is looked at before the first rename.
    for (TOutput& output : FOutputs)
        if (!output.Placed)
            if (const int failure = Check(output)) {
                fail(output, failure);
                return result;
            }
    size_t taken = 0;
    for (; taken < FOutputs.size(); ++taken) {
        TOutput& output = FOutputs[taken];
        if (output.Placed)
            continue;
        if (const int failure = Take(output)) {
            fail(output, failure);
            break;
        }
    }
    if (result.Error != 0) {
        // Back in the reverse order; the output that failed may have left a
        // rename of its own to take back.
        for (size_t i = taken + 1; i-- > 0;) {
            TOutput& output = FOutputs[i];
            if (!output.Placed && !TakeBack(output))
                result.NotRestored << output.Name;
        }
        return result;
    }
    for (TOutput& output : FOutputs) {
        if (output.Placed)
            continue;
        RemoveEarlier(output);
        output.Done = TOutput::None;
        output.Placed = true;
    }
    return result;
}

QString TOutputSet::RefusalText(const TPlacement& APlacement) const {
    if (APlacement.Error == 0)
        return QString();
    QStringList kept, names;
    for (const TOutput& output : FOutputs) {
        kept << Where(output.Name);
        if (!APlacement.NotRestored.contains(output.Name))
            names << output.Name;
    }
    QString text = QStringLiteral("Cannot rename file ") + APlacement.Written +
                   QStringLiteral(" to ") + APlacement.Name + QStringLiteral(": ") +
                   SysErrorMessage(APlacement.Error) + QStringLiteral(". This run's ") +
                   (kept.size() == 1 ? QStringLiteral("output is kept as ")
                                     : QStringLiteral("outputs are kept as ")) +
                   NameList(kept);
    if (!names.isEmpty())
        text += QStringLiteral("; ") + NameList(names) +
                (names.size() == 1 ? QStringLiteral(" is as it was")
                                   : QStringLiteral(" are as they were"));
    text += QLatin1Char('.');
    if (const QStringList& lost = APlacement.NotRestored; !lost.isEmpty())
        text +=
            QLatin1Char(' ') + NameList(lost) +
            (lost.size() == 1 ? QStringLiteral(" could not be given back its earlier file.")
                              : QStringLiteral(" could not be given back their earlier files."));
    return text;
}

QString TOutputSet::Where(const QString& AName) const {
    for (const TOutput& output : FOutputs)
        if (output.Name == AName)
            return output.Placed || output.Done != TOutput::None ? output.Name
                                                                 : output.Folder->FileName();
    return QString();
}

} // namespace korvex
