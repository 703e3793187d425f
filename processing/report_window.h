#pragma once

// The way from the processors' dialogs to the report window: the window library
// sets the function that shows a report, the dialogs call ShowReportWindow. Until
// one is set, nothing is shown.

#include <QString>

#include <functional>

namespace korvex {

class TRptReport;

// Shows Report with the caption ATitle; OnCreateReport fills it (again for every
// output the window makes). True when the window closed with its Close button.
using TReportWindowFunc =
    std::function<bool(const QString& ATitle, TRptReport* Report,
                       const std::function<void(TRptReport*)>& OnCreateReport)>;

// nullptr removes the function.
void SetReportWindow(TReportWindowFunc AFunc);
// False, showing nothing, while no function is set.
bool ShowReportWindow(const QString& ATitle, TRptReport* Report,
                      const std::function<void(TRptReport*)>& OnCreateReport);

} // namespace korvex
