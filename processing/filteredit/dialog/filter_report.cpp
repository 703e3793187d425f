#include "processing/filteredit/dialog/filter_report.h"

#include "processing/core/filter_processor.h"

#include "report/engine/core/rpt_items.h"
#include "report/engine/core/rpt_report.h"
#include "report/engine/ctrlheader/rpt_control_header.h"

namespace korvex {

namespace {

void AddLeftLabel(TRptReport& AReport, const QString& AText) {
    TRptLabel* label = AReport.AddLabel();
    label->FAlignment = taLeftJustify;
    label->FCaption = AText;
}

} // namespace

void CreateReportFilter(const TFilterProcessor& Processor, TRptReport& Report,
                        const QString& Subtitle) {
    AddControlReportHeader(Report, QStringLiteral("Filter Processor - Settings Report"), Subtitle,
                           Processor);
    AddLeftLabel(Report, QStringLiteral("AE data passes filter..."));
    CreateReportSettings(Processor, Report);
}

void CreateReportSettings(const TFilterProcessor& Processor, TRptReport& Report) {
    const TFilter& filter = Processor.Filter();
    for (int p = 1; p <= filter.Count(); ++p) {
        const TFilterPass* pass = filter.GetPass(p);
        AddLeftLabel(Report, QString(5, QLatin1Char(' ')) +
                                 (p == 1 ? QStringLiteral("if ") : QStringLiteral("or ")) +
                                 PassSummary(*pass));
        for (int c = 1; c <= pass->Count(); ++c) {
            QString text;
            pass->GetCondition(c)->GetString(true, true, true, text);
            if (c < pass->Count())
                text += QStringLiteral(" and");
            AddLeftLabel(Report, QString(10, QLatin1Char(' ')) + text);
        }
    }
}

} // namespace korvex
