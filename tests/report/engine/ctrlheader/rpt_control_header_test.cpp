#include "report/engine/ctrlheader/rpt_control_header.h"

#include "tests/lib/dataflow/dataflow_fixture.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(AddControlReportHeader, TitleSubtitleTreeCaptionAndComment) {
    struct Row {
        const char* Name;
        QString SubTitle;
        QString Comment;
        int Items;
        int HalfLineItem; // 1-based items with half a line below
        int HalfLineItem2;
    };
    const Row rows[] = {
        {"subtitle and comment", "Settings", "High pass", 4, 2, 4},
        {"title only", "", "", 2, 1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TRptReport report;
        std::unique_ptr<test::TStubProcessor, TControlDeleter> control(
            TDataControl::New<test::TStubProcessor>(QStringLiteral("Filter")));
        control->Comment().SetText(row.Comment);
        AddControlReportHeader(report, "Filter processor", row.SubTitle, *control);
        TRptBand& band = *report.FBndClient;
        ASSERT_EQ(band.Count(), row.Items);
        auto* title = static_cast<TRptLabel*>(band.Item(1));
        EXPECT_EQ(title->FCaption, "Filter processor");
        EXPECT_EQ(title->FFont, report.FFntSubTitle1);
        const int captionIndex = row.SubTitle.isEmpty() ? 2 : 3;
        auto* caption = static_cast<TRptLabel*>(band.Item(captionIndex));
        EXPECT_EQ(caption->FFont, report.FFntBold);
        EXPECT_EQ(caption->FCaption, control->TreeIDCaption(idvFull, true));
        for (int i = 1; i <= band.Count(); ++i) {
            const bool half = i == row.HalfLineItem || i == row.HalfLineItem2;
            EXPECT_FLOAT_EQ(static_cast<TRptLabel*>(band.Item(i))->FLinesOnBot, half ? 0.5f : 0)
                << i;
        }
        if (!row.Comment.isEmpty()) {
            auto* memo = dynamic_cast<TRptMemo*>(band.Item(4));
            ASSERT_NE(memo, nullptr);
            EXPECT_EQ(memo->FCaption, "Comment: High pass");
        }
    }
}

} // namespace
} // namespace korvex
