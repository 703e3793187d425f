#pragma once

// The one recording identity (lib/online/file_being_written.h) of an open TRA
// file, for every pass over a TRA file: the walks of the classifier, which
// follow a file being recorded, and the re-indexing in place.

#include "lib/online/file_being_written.h"

namespace korvex {

class TTRBasicFile;

// The identity of the recording in AFile: the recording bytes of its file
// header as last read (TTRBasicFile::RecordingHeader), and the identifying
// bytes of its first set (TTRBasicFile::SetIdentity) when the header counts
// that set and the file holds it whole, else none. The first set is read in
// one positioned read beside the file's own reads: the file position, the set
// header in memory and the bytes read ahead stay as they are.
TRecordingIdentity TRRecordingIdentity(TTRBasicFile& AFile);
// The first set's half of it: its identifying bytes, or none.
QByteArray TRFirstSetIdentity(TTRBasicFile& AFile);

// True when the header of AFile counts the set ASetNo and the file holds all
// its bytes (TTRBasicFile::HoldsBytesUpTo: the size is asked again only for a
// set past the size seen last, or after a read came back short), no seek.
bool TRSetIsInFile(TTRBasicFile& AFile, int ASetNo);

} // namespace korvex
