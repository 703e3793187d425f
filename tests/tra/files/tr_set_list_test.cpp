// The consistency check of the set list: the first problem is shown in an
// error box and ends the check.

#include "platform/dialogs/messages/scripted_responder.h"
#include "tra/files/tr_set_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvex {
namespace {

TEST(TRSetList, VerifyReportsTheFirstProblemInAnErrorBox) {
    struct TRow {
        const char* Name;
        std::vector<TTRSetEntry> Entries;
        const char* Box; // nullptr: passes
    };
    const TRow rows[] = {
        {"all well", {{5, 1, 2, true}, {3, 2, 1, true}}, nullptr},
        {"index 0", {{3, 1, 1, false}, {0, 1, 2, false}}, "Invalid TR-Index detected."},
        {"index twice",
         {{3, 1, 1, false}, {3, 2, 2, false}},
         "Double TR-Index assignment detected: TR-Index: 3"},
        {"class 0", {{3, 0, 1, false}}, "Class number out of range: 0"},
        {"class above", {{3, 1, 1, false}, {4, 3, 2, false}}, "Class number out of range: 3"},
        {"far-apart indices", {{2147483647, 1, 1, false}, {1, 1, 2, false}}, nullptr},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        dialogs::TScriptedResponder boxes;
        boxes.SetDefaultAnswer(dialogs::mrOk);
        dialogs::TScopedMessageService service(boxes);
        TTRSetList list;
        list.SetClassCount(2);
        for (const TTRSetEntry& entry : row.Entries)
            list.Add(entry);
        EXPECT_EQ(list.Verify(), row.Box == nullptr);
        if (row.Box) {
            ASSERT_EQ(boxes.Count(), 1);
            EXPECT_EQ(boxes.Last().Type, dialogs::TMsgDlgType::mtError);
            EXPECT_EQ(boxes.Last().Text, QString::fromLatin1(row.Box));
        } else {
            EXPECT_EQ(boxes.Count(), 0);
            for (int i = 1; i < list.Count(); ++i)
                EXPECT_LT(list[i - 1].TRIndex, list[i].TRIndex);
        }
    }
}

TEST(TRSetList, ClearOKFlagClearsEveryEntry) {
    TTRSetList list;
    list.Add({1, 1, 1, true});
    list.Add({2, 1, 2, true});
    list.ClearOKFlag();
    EXPECT_FALSE(list[0].OK);
    EXPECT_FALSE(list[1].OK);
    EXPECT_EQ(list.ClassCount(), 0);
}

} // namespace
} // namespace korvex
