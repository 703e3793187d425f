// The record list: items in place, zeroed new records, copies, and the
// refusal of an index outside the list.

#include "lib/containers/record_list.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

struct TPoint {
    int X;
    int Y;
};

TEST(RecordList, HandsOutItemsInPlaceAndStartsThemZeroed) {
    TRecordList<TPoint> list;
    TPoint& first = list.AddDefault();
    EXPECT_EQ(first.X, 0);
    EXPECT_EQ(first.Y, 0);
    first.X = 7;
    list.Items(0).Y = 9;
    EXPECT_EQ(list[0].X, 7);
    EXPECT_EQ(list[0].Y, 9);
    EXPECT_EQ(list.Add({1, 2}), 1);
    EXPECT_EQ(list.Count(), 2);
}

TEST(RecordList, AnIndexOutsideTheListRaisesArgumentOutOfRange) {
    TRecordList<TPoint> list;
    list.Add({1, 1});
    for (int index : {-1, 1, 100}) {
        try {
            (void)list.Items(index);
            ADD_FAILURE() << "index " << index << " was accepted";
        } catch (const EArgumentOutOfRange& e) {
            EXPECT_STREQ(e.what(), "Argument out of range");
        }
    }
    EXPECT_THROW(list.Delete(1), EArgumentOutOfRange);
}

TEST(RecordList, AssignCopiesAndSortKeepsEqualItemsInOrder) {
    TRecordList<TPoint> source;
    source.Add({3, 0});
    source.Add({1, 1});
    source.Add({3, 2});
    TRecordList<TPoint> copy;
    copy.Add({9, 9});
    copy.Assign(source);
    source.Items(0).X = 100;
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy[0].X, 3);
    copy.Sort([](const TPoint& L, const TPoint& R) { return L.X - R.X; });
    EXPECT_EQ(copy[0].Y, 1);
    EXPECT_EQ(copy[1].Y, 0);
    EXPECT_EQ(copy[2].Y, 2);
}

} // namespace
} // namespace korvex
