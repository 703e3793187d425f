#pragma once

// The standard beginning of a data control's settings report: title, optional
// subtitle, the control's tree caption and its comment.

#include "report/engine/core/rpt_report.h"

namespace korvex {

class TDataControl;

void AddControlReportHeader(TRptReport& AReport, const QString& ATitle, const QString& ASubTitle,
                            const TDataControl& AControl);

} // namespace korvex
