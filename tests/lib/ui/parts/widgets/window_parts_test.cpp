#include "lib/ui/parts/info/btn_info.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "lib/ui/parts/widgets/panel_status.h"
#include "lib/ui/parts/widgets/window_parts_init.h"

#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/shell/desktop/help_service.h"
#include "platform/shell/desktop/launcher.h"
#include "platform/shell/desktop/watched_process.h"
#include "tests/support/shellfake/shell_fakes.h"
#include "tests/support/shellfake/stand_in_viewer.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace korvex {
namespace {

TEST(PanelStatus, LayoutAndTexts) {
    TPanelStatus panel;
    panel.resize(300, 10);
    EXPECT_EQ(panel.Header(), "Status:");
    EXPECT_EQ(panel.HeaderWidth(), -1);
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
    const int lineHeight = QFontMetrics(panel.StatusLabel()->font()).height();
    EXPECT_EQ(panel.StatusPanel()->height(), lineHeight + 8);
    EXPECT_EQ(panel.height(), lineHeight + 16);
    EXPECT_EQ(panel.StatusPanel()->y(), 4);
    EXPECT_EQ(panel.StatusLabel()->geometry(),
              QRect(4, 4, panel.StatusPanel()->width() - 8, lineHeight));
    // The header label is as wide as its text needs.
    const int headerWidth = panel.HeaderLabel()->sizeHint().width();
    EXPECT_EQ(panel.StatusPanel()->x(), 8 + headerWidth + 4);
    EXPECT_EQ(panel.StatusPanel()->x() + panel.StatusPanel()->width(), 300 - 4);

    panel.SetHeaderWidth(100);
    EXPECT_EQ(panel.StatusPanel()->x(), 112);
    panel.SetHeaderWidth(0); // automatic
    EXPECT_EQ(panel.HeaderWidth(), -1);
    EXPECT_EQ(panel.StatusPanel()->x(), 8 + headerWidth + 4);

    panel.SetText("Browse for PRI-file");
    EXPECT_EQ(panel.StatusLabel()->text(), "Browse for PRI-file");
    panel.SetTextColor(Qt::magenta);
    EXPECT_EQ(panel.TextColor(), QColor(Qt::magenta));
    // A font change keeps the text colour.
    QFont big = panel.font();
    big.setPixelSize(20);
    panel.setFont(big);
    EXPECT_EQ(panel.TextColor(), QColor(Qt::magenta));
    EXPECT_EQ(panel.height(), QFontMetrics(big).height() + 16);
}

TEST(GroupButton, ButtonWidthSteps) {
    const struct {
        int caption;
        int width;
    } rows[] = {{0, 90}, {85, 90}, {86, 120}, {115, 120}, {116, 150}, {400, 150}};
    for (const auto& row : rows)
        EXPECT_EQ(GroupButtonWidth(row.caption), row.width) << row.caption;
}

TEST(GroupButton, Layout) {
    TGroupButton group;
    group.setTitle("Primary Data File:");
    group.SetBtnCaption("&Browse...");
    group.resize(400, 10);
    EXPECT_EQ(group.height(), 42);
    EXPECT_TRUE(group.CanCut());
    EXPECT_EQ(group.Button()->geometry(), QRect(400 - 5 - 90, 12, 90, 25));
    EXPECT_EQ(group.LabelMaxWidth(), 400 - 5 - 90 - 4 - 8);
    EXPECT_EQ(group.Label()->x(), 8);
    group.SetBtnCaption("A much longer button caption here");
    EXPECT_EQ(group.Button()->width(), 150);
}

TEST(GroupButton, LongPathIsShortenedOrCut) {
    TGroupButton group;
    group.SetBtnCaption("&Browse...");
    group.resize(220, 42);
    const QString path = "/data/projects/2013/measurements/test.pri";
    group.SetLbCaption(path);
    EXPECT_EQ(group.LbCaption(), path);
    const QString shown = group.Label()->text();
    EXPECT_NE(shown, path);
    EXPECT_TRUE(shown.endsWith("test.pri")) << shown.toStdString();
    EXPECT_LE(QFontMetrics(group.Label()->font()).horizontalAdvance(shown), group.LabelMaxWidth());
    group.SetCanCut(false);
    const QString cut = group.Label()->text();
    EXPECT_TRUE(cut.endsWith("...")) << cut.toStdString();
    EXPECT_TRUE(path.startsWith(cut.chopped(3)));
    // A wide group shows it whole.
    group.resize(800, 42);
    group.SetCanCut(true);
    EXPECT_EQ(group.Label()->text(), path);
}

TEST(GroupButton, EnabledAndClick) {
    TGroupButton group;
    int clicks = 0;
    QObject::connect(&group, &TGroupButton::OnBtnClick, [&] { ++clicks; });
    group.Button()->click();
    EXPECT_EQ(clicks, 1);
    group.SetEnabled(false);
    EXPECT_FALSE(group.isEnabled());
    EXPECT_FALSE(group.Button()->isEnabled());
    group.SetTextColor(Qt::darkRed);
    EXPECT_EQ(group.TextColor(), QColor(Qt::darkRed));
}

TEST(BitBtnResource, StylesLoadTheirGlyphs) {
    const char* names[] = {"",
                           "bmpglBtnHelp",
                           "bmpglBtnInfo",
                           "bmpglBtnPlus",
                           "bmpglBtnMinus",
                           "bmpglBtnPrint",
                           "bmpglBtnReport",
                           "bmpglBtnCopy",
                           "bmpglBtnPaste",
                           "bmpglBtnSave",
                           "bmpglBtnOpen",
                           "bmpglBtnNotepad",
                           "bmpglBtnDelete"};
    for (int style = bbsCustom; style <= bbsDelete; ++style) {
        EXPECT_EQ(BitBtnStyleResource(style), names[style]);
        TBitBtnResource button;
        button.SetBitBtnStyle(TBitBtnStyle(style));
        EXPECT_EQ(button.icon().isNull(), style == bbsCustom) << style;
    }
    EXPECT_EQ(BitBtnStyleResource(13), "");
    TBitBtnResource button;
    EXPECT_EQ(button.height(), 25);
    button.SetResourceName("bmpglBtnSave");
    EXPECT_EQ(button.GlyphWidth(), 16);
    button.SetResourceName("");
    EXPECT_EQ(button.GlyphWidth(), 0);
}

// A Help button with a recorded help service; the boxes are answered OK.
class BtnHelp : public ::testing::Test {
protected:
    void SetUp() override { responder.SetDefaultAnswer(dialogs::mrOk); }
    TRecordingHelpService help;
    TScopedHelpService scope{help};
    dialogs::TScriptedResponder responder;
    dialogs::TScopedMessageService boxes{responder};
    TBtnHelp button;
};

TEST_F(BtnHelp, OpensItsTopicInsteadOfTheClick) {
    EXPECT_EQ(button.text(), "&Help");
    EXPECT_EQ(button.BitBtnStyle(), bbsHelp);
    int clicks = 0;
    QObject::connect(&button, &TBitBtnResource::OnClick, [&] { ++clicks; });
    button.click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(help.Calls().isEmpty());
    button.SetHelpJump("common/print/PrintSettings");
    button.click();
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(help.Calls().size(), 1);
    EXPECT_EQ(help.Calls()[0].Topic, "common/print/PrintSettings");
}

TEST_F(BtnHelp, TopicWithoutAPageIsReported) {
    button.SetHelpJump("common/print/NoSuchTopic");
    button.click();
    ASSERT_EQ(help.Calls().size(), 1);
    EXPECT_TRUE(help.Calls()[0].File.isEmpty());
    ASSERT_EQ(responder.Count(), 1);
    EXPECT_EQ(responder.Last().Type, dialogs::TMsgDlgType::mtError);
    EXPECT_EQ(responder.Last().Caption, "Error");
    EXPECT_EQ(responder.Last().Text, "Help topic \"common/print/NoSuchTopic\" not found.");
    EXPECT_EQ(responder.Last().Buttons, dialogs::TMsgDlgButtons{dialogs::TMsgDlgBtn::mbOK});
    // A topic with a page opens without a word.
    button.SetHelpJump("Pondra/Glimmon/Utilities/Zuntel/Zuntel_Overview");
    button.click();
    ASSERT_EQ(help.Calls().size(), 2);
    EXPECT_FALSE(help.Calls()[1].File.isEmpty());
    EXPECT_EQ(responder.Count(), 1);
}

// Presses a Help button for Jump, every box answered OK; the boxes shown
// until every program the press started has ended.
QList<dialogs::TScriptedResponder::TRecord> PressHelp(const QString& Jump) {
    dialogs::TScriptedResponder responder;
    responder.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService boxes{responder};
    TBtnHelp button;
    button.SetHelpJump(Jump);
    button.click();
    EXPECT_TRUE(QTest::qWaitFor([] { return WatchedProcessCount() == 0; }, 20000));
    return responder.Records();
}

// A help folder of the test's own, Root, with the page of the topic
// Common/Print/printsettings, shown by the desktop's help service.
struct TDesktopHelpPage {
    explicit TDesktopHelpPage(const QString& Root)
        : Page(test::WriteDocument(Root + "/common/print/PrintSettings.html", "<html></html>")),
          Folder(Root) {}
    QString Page;
    TScopedHelpFolder Folder;
    TDesktopHelpService Help;
    TScopedHelpService Scope{Help};
};

// Without a program for web pages the page is not "not found": the box says
// that nothing can show it and where it lies.
TEST(BtnHelpDesktop, PageWithoutAViewerIsReportedWithItsPath) {
    const QString root = test::FreshDir();
    // The desktop's opener is missing and its tools with it.
    const TDesktopHelpPage help(root);
    TDesktopLauncher launcher({[](const QUrl&, const TLateFailure&) { return false; },
                               [](const QString&, const QStringList&, const QString&,
                                  const TLateFailure&) { return false; }});
    TScopedShellLauncher launcherScope(launcher);
    QDir().mkpath(root + "/bin");
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", (root + "/bin").toLocal8Bit());
    const QList<dialogs::TScriptedResponder::TRecord> boxes =
        PressHelp("Common/Print/printsettings");
    qputenv("PATH", savedPath);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].Type, dialogs::TMsgDlgType::mtError);
    EXPECT_EQ(boxes[0].Text, "No program is available to show the help page \"" + root +
                                 "/common/print/PrintSettings.html\".\rOpen it in a web browser.");
}

// The real launcher with the desktop's opener only: the box appears exactly
// when the opener found no program for the page (its exit status 3).
TEST(BtnHelpDesktop, AnOpenerThatFoundNoProgramIsTold) {
    struct Row {
        const char* name;
        int exit;
        int boxes;
    };
    const Row rows[] = {
        {"no method available", 3, 1},
        {"a browser shows it", 0, 0},
    };
    for (const Row& row : rows) {
        const QString root = test::FreshDir() + "/" + QString::number(row.exit);
        const TDesktopHelpPage help(root);
        TDesktopLauncher launcher;
        TScopedShellLauncher launcherScope(launcher);
        const QString log = root + "/opened.txt";
        test::TScopedPath path({test::FakeXdgOpen(root + "/bin", row.exit, log)});
        const QList<dialogs::TScriptedResponder::TRecord> boxes =
            PressHelp("Common/Print/printsettings");
        EXPECT_TRUE(QFile::exists(log)) << row.name;
        ASSERT_EQ(boxes.size(), row.boxes) << row.name;
        if (row.boxes > 0) {
            EXPECT_TRUE(boxes[0].Text.startsWith(
                "No program is available to show the help page \"" + help.Page + "\"."))
                << row.name;
        }
    }
}

// The real launcher with a browser that fails at once, fails late or runs on:
// the press returns at once, the window's loop runs (a timer ticks, a key is
// taken) while the browser does, and the box comes for the two that fail,
// however late, once, and not for the one that runs on.
TEST(BtnHelpDesktop, ABrowserThatFailsIsToldHoweverLateItFails) {
    const TDesktopHelpPage help(test::FreshDir());
    const QString& page = help.Page;
    dialogs::TScriptedResponder responder;
    responder.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService boxes{responder};
    TBtnHelp button;
    button.SetHelpJump("Common/Print/printsettings");
    test::ExpectToldHoweverLate("Help", test::TViewerRole::Opener, responder,
                                [&] { button.click(); },
                                "No program is available to show the help page \"" + page +
                                    "\".\rOpen it in a web browser.",
                                {page});
}

// A window closed while its browser runs is not told when the browser fails
// (ASan would see the box's parent after it was freed).
TEST(BtnHelpDesktop, AWindowClosedWhileItsBrowserRunsIsNotToldLater) {
    const QString root = test::FreshDir();
    const TDesktopHelpPage help(root);
    TDesktopLauncher launcher;
    TScopedShellLauncher launcherScope(launcher);
    dialogs::TScriptedResponder responder;
    responder.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService boxes{responder};
    test::TStandInViewer viewer(root + "/bin", test::TViewerEnd::FailsLate);
    test::TScopedPath path({viewer.Folder()});
    auto window = std::make_unique<QWidget>();
    auto* button = new TBtnHelp(window.get());
    button->SetHelpJump("Common/Print/printsettings");
    button->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.Starts().isEmpty(); }, 20000));
    window.reset();
    viewer.Release();
    ASSERT_TRUE(QTest::qWaitFor([] { return WatchedProcessCount() == 0; }, 20000));
    EXPECT_EQ(responder.Count(), 0);
}

TEST(WindowParts, RenderTogether) {
    InstallFontSubstitutes();
    QWidget window;
    window.resize(460, 200);
    auto* layout = new QVBoxLayout(&window);
    auto* group = new TGroupButton;
    group->setTitle("Primary Data File:");
    group->SetBtnCaption("&Browse...");
    group->SetBitBtnStyle(bbsOpen);
    layout->addWidget(group);
    auto* panel = new TPanelStatus;
    layout->addWidget(panel);
    auto* row = new QHBoxLayout;
    auto* help = new TBtnHelp;
    auto* info = new TBtnInfo;
    auto* disabled = new TBitBtnResource;
    disabled->setText("&Delete");
    disabled->SetBitBtnStyle(bbsDelete);
    disabled->setEnabled(false);
    row->addWidget(help);
    row->addWidget(info);
    row->addWidget(disabled);
    layout->addLayout(row);
    window.show();
    group->SetLbCaption("/data/projects/2013/measurements/run-0042/test.pri");
    panel->SetText("Browse for PRI-file");
    panel->SetTextColor(Qt::darkMagenta);
    EXPECT_EQ(info->text(), "&About...");
    EXPECT_EQ(info->BitBtnStyle(), bbsInfo);
    const QString png = test::SaveWidgetImage(window, "window_parts");
    EXPECT_FALSE(QImage(png).isNull());
}

TEST(WindowParts, ProgramStartUpSetsDialogFontAndIcon) {
    const QFont saved = QApplication::font();
    InitProgramWindowParts();
    EXPECT_EQ(QApplication::font().family(), DialogFontName());
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), "Liberation Sans");
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(DefaultDrawingFontName(), "Tahoma");
    QApplication::setFont(saved);
}

} // namespace
} // namespace korvex
