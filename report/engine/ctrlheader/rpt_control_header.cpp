#include "report/engine/ctrlheader/rpt_control_header.h"

#include "lib/dataflow/tree/data_control.h"
#include "lib/text/blocks/huge_comment.h"

namespace korvex {

void AddControlReportHeader(TRptReport& AReport, const QString& ATitle, const QString& ASubTitle,
                            const TDataControl& AControl) {
    TRptLabel* last = AReport.AddLabel();
    last->FCaption = ATitle;
    last->FFont = AReport.FFntSubTitle1;
    if (!ASubTitle.isEmpty()) {
        last = AReport.AddLabel();
        last->FCaption = ASubTitle;
    }
    last->FLinesOnBot = 0.5f;
    TRptLabel* caption = AReport.AddLabel();
    caption->FFont = AReport.FFntBold;
    caption->FAlignment = taLeftJustify;
    caption->FCaption = AControl.TreeIDCaption(idvFull, true);
    const QString comment = AControl.Comment().Text();
    if (!comment.isEmpty()) {
        TRptMemo* memo = AReport.AddMemo();
        memo->FAlignment = taLeftJustify;
        memo->FCaption = QStringLiteral("Comment: ") + comment;
        memo->FLinesOnBot = 0.5f;
    } else {
        caption->FLinesOnBot = 0.5f;
    }
}

} // namespace korvex
