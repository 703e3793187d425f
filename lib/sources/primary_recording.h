#pragma once

// The identity of the recording that a PRI file holds (TRecordingIdentity), as
// every pass over a PRI file builds and checks it: the PRI data sources and the
// counter extender, which rewrites the file in place.

#include "lib/online/file_being_written.h"

#include <QByteArray>

#include <cstdint>

namespace korvex {

class TFile;
class TPrimaryFileSet;
struct TPrimaryFileHeader;

// The header fields that stay while a recording grows and tell it apart: the
// format, the data offset, the hardware generation and the recording's tag.
QByteArray PrimaryHeaderIdentity(const TPrimaryFileHeader& AHeader);
// The sets that a header counts, as the page reader takes its page counters.
int64_t PrimarySetsCounted(const TPrimaryFileHeader& AHeader);
// Where set ASetNo lies in the file.
int64_t PrimarySetPosition(int64_t ASetNo);

// The identifying bytes of the first data set (set 2, behind the directory of
// page 0) as AFile holds it now, read beside the page buffer (the walk's
// position stays); empty while the header counts fewer than 2 sets
// (ASetsOnFile) or when it cannot be read. The PCTD word of a parametric set
// is left out (zero): the counter extender rewrites it in place, and the file
// holds the same recording before and after.
QByteArray PrimaryFirstSetInFile(TFile& AFile, int64_t ASetsOnFile);
// The recording of the header that AFile holds in memory, with the first set
// as the file holds it now.
TRecordingIdentity PrimaryRecordingIdentity(TPrimaryFileSet& AFile);
// The header and first set as the file holds them now, read beside the header
// in memory; ASetsCounted (when given): the sets that the header in the file
// counts. False when the header cannot be read.
bool PrimaryRecordingInFile(TFile& AFile, TRecordingIdentity& ANow,
                            int64_t* ASetsCounted = nullptr);
// Whether AFile holds a written data set right behind the ASetsCounted sets
// that a header counts (read beside the page buffer): the recording's pages
// were written before its header, which lags behind them. Set ASetsCounted + 1
// is looked at, or, when it would begin a page, that page's directory and the
// set after it: a page that was never written holds zeros (a hole, a
// preallocated file) or a fill whose first word is not a directory's, and a
// free slot's first word is 0, so neither counts as a set.
bool PrimarySetWrittenBehind(TFile& AFile, int64_t ASetsCounted);

} // namespace korvex
