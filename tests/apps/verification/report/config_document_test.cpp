#include "apps/verification/report/config_document.h"
#include "tests/support/shellfake/shell_fakes.h"
#include "tests/support/test_env.h"
#include "tests/support/verifyconfig/config_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

namespace korvex {
namespace {

using test::TConfigFixture;

struct TReadResult {
    TVerificationConfig Config;
    QString Error; // empty when the document was accepted
    QStringList Status;
};

TReadResult Read(const TConfigFixture& AFixture, bool ASystem) {
    const QString path = test::FreshDir() + "/config.docx";
    EXPECT_TRUE(test::WriteConfigDocument(path, AFixture));
    TReadResult r;
    try {
        ReadConfiguration(r.Config, path, ASystem, [&](const QString& s) { r.Status << s; });
    } catch (const EConfigurationError& e) {
        r.Error = QString::fromUtf8(e.what());
    }
    return r;
}

QStringList Model(const QString& ARad, const QString& APax, const QString& ARefId,
                  const QString& ARefCh) {
    return {QStringLiteral("KX-7"), QStringLiteral("SY-100"), ARad, APax, ARefId, ARefCh};
}

struct TCase {
    const char* Name;
    bool System;
    std::function<void(TConfigFixture&)> Change;
    const char* Error; // "" when accepted
};

const TCase Cases[] = {
    {"Accepted", false, [](TConfigFixture&) {}, ""},
    {"AcceptedForSystem", true, [](TConfigFixture&) {}, ""},
    {"VersionWithTwoDecimals", false, [](TConfigFixture& f) { f.SetField("Q5Ver", "3.10"); },
     "Version \"3.1\" expected, \"3.10\" found"},
    {"NoVersionField", false, [](TConfigFixture& f) { f.RemoveField("Q5Ver"); },
     "Version field not found."},
    {"NoTables", false, [](TConfigFixture& f) { f.Tables = 0; }, "table \"Model\" not found."},
    {"ModelTableOfSevenColumns", false, [](TConfigFixture& f) { f.ModelColumns = 7; },
     "Wrong column count(expected 6) in table \"Model\"."},
    {"MasterAddressNotANumber", false,
     [](TConfigFixture& f) { f.ModelRows = {Model("x", "4", "PB-0001", "1")}; },
     "Invalid Master Rad Address"},
    {"SystemNeedsNoMasterAddress", true,
     [](TConfigFixture& f) { f.ModelRows = {Model("x", "4", "PB-0001", "1")}; }, ""},
    {"SecondRackAtTheMastersAddress", false,
     [](TConfigFixture& f) { f.ModelRows << Model(" 0 ", "4", "", ""); }, "Invalid Rad Addr (0)"},
    {"SecondRackWithoutAddress", false,
     [](TConfigFixture& f) { f.ModelRows << Model("", "4", "", ""); }, ""},
    {"TwoReferenceChannels", false,
     [](TConfigFixture& f) { f.ModelRows << Model("1", "4", "PB-0002", "2"); },
     "Ref PelkP multiple declaration"},
    {"TwoReferenceChannelsForSystem", true,
     [](TConfigFixture& f) { f.ModelRows << Model("1", "4", "PB-0002", "2"); },
     "Ref PelkP multiple declaration"},
    {"PaxCountNotANumber", false,
     [](TConfigFixture& f) { f.ModelRows = {Model("0", "four", "PB-0001", "1")}; },
     "Invalid PAX Count (four) specified."},
    {"SystemWithoutReferenceChannel", true,
     [](TConfigFixture& f) { f.ModelRows = {Model("0", "4", "PB-0001", "")}; },
     "No valid Ref PelkP declared"},
    {"ChannelWithoutReferenceChannel", false,
     [](TConfigFixture& f) { f.ModelRows = {Model("0", "4", "", "")}; }, ""},
    {"SystemWithoutReferenceBoard", true,
     [](TConfigFixture& f) { f.ModelRows = {Model("0", "4", "", "1")}; },
     "Ref PelkP Id not declared"},
    {"NoChannelTable", false, [](TConfigFixture& f) { f.Tables = 1; }, "Channel table not found"},
    {"ChannelTableOfTenColumns", false, [](TConfigFixture& f) { f.ChannelColumns = 10; },
     "Wrong column count(expected 11) in Channel table"},
    {"ChannelTableOfTwelveColumns", false, [](TConfigFixture& f) { f.ChannelColumns = 12; }, ""},
    {"RowWithMissingCells", false,
     [](TConfigFixture& f) {
         f.PadChannelRows = false;
         f.ChannelRows << QStringList{"2", "PB-0002", "3", "R7", "Y", "S9"};
     },
     "Error reading data in row 4 column 7"},
    {"NoConfiguredChannel", false,
     [](TConfigFixture& f) {
         f.ChannelRows = {
             TConfigFixture::ChannelRow("0", "PB-1"), TConfigFixture::ChannelRow("256", "PB-2"),
             TConfigFixture::ChannelRow("x", "PB-3"), TConfigFixture::ChannelRow("4", "")};
     },
     "No valid channel configured for report"},
    {"SystemNeedsNoConfiguredChannel", true, [](TConfigFixture& f) { f.ChannelRows.clear(); }, ""},
};

class ConfigDocument : public ::testing::TestWithParam<TCase> {};

TEST_P(ConfigDocument, MessageOrAccepted) {
    TConfigFixture fixture;
    GetParam().Change(fixture);
    const TReadResult r = Read(fixture, GetParam().System);
    EXPECT_EQ(r.Error.toStdString(), GetParam().Error);
    // The status names the file while it is read and is emptied at the end.
    ASSERT_GE(r.Status.size(), 2);
    EXPECT_TRUE(r.Status.first().startsWith("Reading Configuration file "));
    EXPECT_TRUE(r.Status.last().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigDocument, ::testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ConfigDocumentFile, MissingOrUnreadableFileIsRefused) {
    const QString dir = test::FreshDir();
    QFile text(dir + "/notes.docx");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a document");
    text.close();
    for (const QString& name : {dir + "/missing.docx", dir + "/notes.docx"}) {
        TVerificationConfig config;
        try {
            ReadConfiguration(config, name, false, [](const QString&) {});
            ADD_FAILURE() << "accepted " << name.toStdString();
        } catch (const EConfigurationError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), "Error opening Configuration file " + name);
        }
    }
}

TEST(ConfigDocumentFile, ALegacyDocumentThatCannotBeReadSaysWhy) {
    const QString dir = test::FreshDir();
    const QString name = dir + "/config.doc";
    QFile legacy(name);
    ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
    legacy.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    legacy.close();
    // No office program, or one that fails: the layer's reason follows the
    // opening message (the search path holds nothing else).
    const QString none = dir + "/none";
    const QString failing = dir + "/failing";
    QDir().mkpath(none);
    QDir().mkpath(failing);
    test::WriteScript(failing + "/soffice", "echo 'general input/output error'\nexit 1\n");
    const struct {
        QString Path;
        QString Reason;
    } cases[] = {
        {none,
         "The document \"" + name +
             "\" is a Word 97-2003 document (.doc); only Word documents (.docx) can be read."},
        {failing, "\"" + name + "\" could not be converted to docx: general input/output error"},
    };
    for (const auto& c : cases) {
        test::TScopedPath path({c.Path});
        TVerificationConfig config;
        try {
            ReadConfiguration(config, name, false, [](const QString&) {});
            ADD_FAILURE() << "accepted " << name.toStdString();
        } catch (const EConfigurationError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      "Error opening Configuration file " + name + "\r\n" + c.Reason);
        }
    }
}

TEST(ConfigDocumentFile, ResultFieldsAndLookups) {
    TConfigFixture fixture;
    fixture.ModelRows = {Model("2", "4", "", ""), QStringList(6), Model("5", "6", "PB-9", "17")};
    fixture.ModelRows[2][0] = "KX-Ext";
    fixture.ChannelRows << TConfigFixture::ChannelRow("256", "PB-2");
    const TReadResult r = Read(fixture, true);
    ASSERT_EQ(r.Error, QString());
    const TVerificationConfig& c = r.Config;
    // The empty rack row is kept because a later row has text.
    ASSERT_EQ(c.FIdData.size(), 3u);
    EXPECT_EQ(c.FMasterRackRAD, 2);
    EXPECT_EQ(c.FRefPelkpCh, 17);
    EXPECT_EQ(c.FRefPelkpId, "PB-9");
    EXPECT_EQ(c.FRefPelkpRAD, 5);
    EXPECT_EQ(c.FPaxCount, 10);
    EXPECT_EQ(c.GetConfigValue("fgid"), "FG-0815");
    EXPECT_EQ(c.GetConfigValue("NoSuchField"), "not found");
    EXPECT_EQ(c.LookupModelCell(5, 1), "KX-Ext");
    EXPECT_EQ(c.LookupModelCell(2, 4), "4");
    EXPECT_EQ(c.LookupModelCell(3, 1), "");
    // For RAD 0 the empty rack row matches first: its address reads 0.
    EXPECT_EQ(c.LookupModelCell(0, 5), "");
    EXPECT_EQ(c.LookupModelCell(0, 1), "KX-7");
    EXPECT_EQ(c.LookupModelCell(2, 7), "");
    // Two header rows; the rows below them, and two entries that stay empty.
    ASSERT_EQ(c.FChData.size(), 3u);
    EXPECT_EQ(c.FChData[0].TR4M, "Y");
    EXPECT_EQ(c.FChData[0].HP2, "HP 100 kHz");
    EXPECT_EQ(c.FChData[0].TP4, "LP 1 MHz");
    EXPECT_TRUE(c.FChData[0].Configured());
    EXPECT_FALSE(c.FChData[1].Configured());
    EXPECT_FALSE(c.FChData[2].Configured());
}

TEST(ConfigDocumentFile, TheTemplateOfTheStimulatorIsReadForASystem) {
    // The empty template: version 3.1, no rack filled in.
    TConfigFixture fixture;
    fixture.ModelRows = {Model("", "", "PB-1", "1")};
    fixture.ChannelRows.clear();
    const TReadResult r = Read(fixture, true);
    EXPECT_EQ(r.Error, QString());
    EXPECT_EQ(r.Config.FMasterRackRAD, -1);
}

} // namespace
} // namespace korvex
