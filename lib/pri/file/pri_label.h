#pragma once

// One entry of the label list of a PRI file: a user label (or the start of the
// file) with its set number, text, 48-bit time and, when a date-time set
// followed it, the calendar time that dates it.

#include "lib/model/acquisition/set_time.h"
#include "lib/pri/file/pri_sets.h"
#include "lib/pri/file/primary_file_header.h"

#include <QString>

#include <cstdint>

namespace korvex {

class TPRILabel {
public:
    TPRILabel(int ANumber, int32_t ADataSetNo, const QString& ALabelText);

    // Dates the label from a date-time set. A set whose date or time does not
    // exist (month 13, day 0, hour 24 ...) leaves PRITimeSync as it was, invalid
    // for a label that had none.
    void SetDateTimeSet(const TDateTimeSet& ADateTimeSet);
    // "%2d: %s" of number and text.
    QString LabelNumText() const;

    int Number() const { return FNumber; }
    int32_t DataSetNo() const { return FDataSetNo; }
    const QString& LabelText() const { return FLabelText; }
    const TPRITimeSync& PRITimeSync() const { return FPRITimeSync; }
    int64_t TimeMarker() const { return FTimeMarker; }
    void SetTimeMarker(int64_t Value) { FTimeMarker = Value; }

private:
    int FNumber;        // label number; 0 for the start-of-file entry
    int32_t FDataSetNo; // set number of the label set
    QString FLabelText;
    TPRITimeSync FPRITimeSync;
    int64_t FTimeMarker = 0; // the label's 48-bit time in ticks
};

} // namespace korvex
