// The picture positions that windows ask for follow the order in which the tree
// pictures are added at start-up: position 0 is a spare copy of the PRI source
// picture, then PRI source, 2-D and 3-D diagram, transient, listing, location,
// cluster and filter.

#include "report/helpers/treeimages/data_control_images.h"

#include "lib/dataflow/ui/tree_pictures.h"

#include <gtest/gtest.h>

using namespace korvex;

TEST(DataControlImages, PositionsFollowTheOrderOfTheList) {
    struct TRow {
        const char* Name;
        int (*Get)();
        int Expected;
    };
    const TRow rows[] = {
        {"2-D diagram", GetDiagram2DImageIndex, 2}, {"3-D diagram", GetDiagram3DImageIndex, 3},
        {"listing", GetListingImageIndex, 5},       {"location", GetLocationImageIndex, 6},
        {"cluster", GetClusterImageIndex, 7},       {"filter", GetFilterImageIndex, 8},
    };
    const QList<QIcon>& images = GetDataControlImages();
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const int index = row.Get();
        EXPECT_EQ(index, row.Expected);
        ASSERT_LT(index, images.size());
        EXPECT_FALSE(images[index].isNull());
        EXPECT_EQ(images[index].pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
                  DrawTreePicture(index).convertToFormat(QImage::Format_ARGB32));
    }
}
