#include "lib/online/file_being_written.h"

#include "lib/files/file.h"
#include "lib/files/file_names.h"
#include "lib/files/file_utils.h"
#include "lib/files/stream.h"
#include "lib/online/messager_types.h"
#include "lib/settings/korvex_ini_file.h"

#include <QFile>

#include <cstring>

#include <sys/stat.h>

namespace korvex {

QString FileBeingWritten(const QString& AIniKey) {
    // The acquisition program writes these keys while it records.
    return TKorvexIniFile(TIniReads::EveryCall)
        .ReadString(QString::fromLatin1(MessageCommunicationSection), AIniKey,
                    QStringLiteral("<none>"));
}

TNameTarget NameTarget(const QString& AName, const TFile& AOpenFile) {
    TFileInfo open;
    struct stat named {};
    if (AName.isEmpty() || !AOpenFile.GetFileInfo(open) ||
        ::stat(QFile::encodeName(AName).constData(), &named) != 0)
        return TNameTarget::None;
    return uint64_t(named.st_dev) == open.Device && uint64_t(named.st_ino) == open.Inode
               ? TNameTarget::TheOpenFile
               : TNameTarget::Another;
}

void TRecordingIdentity::TakeLastSet(int64_t APosition, const void* AData, int ASize) {
    if (LastSet.size() != ASize)
        LastSet.resize(ASize);
    if (ASize > 0)
        std::memcpy(LastSet.data(), AData, size_t(ASize));
    LastSetAt = APosition;
}

THeldRecording TRecordingIdentity::HeldIn(const TRecordingIdentity& ANow, TFile& AFile) {
    const THeldRecording begins = BeginsAs(ANow);
    return begins == THeldRecording::Same ? LastSetHeldIn(AFile) : begins;
}

THeldRecording TRecordingIdentity::BeginsAs(const TRecordingIdentity& ANow) {
    if (ANow.Header != Header)
        return THeldRecording::Another;
    if (ANow.FirstSet.isEmpty())
        return FirstSet.isEmpty() ? THeldRecording::Same : THeldRecording::Unknown;
    if (FirstSet.isEmpty())
        FirstSet = ANow.FirstSet;
    return ANow.FirstSet == FirstSet ? THeldRecording::Same : THeldRecording::Another;
}

THeldRecording TRecordingIdentity::LastSetHeldIn(TFile& AFile) const {
    if (LastSetAt < 0 || LastSet.isEmpty())
        return THeldRecording::Same;
    THandleStream* stream = AFile.Stream();
    if (!stream)
        return THeldRecording::Unknown;
    QByteArray now(LastSet.size(), Qt::Uninitialized);
    const int64_t got = stream->ReadAt(LastSetAt, now.data(), now.size());
    // Nothing there: the file ends before the set.
    if (got == 0)
        return THeldRecording::Same;
    if (got != now.size())
        return THeldRecording::Unknown;
    return LastSetIs(now.constData());
}

THeldRecording TRecordingIdentity::LastSetIs(const void* ANow) const {
    if (LastSetAt < 0 || LastSet.isEmpty())
        return THeldRecording::Same;
    return std::memcmp(ANow, LastSet.constData(), size_t(LastSet.size())) == 0
               ? THeldRecording::Same
               : THeldRecording::Another;
}

QString ChangedWhileReadText(const QString& AFileName, const QString& AIncomplete) {
    return QStringLiteral("The file '%1' was changed while it was read: %2.")
        .arg(AFileName, AIncomplete);
}

QString OutputsIncomplete(const QStringList& AOutputs) {
    if (AOutputs.isEmpty())
        return QStringLiteral("the output is incomplete");
    if (AOutputs.size() == 1)
        return QStringLiteral("the output %1 is incomplete").arg(QuotedNames(AOutputs));
    return QStringLiteral("the outputs %1 are incomplete").arg(QuotedNames(AOutputs));
}

QString QuotedNames(const QStringList& ANames) {
    QStringList quoted;
    for (const QString& name : ANames)
        quoted << QLatin1Char('\'') + name + QLatin1Char('\'');
    return NameList(quoted);
}

bool IsFileBeingWritten(const TFile& AFile, const QString& AIniKey) {
    const QString written = FileBeingWritten(AIniKey);
    if (written.isEmpty() || written == QStringLiteral("<none>"))
        return false;
    return SamePath(written, AFile.FileName()) ||
           NameTarget(written, AFile) == TNameTarget::TheOpenFile;
}

} // namespace korvex
