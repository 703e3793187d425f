#include "lib/ui/parts/info/fm_info2.h"

#include "lib/ui/parts/version/version_info.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/shell/desktop/launcher.h"
#include "tests/support/shellfake/shell_fakes.h"
#include "tests/support/shellfake/stand_in_viewer.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace korvex {
namespace {

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override {
        FSaved = BuildInfo();
        TBuildInfo info;
        info.Date = {2010, 2, 1};
        info.Build = 3;
        SetBuildInfo(info);
    }
    void TearDown() override { SetBuildInfo(FSaved); }
    TBuildInfo FSaved;
};

TEST(ProgramInfoAppName, BracketedSuffixIsDropped) {
    const struct {
        const char* title;
        const char* name;
    } rows[] = {{"Wardex [Beta 2]", "Wardex"},
                {"Wardex   [x] more", "Wardex"},
                {"Wardex ] odd [", "Wardex ] odd ["},
                {"Wardex [open", "Wardex [open"},
                {"Quorrel", "Quorrel"}};
    for (const auto& row : rows)
        EXPECT_EQ(ProgramInfoAppName(row.title), row.name) << row.title;
}

TEST_F(AboutBox, SupportMailTexts) {
    EXPECT_EQ(SupportMailSubject("Wardex", 0xABCD), "Wardex R2010.0201.3, Thread: 0000ABCD");
    const QString body = SupportMailBody("Wardex");
    EXPECT_TRUE(body.startsWith("Product: Wardex R2010.0201.3\r\nOperating System: "));
    EXPECT_TRUE(body.contains("\r\nMemory: "));
    EXPECT_TRUE(body.endsWith("% in use.\r\n\r\n<Replace this text with your comment.>"));
}

TEST_F(AboutBox, BuiltOffscreen) {
    TfmInfo2 box;
    box.SetAppName(ProgramInfoAppName("Wardex [internal]"));
    EXPECT_EQ(box.windowTitle(), "Program Information");
    EXPECT_EQ(box.width(), 500);
    EXPECT_EQ(box.minimumWidth(), 440);
    EXPECT_EQ(box.minimumHeight(), box.height() - 50);
    EXPECT_EQ(box.AppName(), "Wardex");
    EXPECT_EQ(box.ReleaseLabel()->text(), "Release: R2010.0201.3");
    EXPECT_EQ(box.CloseButton()->text(), "C&lose");
    EXPECT_EQ(box.CloseButton()->size(), QSize(120, 25));
    EXPECT_TRUE(box.CloseButton()->isDefault());
    EXPECT_TRUE(box.InfoMemo()->isReadOnly());
    EXPECT_TRUE(box.InfoMemo()->toPlainText().startsWith("OS: "));
    EXPECT_TRUE(box.InfoMemo()->toPlainText().contains("CPU-Cores detected: "));
    QGroupBox* info = nullptr;
    for (QGroupBox* g : box.findChildren<QGroupBox*>())
        if (g->title() == "Additional Information:")
            info = g;
    ASSERT_NE(info, nullptr);
    EXPECT_GE(info->height(), 120);
    box.show();
    const QString png = test::SaveWidgetImage(box, "about_box");
    EXPECT_EQ(QImage(png).width(), 500);
}

TEST_F(AboutBox, ApplicationGroupAndNoticeAreTheirOwnParts) {
    TfmInfo2 box;
    box.SetAppName("Zuntel");
    box.show();
    TGrpApplication* app = box.GrpApp();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->parentWidget(), &box);
    EXPECT_EQ(app->title(), "Application:");
    EXPECT_EQ(app->AppName(), "Zuntel");
    EXPECT_EQ(app->height(), 74);
    EXPECT_EQ(app->LbTitle()->font().pixelSize(), 27);
    EXPECT_EQ(app->LbRelease()->text(), "Release: R2010.0201.3");
    EXPECT_EQ(app->LbRelease()->geometry(), QRect(4, 44, app->width() - 8, 27));
    TPnCopyright* notice = box.PnCopyright();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), SupportContact().RightsNotice);
    EXPECT_EQ(notice->geometry(), QRect(0, box.height() - 41 - 21, box.width(), 21));
    EXPECT_EQ(notice->palette().color(QPalette::Window), QColor(0, 51, 102));

    // A group of its own shows the release constants in force.
    TBuildInfo info = BuildInfo();
    info.Date = {2026, 12, 16};
    info.Build = 7;
    SetBuildInfo(info);
    TGrpApplication group;
    group.SetAppName("Listrum");
    EXPECT_EQ(group.AppName(), "Listrum");
    EXPECT_EQ(group.LbRelease()->text(), "Release: R2026.1216.7");
}

TEST_F(AboutBox, ContinueCaptionAndEscape) {
    TfmInfo2 box;
    box.SetCloseCaption("Con&tinue");
    EXPECT_EQ(box.CloseButton()->text(), "Con&tinue");
    box.reject();
    EXPECT_EQ(box.result(), dialogs::mrOk);
}

TEST_F(AboutBox, FreewareRelease) {
    TBuildInfo info = BuildInfo();
    info.Freeware = true;
    SetBuildInfo(info);
    TfmInfo2 box;
    EXPECT_EQ(box.ReleaseLabel()->text(), "Release: Freeware R2010.0201.3");
}

TEST_F(AboutBox, ShowProgramInfoIsModalWithTheTrimmedTitle) {
    QString title;
    QString close;
    QTimer::singleShot(0, [&] {
        auto* box = dynamic_cast<TfmInfo2*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->AppName();
        close = box->CloseButton()->text();
        box->CloseButton()->click();
    });
    ShowProgramInfo("Sortex [test build]", true);
    EXPECT_EQ(title, "Sortex");
    EXPECT_EQ(close, "Con&tinue");
}

TEST_F(AboutBox, LinksGoToTheDesktop) {
    TRecordingLauncher launcher;
    TScopedShellLauncher scope(launcher);
    TfmInfo2 box;
    box.SetAppName("Wardex");
    box.show();
    QTest::mouseClick(box.EmailLink(), Qt::LeftButton);
    QTest::mouseClick(box.WebLink(), Qt::LeftButton);
    ASSERT_EQ(launcher.Requests().size(), 2);
    const QString mail = launcher.Requests()[0].FileName;
    EXPECT_TRUE(mail.startsWith("mailto:" + SupportContact().Email +
                                "?subject=Wardex%20R2010.0201.3%2C%20Thread%3A%20"))
        << mail.toStdString();
    EXPECT_TRUE(
        mail.contains("&body=Product%3A%20Wardex%20R2010.0201.3%0D%0AOperating%20System%3A%20"));
    EXPECT_EQ(launcher.Requests()[0].ShowCommand, SW_HIDE);
    EXPECT_EQ(launcher.Requests()[1].FileName, "http://" + SupportContact().Web);
    EXPECT_EQ(launcher.Requests()[1].ShowCommand, SW_HIDE);
}

// The links go to the desktop's opener without waiting for it; one that no
// program takes, at once or late, is told once in a box over the About box.
TEST_F(AboutBox, ALinkThatNoProgramTakesIsToldHoweverLate) {
    struct Row {
        const char* name;
        QLabel* (TfmInfo2::*link)() const;
        QString shown; // the link as the box names it
    };
    const Row rows[] = {
        {"web", &TfmInfo2::WebLink, "http://" + SupportContact().Web},
        {"mail", &TfmInfo2::EmailLink, "mailto:" + SupportContact().Email},
    };
    for (const Row& row : rows) {
        for (const test::TViewerEnd end : {test::TViewerEnd::FailsAtOnce,
                                           test::TViewerEnd::FailsLate, test::TViewerEnd::Never}) {
            const std::string name = std::string(row.name) + ", " + test::ViewerEndName(end);
            TDesktopLauncher launcher;
            TScopedShellLauncher launcherScope(launcher);
            dialogs::TScriptedResponder responder;
            responder.SetDefaultAnswer(dialogs::mrOk);
            dialogs::TScopedMessageService boxes{responder};
            test::TStandInViewer viewer(
                test::FreshDir() + "/" + row.name + QString::number(int(end)), end);
            test::TScopedPath path({viewer.Folder()});
            TfmInfo2 box;
            box.SetAppName("Wardex");
            box.show();
            const test::TViewerRun run = test::PlayViewer(
                viewer, [&] { QTest::mouseClick((box.*row.link)(), Qt::LeftButton); }, responder);
            EXPECT_TRUE(run.ReturnedBeforeBox) << name;
            ASSERT_TRUE(run.Started) << name;
            EXPECT_TRUE(viewer.Starts().front().front().startsWith(row.shown)) << name;
            if (end != test::TViewerEnd::FailsAtOnce) {
                EXPECT_TRUE(run.InputTaken) << name;
            }
            ASSERT_EQ(run.Boxes, end == test::TViewerEnd::Never ? 0 : 1) << name;
            if (run.Boxes == 1) {
                EXPECT_EQ(responder.Last().Text,
                          "No program is available to open the link \"" + row.shown + "\".")
                    << name;
            }
        }
    }
}

} // namespace
} // namespace korvex
