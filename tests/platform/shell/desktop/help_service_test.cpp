#include "platform/shell/desktop/help_service.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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
    EXPECT_TRUE(ShowHelpTopic("common/print/printsettings"));
    EXPECT_FALSE(ShowHelpTopic("nothing"));
    ASSERT_EQ(recorder.Calls().size(), 2);
    EXPECT_EQ(recorder.Calls()[0].File, FRoot + "/Common/Print/PrintSettings.html");
    EXPECT_EQ(recorder.Calls()[1].Topic, "nothing");
    EXPECT_EQ(recorder.Calls()[1].File, "");
}

TEST(HelpFolder, DefaultsToTheSuiteResources) {
    SetHelpFolder(QString());
    EXPECT_TRUE(QFile::exists(HelpFolder() + "/index.html")) << HelpFolder().toStdString();
}

} // namespace
} // namespace korvex
