#include "report/tree/split_path.h"
#include "report/tree/tool_bar.h"
#include "report/tree/tree_view_special.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace korvex {
namespace {

TEST(SplitPathToList, Table) {
    const struct {
        const char* name;
        const char* path;
        QStringList parts;
    } rows[] = {
        {"blanks around inner parts", "a / b /c", {"a", "b", "c"}},
        {"last part keeps its blanks", "a/ b ", {"a", " b "}},
        {"empty", "", {}},
        {"empty pieces dropped", "/a//b/", {"a", "b"}},
        {"no delimiter", " a ", {" a "}},
    };
    for (const auto& row : rows) {
        QStringList list;
        SplitPathToList('/', row.path, list);
        EXPECT_EQ(list, row.parts) << row.name;
    }
}

// Filters
//   Group   (data 1)
//     Hits  (data 2)
//   Other
class TTreeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FGroup = new QTreeWidgetItem(&FTree, {"Group"});
        FHits = new QTreeWidgetItem(FGroup, {"Hits"});
        FOther = new QTreeWidgetItem(&FTree, {"Other"});
        TTreeViewSpecial::SetNodeData(FGroup, &FData[0]);
        TTreeViewSpecial::SetNodeData(FHits, &FData[1]);
    }
    TTreeViewSpecial FTree;
    QTreeWidgetItem* FGroup;
    QTreeWidgetItem* FHits;
    QTreeWidgetItem* FOther;
    int FData[3] = {};
};

TEST_F(TTreeFixture, FindNodeTable) {
    const struct {
        const char* name;
        QTreeWidgetItem* parent;
        QString caption;
        QTreeWidgetItem* found;
    } rows[] = {
        {"top level", nullptr, "Other", FOther},
        {"case of A to Z ignored", nullptr, "gROUP", FGroup},
        {"child", FGroup, "HITS", FHits},
        {"child not at the top level", nullptr, "Hits", nullptr},
        {"other letters keep their case", nullptr, QString::fromUtf8("Äther"), nullptr},
        {"missing", FGroup, "None", nullptr},
    };
    new QTreeWidgetItem(&FTree, {QString::fromUtf8("äther")});
    for (const auto& row : rows)
        EXPECT_EQ(FTree.FindNode(row.parent, row.caption), row.found) << row.name;
}

TEST_F(TTreeFixture, PathsDataAndRoots) {
    EXPECT_EQ(FTree.FindNodeByPath(nullptr, '/', "group / hits"), nullptr);
    EXPECT_EQ(FTree.FindNodeByPath(nullptr, '/', " group /hits"), FHits);
    EXPECT_EQ(FTree.FindNodeByPath(nullptr, '/', "Group/ Hits "), nullptr);
    EXPECT_EQ(FTree.FindNodeByPath(nullptr, '/', ""), nullptr);
    EXPECT_EQ(FTree.FindNodeByPath(FGroup, '/', "Hits"), FHits);
    EXPECT_EQ(FTree.GetNodePath('/', FHits), "Group/Hits");
    EXPECT_EQ(FTree.GetNodePath('/', nullptr), "");
    EXPECT_EQ(TTreeViewSpecial::GetRootNode(FHits), FGroup);
    EXPECT_EQ(TTreeViewSpecial::GetRootNode(FOther), FOther);
    EXPECT_EQ(TTreeViewSpecial::GetRootNode(nullptr), nullptr);
    EXPECT_EQ(FTree.FindNodeByData(&FData[1]), FHits);
    EXPECT_EQ(FTree.FindNodeByData(&FData[2]), nullptr);
    EXPECT_EQ(FTree.FindNodeByData(nullptr), nullptr);
    FTree.SetSelectedData(&FData[1]);
    EXPECT_EQ(FTree.currentItem(), FHits);
    EXPECT_EQ(FTree.SelectedData(), &FData[1]);
    EXPECT_EQ(FTree.Count(), 3);
}

TEST_F(TTreeFixture, DoubleClickOnAFolderNode) {
    FTree.resize(200, 200);
    FTree.show();
    QSignalSpy activated(&FTree, &TTreeViewSpecial::DblClick);
    const QPoint group = FTree.visualItemRect(FGroup).center();
    // Qt's double click ends on the second press; the release follows as a mouse sends it.
    QTest::mouseDClick(FTree.viewport(), Qt::LeftButton, {}, group);
    QTest::mouseRelease(FTree.viewport(), Qt::LeftButton, {}, group);
    EXPECT_TRUE(FGroup->isExpanded());
    EXPECT_EQ(activated.count(), 0);

    FTree.SetWantDblClick(true);
    QTest::mouseDClick(FTree.viewport(), Qt::LeftButton, {}, group);
    QTest::mouseRelease(FTree.viewport(), Qt::LeftButton, {}, group);
    EXPECT_TRUE(FGroup->isExpanded());
    EXPECT_EQ(activated.count(), 1);
}

TEST_F(TTreeFixture, EnterAndSpaceActivateALeaf) {
    FTree.show();
    QSignalSpy activated(&FTree, &TTreeViewSpecial::DblClick);
    FTree.setCurrentItem(FOther);
    QTest::keyClick(&FTree, Qt::Key_Return);
    QTest::keyClick(&FTree, Qt::Key_Space);
    EXPECT_EQ(activated.count(), 2);
    EXPECT_EQ(FTree.currentItem(), FOther);
}

TEST(TreeViewSpecial, DragToTheFirstRowScrollsUpUntilTheTop) {
    TTreeViewSpecial tree;
    for (int i = 0; i < 40; ++i)
        new QTreeWidgetItem(&tree, {QString::number(i)});
    tree.resize(120, 120);
    tree.show();
    tree.scrollToItem(tree.topLevelItem(3), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(tree.itemAt(0, 0), tree.topLevelItem(3));

    // The owner of the tree takes drops.
    tree.viewport()->setAcceptDrops(true);
    QMimeData mime;
    mime.setText("node");
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(tree.viewport(), &enter);
    tree.CheckDragScroll(5, 2);
    EXPECT_EQ(tree.TimerOp(), -1);
    EXPECT_TRUE(tree.ScrollTimerActive());
    for (int tick = 0; tick < 5; ++tick)
        tree.DragScrollTick();
    EXPECT_EQ(tree.itemAt(0, 0), tree.topLevelItem(0));

    // Over the last fully visible row the direction turns down.
    const QRect lastRow = tree.visualItemRect(tree.topLevelItem(2));
    tree.CheckDragScroll(5, tree.viewport()->height() - 1);
    EXPECT_EQ(tree.TimerOp(), 1);
    tree.CheckDragScroll(5, lastRow.center().y());
    EXPECT_EQ(tree.TimerOp(), 0);
    EXPECT_FALSE(tree.ScrollTimerActive());

    // Leaving the tree: the owner's point lies outside every row.
    tree.CheckDragScroll(5, 2);
    EXPECT_TRUE(tree.ScrollTimerActive());
    tree.CheckDragScroll(5, -10);
    EXPECT_FALSE(tree.ScrollTimerActive());
    // The owner ends the scrolling on drop.
    tree.CheckDragScroll(5, 2);
    tree.DisableScrollTimer();
    EXPECT_FALSE(tree.ScrollTimerActive());
    EXPECT_EQ(tree.TimerOp(), 0);
}

TEST(ToolBar, WholeDropDownAndButtonsByAction) {
    TToolBar bar;
    QAction action("Add");
    int runs = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++runs; });
    TToolButton* button = bar.AddBtnByAction(&action);
    TToolButton* separator = bar.AddBtnByAction(nullptr);
    EXPECT_EQ(button->defaultAction(), &action);
    EXPECT_EQ(separator->width(), 4);
    EXPECT_FALSE(separator->isEnabled());

    QMenu menu;
    button->setMenu(&menu);
    EXPECT_FALSE(button->WholeDropDown());
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    button->SetWholeDropDown(true);
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace korvex
