#include "tra/files/tr_recording_identity.h"

#include "tra/files/tr_basic_file.h"

namespace korvex {

TRecordingIdentity TRRecordingIdentity(TTRBasicFile& AFile) {
    TRecordingIdentity id;
    id.Header = AFile.RecordingHeader();
    QByteArray first(AFile.SetHeaderSize(), Qt::Uninitialized);
    if (!first.isEmpty() && AFile.SetsOnFile() >= 1 &&
        AFile.GetSetPosition(1) + AFile.FullSetSize() <= AFile.File().Size() &&
        AFile.File().ReadAt(AFile.GetSetPosition(1), first.data(), first.size()))
        id.FirstSet = AFile.SetIdentity(first.constData());
    return id;
}

} // namespace korvex
