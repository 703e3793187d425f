#pragma once

// The companion files of a data file F (F with another extension) and the texts
// a file source shows for set times.
//
//   F.kac     acquisition setup          F.trf     transient feature file
//   F.tra     transient-record file      F.txt     last text output
//   F.pridta  attribute replacements of the newer generation: an INI file with
//             the section "ReplaceAttr", keys "FileTag" and "IFreq_Against_RiseXdB"
//             (integers, default 0); valid only for the PRI file of that FileTag.

#include <QString>

#include <cstdint>

namespace korvex {

// F with the extension replaced (or added when F has none): Ext with its dot.
QString CompanionFileName(const QString& FileName, const QString& Ext);

struct TPriDtaSettings {
    int32_t FileTag = 0;
    int32_t IFreqAgainstRiseXdB = 0;
};

// Reads the ".pridta" file; false when it does not exist.
bool ReadPriDta(const QString& FileName, TPriDtaSettings& Settings);
// True when the ".pridta" next to PriFileName exists, names FileTag and says that
// the XdB rise-time field carries the frequency.
bool PriDtaIFreqAgainstRiseXdB(const QString& PriFileName, uint32_t FileTag);

// A set time as "days hh:mm:ss" (hours padded with a blank, minutes and seconds
// with "0"), with IncludeMS a blank and the milliseconds with one decimal padded
// with blanks to 5 characters: 90,061.5 s gives "1  1:01:01 500.0". TimeBase is
// in ticks per second; a time base below 1 gives an empty text.
QString AcqTimeString(int64_t Ticks, int64_t TimeBase, bool IncludeMS);

} // namespace korvex
