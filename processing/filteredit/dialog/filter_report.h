#pragma once

// The settings report of a filter processor: the common control header, then
// the filter's passes and conditions in words.

#include <QString>

namespace korvex {

class TFilterProcessor;
class TRptReport;

// The header ("Filter Processor - Settings Report" and Subtitle), the label
// "AE data passes filter..." and CreateReportSettings.
void CreateReportFilter(const TFilterProcessor& Processor, TRptReport& Report,
                        const QString& Subtitle);
// One label per pass ("     if all these conditions are true:") and one per
// condition ("          A [dB] >= 40 and").
void CreateReportSettings(const TFilterProcessor& Processor, TRptReport& Report);

} // namespace korvex
