#pragma once

// The dump lines of a TRA file read through tra/files: the header fields and
// one line per set, as tradump prints them.

#include "tra/files/tr_basic_file.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace korvex::test {

// "format", "sets", "maxsets", "samples", "bytesperset", "samplerate",
// "timebase", "setheader" lines (NAME<TAB>VALUE).
QStringList TraHeaderLines(TTRBasicFile& File);
// "N<TAB>channel<TAB>TR index<TAB>time in ticks<TAB>samples" of set N; empty
// when the set header cannot be read.
QString TraSetLine(TTRBasicFile& File, int32_t SetNo);

} // namespace korvex::test
