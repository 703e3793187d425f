#include "platform/shell/desktop/help_service.h"

#include "platform/shell/desktop/launcher.h"
#include "platform/shell/desktop/watched_process.h"
#include "tests/support/shellfake/shell_fakes.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace korvex {
namespace {

class HelpService : public ::testing::Test {
protected:
    void SetUp() override {
        FRoot = test::FreshDir();
        QDir().mkpath(FRoot + "/Common/Print");
        Touch(FRoot + "/Common/Print/PrintSettings.html");
        Touch(FRoot + "/index.html");
        SetHelpFolder(FRoot);
    }
    void TearDown() override { SetHelpFolder(QString()); }
    static void Touch(const QString& path) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("<html></html>");
    }
    QString FRoot;
};

TEST_F(HelpService, TopicsMatchWithoutRegardToCase) {
    const struct {
        const char* topic;
        const char* file; // relative to the folder; "" = none
    } rows[] = {
        {"common/print/PrintSettings", "/Common/Print/PrintSettings.html"},
        {"COMMON\\PRINT\\printsettings", "/Common/Print/PrintSettings.html"},
        {"Index", "/index.html"},
        {"common/print/Missing", ""},
        {"common/../index", ""},
        {"/index", ""},
        {"", ""},
    };
    for (const auto& row : rows) {
        const QString expected = *row.file ? FRoot + row.file : QString();
        EXPECT_EQ(FindHelpFile(row.topic), expected) << row.topic;
    }
}

TEST_F(HelpService, RecordingServiceRecordsCalls) {
    TRecordingHelpService recorder;
    TScopedHelpService scope(recorder);
    EXPECT_EQ(ShowHelpTopic("common/print/printsettings"), THelpResult::Shown);
    EXPECT_EQ(ShowHelpTopic("nothing"), THelpResult::NoPage);
    ASSERT_EQ(recorder.Calls().size(), 2);
    EXPECT_EQ(recorder.Calls()[0].File, FRoot + "/Common/Print/PrintSettings.html");
    EXPECT_EQ(recorder.Calls()[1].Topic, "nothing");
    EXPECT_EQ(recorder.Calls()[1].File, "");
}

// The page goes to the desktop as a document; a missing page and a page that
// no program can show are told apart, the second also when the desktop says
// so only after the page was handed on.
TEST_F(HelpService, DesktopServiceTellsAMissingViewerFromAMissingPage) {
    const QString page = FRoot + "/Common/Print/PrintSettings.html";
    const QString withBrowser =
        test::FakeXdgMime(FRoot + "/with-browser", {{"text/html", "browser.desktop"}});
    const QString withoutBrowser = test::FakeXdgMime(FRoot + "/without-browser", {});
    const struct {
        const char* name;
        QString path;
        bool openerAnswers;
        const char* topic;
        THelpResult result;
        bool handedOver;
    } rows[] = {
        {"a program shows web pages", withBrowser, true, "common/print/printsettings",
         THelpResult::Shown, true},
        {"no program shows web pages", withoutBrowser, true, "common/print/printsettings",
         THelpResult::NoViewer, false},
        // Without the desktop's tools the opener is asked, and it is missing too.
        {"no tools and no opener", FRoot + "/empty", false, "common/print/printsettings",
         THelpResult::NoViewer, true},
        {"no page", withBrowser, true, "common/print/Missing", THelpResult::NoPage, false},
    };
    for (const auto& row : rows) {
        test::TRecordedDesktop desktop;
        desktop.OpenAnswer = row.openerAnswers;
        TDesktopLauncher launcher(desktop.Hooks());
        TScopedShellLauncher scope(launcher);
        test::TScopedPath path({row.path});
        auto late = std::make_shared<bool>(false);
        THelpResult result = TDesktopHelpService().ShowTopic(
            row.topic, TLateFailure(nullptr, [late](int) { *late = true; }));
        EXPECT_TRUE(QTest::qWaitFor([] { return WatchedProcessCount() == 0; }, 20000));
        if (result == THelpResult::Shown && *late)
            result = THelpResult::NoViewer;
        EXPECT_EQ(result, row.result) << row.name;
        EXPECT_EQ(desktop.Opened,
                  row.handedOver ? QList<QUrl>{QUrl::fromLocalFile(page)} : QList<QUrl>{})
            << row.name;
        EXPECT_TRUE(desktop.Started.isEmpty()) << row.name;
    }
}

TEST(HelpFolder, DefaultsToTheSuiteResources) {
    SetHelpFolder(QString());
    EXPECT_TRUE(QFile::exists(HelpFolder() + "/index.html")) << HelpFolder().toStdString();
}

// The index lists every page of the help, and every link of it leads to one.
TEST(HelpFolder, IndexLinksEveryPage) {
    SetHelpFolder(QString());
    const QDir help(HelpFolder());
    QFile index(help.filePath("index.html"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(index.readAll());
    QStringList linked;
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    for (auto it = href.globalMatch(text); it.hasNext();)
        linked << it.next().captured(1);
    for (const QString& link : linked)
        EXPECT_TRUE(QFileInfo(help.filePath(link)).isFile()) << link.toStdString();
    QDirIterator pages(help.path(), {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (pages.hasNext()) {
        const QString page = help.relativeFilePath(pages.next());
        if (page == "index.html")
            continue;
        ++count;
        EXPECT_TRUE(linked.contains(page)) << page.toStdString();
    }
    EXPECT_EQ(count, 15);
}

} // namespace
} // namespace korvex
