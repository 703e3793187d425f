#include "processing/report_window.h"

namespace korvex {

namespace {

TReportWindowFunc& ReportWindow() {
    static TReportWindowFunc func;
    return func;
}

} // namespace

void SetReportWindow(TReportWindowFunc AFunc) {
    ReportWindow() = std::move(AFunc);
}

bool ShowReportWindow(const QString& ATitle, TRptReport* Report,
                      const std::function<void(TRptReport*)>& OnCreateReport) {
    const TReportWindowFunc& func = ReportWindow();
    return func ? func(ATitle, Report, OnCreateReport) : false;
}

} // namespace korvex
