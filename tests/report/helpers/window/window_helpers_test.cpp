#include "report/helpers/window/form_f1_help.h"
#include "report/helpers/window/list_view_columns.h"
#include "report/helpers/window/window_helpers.h"

#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/shell/desktop/help_service.h"
#include "tests/support/shellfake/stand_in_viewer.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvex {
namespace {

TListViewColumnsInput SevenPixelFont() {
    TListViewColumnsInput input;
    input.AverageCharWidth = 7;
    input.PixelsPerInch = 96;
    input.TextWidth = [](const QString& Text) { return int(Text.size()) * 7; };
    return input;
}

TEST(AutoSizeListViewColumns, WidthFromTheLongestCaption) {
    // f = 1.25, c = ceil(8.75) * 1.05 = 9.45, L = 10 + 2, W = round(15 * 9.45).
    TListViewColumnsInput input = SevenPixelFont();
    input.Captions = {"Name"};
    input.Rows = {{"short"}, {"0123456789"}};
    EXPECT_EQ(ListViewColumnWidths(input), QList<int>{142});
}

TEST(AutoSizeListViewColumns, ItemWithoutSubItemEndsTheScan) {
    TListViewColumnsInput input = SevenPixelFont();
    input.Captions = {"A", "B", "C"};
    // Column 2 ("C") sees only the first row: the second lacks it, the third
    // (much longer) is never reached.
    input.Rows = {{"x", "y", "zz"},
                  {"x", "y"},
                  {"x", "a very long sub-item text", "a very long sub-item text"}};
    const QList<int> widths = ListViewColumnWidths(input);
    ASSERT_EQ(widths.size(), 3);
    EXPECT_EQ(widths[2], int(std::nearbyint((3 + 3) * 9.45))); // "C00" is longest
    EXPECT_EQ(widths[1], int(std::nearbyint((25 + 3) * 9.45)));

    input.LastColumnFills = true;
    EXPECT_EQ(ListViewColumnWidths(input).back(), kColumnFillsHeader);
}

TEST(AutoSizeListViewColumns, CaptionWidthIsTheMinimum) {
    TListViewColumnsInput input = SevenPixelFont();
    input.Captions = {"Id"};
    input.TextWidth = [](const QString&) { return 400; };
    EXPECT_EQ(ListViewColumnWidths(input), QList<int>{500});
}

TEST(AutoSizeListViewColumns, AppliedToAListView) {
    QTreeWidget list;
    list.setColumnCount(2);
    list.setHeaderLabels({"Name", "Value"});
    new QTreeWidgetItem(&list, {"a rather long item caption", "1"});
    AutoSizeListViewColumns(&list, true);
    const QFontMetrics metrics(list.font());
    EXPECT_GT(list.columnWidth(0), metrics.horizontalAdvance("a rather long item caption"));
    EXPECT_TRUE(list.header()->stretchLastSection());
    AutoSizeListViewColumns(&list, false);
    EXPECT_FALSE(list.header()->stretchLastSection());
    EXPECT_GE(list.columnWidth(1), metrics.horizontalAdvance("Value00"));
}

TEST(WindowHelpers, DeviceColorCountAndResourceIcon) {
    EXPECT_EQ(GetDeviceColorCount(QImage(4, 4, QImage::Format_Mono)), 2);
    EXPECT_EQ(GetDeviceColorCount(QImage(4, 4, QImage::Format_Indexed8)), 256);
    EXPECT_EQ(GetDeviceColorCount(QImage(4, 4, QImage::Format_RGB32)), int64_t(1) << 32);
    QIcon icon;
    EXPECT_TRUE(IconFromResourceBitmap("bmpglBtnHelp", icon));
    EXPECT_FALSE(icon.isNull());
    EXPECT_FALSE(IconFromResourceBitmap("noSuchBitmap", icon));
}

TEST(SetChildControlsEnabled, WindowedOnlyKeepsLabelsAtEveryDepth) {
    QWidget panel;
    auto* label = new QLabel("Name", &panel);
    auto* edit = new QLineEdit(&panel);
    auto* inner = new QWidget(&panel);
    auto* innerLabel = new QLabel("Inner", inner);
    auto* innerButton = new QPushButton("Go", inner);

    SetChildControlsEnabled(&panel, false, true);
    EXPECT_TRUE(panel.isEnabled());
    EXPECT_TRUE(label->isEnabled());
    EXPECT_TRUE(innerLabel->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(innerButton->isEnabled());

    SetChildControlsEnabled(&panel, false, false);
    EXPECT_FALSE(label->isEnabled());
    EXPECT_FALSE(innerLabel->isEnabled());

    SetChildControlsEnabled(&panel, true, false);
    EXPECT_TRUE(label->isEnabled());
    EXPECT_TRUE(innerButton->isEnabled());
}

TEST(MenuHelpers, ItemsSeparatorsCopiesAndActions) {
    QMenu menu;
    int clicks = 0;
    QAction* item = AddPopupMenuCommand(&menu, "&Delete", QKeySequence("Del"), [&] { ++clicks; });
    QAction* separator = AddPopupMenuSeparator(&menu);
    item->setData(7);
    QAction* copy = AddMenuItemCopy(&menu, item);
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(copy->text(), "&Delete");
    EXPECT_EQ(copy->shortcut(), QKeySequence("Del"));
    EXPECT_EQ(copy->data().toInt(), 7);
    copy->trigger();
    EXPECT_EQ(clicks, 1);

    QWidget actions;
    QAction* action = AddNewAction(&actions, "Save &As && Close", "", QKeySequence(), {});
    EXPECT_EQ(action->toolTip(), "Save As & Close");
    EXPECT_EQ(actions.actions().size(), 1);
}

TEST(FormF1Help, F1OpensTheHelpKeyword) {
    TRecordingHelpService help;
    TScopedHelpService scope(help);
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService boxScope(boxes);
    TFormF1Help form;
    auto* edit = new QLineEdit(&form);
    form.show();
    QTest::keyClick(edit, Qt::Key_F1);
    EXPECT_TRUE(help.Calls().isEmpty()); // no keyword: F1 does nothing

    form.SetHelpJump("common/print/PrintSettings");
    QTest::keyClick(edit, Qt::Key_F1);
    QTest::keyClick(edit, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_EQ(help.Calls().size(), 1);
    EXPECT_EQ(help.Calls()[0].Topic, "common/print/PrintSettings");
    EXPECT_EQ(boxes.Count(), 0);

    // A keyword without a page is not passed over in silence.
    form.SetHelpJump("common/SelectOption");
    QTest::keyClick(edit, Qt::Key_F1);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Type, dialogs::TMsgDlgType::mtError);
    EXPECT_EQ(boxes.Last().Text, "Help topic \"common/SelectOption\" not found.");
}

// F1 of every dialog with a help keyword hands its page to the browser without
// waiting: one that fails, at once or late, is told once.
TEST(FormF1Help, ABrowserThatFailsIsToldHoweverLate) {
    dialogs::TScriptedResponder boxes;
    boxes.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService boxScope(boxes);
    TFormF1Help form;
    auto* edit = new QLineEdit(&form);
    form.SetHelpJump("common/print/PrintSettings");
    form.show();
    const QString page = FindHelpFile("common/print/PrintSettings");
    ASSERT_FALSE(page.isEmpty());
    test::ExpectToldHoweverLate("F1", test::TViewerRole::Opener, boxes,
                                [&] { QTest::keyClick(edit, Qt::Key_F1); },
                                "No program is available to show the help page \"" + page +
                                    "\".\rOpen it in a web browser.",
                                {page});
}

} // namespace
} // namespace korvex
