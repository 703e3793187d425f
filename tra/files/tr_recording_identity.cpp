#include "tra/files/tr_recording_identity.h"

#include "tra/files/tr_basic_file.h"

namespace korvex {

TRecordingIdentity TRRecordingIdentity(TTRBasicFile& AFile) {
    TRecordingIdentity id;
    id.Header = AFile.RecordingHeader();
    id.FirstSet = TRFirstSetIdentity(AFile);
    return id;
}

QByteArray TRFirstSetIdentity(TTRBasicFile& AFile) {
    QByteArray first(AFile.SetHeaderSize(), Qt::Uninitialized);
    if (!first.isEmpty() && TRSetIsInFile(AFile, 1) &&
        AFile.File().ReadAt(AFile.GetSetPosition(1), first.data(), first.size()))
        return AFile.SetIdentity(first.constData());
    return {};
}

bool TRSetIsInFile(TTRBasicFile& AFile, int ASetNo) {
    return ASetNo >= 1 && ASetNo <= AFile.SetsOnFile() &&
           AFile.HoldsBytesUpTo(AFile.GetSetPosition(ASetNo) + AFile.FullSetSize());
}

} // namespace korvex
