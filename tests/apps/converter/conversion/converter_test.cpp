// The converter on PRI fixture files: the data files it writes, compared byte
// for byte with golden files (golden/), the split into channel blocks, the
// event mode, a stop, and the refusals that keep the header's fields whole.
//
// KORVEX_UPDATE_GOLDEN=1 writes the golden files anew from the run (then read
// them through before committing them).

#include "apps/converter/conversion/wardex_converter.h"
#include "lib/files/file.h"
#include "lib/files/file_utils.h"
#include "lib/settings/korvex_ini_file.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/registry/lockedfile/locked_file.h"
#include "processing/core/event_processor.h"
#include "processing/core/filter_processor.h"
#include "processing/output/dt_wardex_conv.h"
#include "tests/apps/converter/wardex_fixture.h"
#include "tests/support/acqsim/acq_recording.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/other_user.h"
#include "tests/support/pri/pri_fixture_writer.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

#include <unistd.h>

namespace korvex {
namespace {

using test::FixtureHit;
using test::FixtureLabel;
using test::TWardexFixtureSet;

const QString kDate = QStringLiteral("Wednesday, December 16, 2026");

TWardexConvInfo GoldenInfo() {
    TWardexConvInfo info;
    info.DateString = kDate;
    return info;
}

// Compares the file with golden/<Name>; with KORVEX_UPDATE_GOLDEN set, writes
// it there instead.
void ExpectGolden(const QString& Path, const QString& Name) {
    const QString golden = QStringLiteral(WARDEX_GOLDEN_DIR "/") + Name;
    const QByteArray actual = test::FileBytes(Path);
    if (qEnvironmentVariableIsSet("KORVEX_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual);
        return;
    }
    const QByteArray expected = test::FileBytes(golden);
    ASSERT_FALSE(expected.isEmpty()) << qPrintable(golden);
    EXPECT_EQ(actual, expected) << qPrintable(Name) << ":\n" << actual.constData();
}

struct TGoldenRow {
    const char* Name;
    std::vector<TWardexFixtureSet> Sets;
    TWardexConvInfo Info;
    std::vector<int> EventChannels; // channels of the event builder (Normal)
    QStringList Files;              // the golden files, in order
    // The filter's condition on the channel: only this one (above 0), above 1
    // (-1), none (0).
    int FilterChannel = 0;
    // Further channels of the event builder with their functions.
    std::vector<std::pair<int, TEvChanFunc>> Functions = {};
};

std::vector<TGoldenRow> GoldenRows() {
    std::vector<TGoldenRow> rows;
    // Channels 1 to 3, no labels; the hit at 13 ms has an energy code whose
    // energy (about 7.3e11) passes 2^32 by far.
    TWardexFixtureSet loud = FixtureHit(2, 13000);
    loud.Energy = 14000;
    rows.push_back({"nolabels",
                    {FixtureHit(1, 10000), FixtureHit(2, 10500), FixtureHit(3, 11250), loud,
                     FixtureHit(1, 14001)},
                    GoldenInfo(),
                    {},
                    {"nolabels.dat"}});
    // A label before the first hit: its marker has time 0 and counts as a line.
    rows.push_back({"labelfirst",
                    {FixtureLabel("Start"), FixtureHit(1, 10000), FixtureHit(2, 10700),
                     FixtureLabel("Hold"), FixtureHit(3, 12000)},
                    GoldenInfo(),
                    {},
                    {"labelfirst.dat"}});
    // Split 48: channel 50 goes to the second file as channel 2; the marker
    // goes into both files.
    rows.push_back({"split",
                    {FixtureHit(1, 10000), FixtureHit(50, 20000), FixtureLabel("Mid"),
                     FixtureHit(2, 30000), FixtureHit(48, 40000), FixtureHit(96, 50000)},
                    GoldenInfo(),
                    {},
                    {"split.dat", "split2.dat"}});
    // Channels 1 to 3 in the event builder: three hits within 2 ms make one
    // event and one line; the lone hit at 30 ms makes another.
    rows.push_back({"events",
                    {FixtureHit(1, 10000), FixtureHit(2, 10100), FixtureHit(3, 10250),
                     FixtureLabel("Between"), FixtureHit(2, 30000)},
                    GoldenInfo(),
                    {1, 2, 3},
                    {"events.dat"}});
    // A title with a character outside ASCII (0xFC in the file), a date of
    // the user's own, and 2 energy units per nVs.
    TWardexConvInfo title = GoldenInfo();
    title.TestTitle = QStringLiteral("Druckprüfung Tank 7");
    title.DateString = QStringLiteral("16. Dezember 2026");
    title.EnergyFactor = 2.0f;
    rows.push_back(
        {"title", {FixtureHit(1, 10000), FixtureHit(2, 10300)}, title, {}, {"title.dat"}});
    // A filter that passes channel 2 only: the other hits give no line, the
    // label still gives its marker.
    rows.push_back({"filter",
                    {FixtureHit(1, 10000), FixtureHit(2, 11000), FixtureLabel("L"),
                     FixtureHit(3, 12000), FixtureHit(2, 13000)},
                    GoldenInfo(),
                    {},
                    {"filter.dat"},
                    2});
    // The filter before the event builder: of the three hits within 2 ms only
    // channels 2 and 3 reach it, and their event is written with channel 2.
    rows.push_back(
        {"filterevents",
         {FixtureHit(1, 10000), FixtureHit(2, 10100), FixtureHit(3, 10250), FixtureHit(1, 30000)},
         GoldenInfo(),
         {1, 2, 3},
         {"filterevents.dat"},
         -1});
    // Channels 1 and 2 Normal, 3 Guard, 4 Combined: a Normal hit less than
    // FHCDT (2 ms) after the guard hit opens no event, nor does a Combined hit;
    // the Normal hit at 20 ms opens one that the Combined and the Normal hit
    // after it join (one line, channel 2); the lone Combined hit at 40 ms makes
    // no event, the Normal one at 50 ms makes its own.
    rows.push_back(
        {"guardcombined",
         {FixtureHit(3, 10000), FixtureHit(1, 11000), FixtureHit(4, 11500), FixtureHit(2, 20000),
          FixtureHit(4, 20300), FixtureHit(1, 20500), FixtureHit(4, 40000), FixtureHit(1, 50000)},
         GoldenInfo(),
         {1, 2},
         {"guardcombined.dat"},
         0,
         {{3, ecoGuard}, {4, ecoCombined}}});
    return rows;
}

class Converter : public ::testing::Test {
protected:
    void SetUp() override {
        FDir = test::FreshDir();
        FBoxes.SetDefaultAnswer(dialogs::mrOk);
    }

    // Collects the statuses into Statuses and asks for the stop at the first:
    // the first step shows a status at once, and the stop is seen after it.
    static void StopAtTheFirstStatus(TWardexConverter& AConverter, QStringList& Statuses) {
        AConverter.SetOnStatus([&Statuses](TWardexConverter* Sender, const QString& Status) {
            Statuses << Status;
            Sender->SetUserBreak(true);
        });
    }

    QString Fixture(const QString& Name, const std::vector<TWardexFixtureSet>& Sets) {
        const QString path = FDir + u'/' + Name + QStringLiteral(".pri");
        EXPECT_TRUE(test::WriteWardexFixture(path, Sets));
        return path;
    }

    QString FDir;
    dialogs::TScriptedResponder FBoxes;
    dialogs::TScopedMessageService FBoxService{FBoxes};
};

TEST_F(Converter, WritesTheGoldenDataFiles) {
    for (const TGoldenRow& row : GoldenRows()) {
        SCOPED_TRACE(row.Name);
        const QString pri = Fixture(QLatin1String(row.Name), row.Sets);
        TWardexConverter converter;
        ASSERT_TRUE(converter.Setup(pri));
        for (int ch : row.EventChannels)
            converter.EventProcessor()->EventBuilder().SetChanFunction(ch, ecoNorm);
        for (const auto& [ch, function] : row.Functions)
            converter.EventProcessor()->EventBuilder().SetChanFunction(ch, function);
        TFilter& filter = converter.FilterProcessor()->Filter();
        if (row.FilterChannel > 0)
            filter.AddFilterPass()->AddCondition()->Setup(A_Channel, frEqual, row.FilterChannel);
        else if (row.FilterChannel < 0)
            filter.AddFilterPass()->AddCondition()->Setup(A_Channel, frGreater, 1);
        EXPECT_TRUE(converter.Execute(row.Info)) << qPrintable(converter.ErrorText());
        EXPECT_EQ(converter.FilesCreated(), row.Files.size());
        for (const QString& file : row.Files)
            ExpectGolden(FDir + u'/' + file, file);
        // No file beyond the golden ones.
        const QStringList dats = QDir(FDir).entryList({QStringLiteral("*.dat")}, QDir::Files);
        EXPECT_EQ(dats.size(), row.Files.size());
        for (const QString& dat : dats)
            QFile::remove(FDir + u'/' + dat);
    }
    EXPECT_TRUE(FBoxes.Records().isEmpty());
}

// The header's first two lines, as patched, checked apart from the golden
// files: the time of the last data line and the number of lines.
TEST_F(Converter, PatchesTheLastTimeAndTheLineCount) {
    const QString pri =
        Fixture(QStringLiteral("patch"), {FixtureLabel("A"), FixtureHit(1, 10000),
                                          FixtureHit(2, 123456), FixtureLabel("B")});
    TWardexConverter converter;
    ASSERT_TRUE(converter.Setup(pri));
    ASSERT_TRUE(converter.Execute(GoldenInfo()));
    const QStringList lines = test::DataFileLines(FDir + QStringLiteral("/patch.dat"));
    ASSERT_EQ(lines.size(), 34 + 4 + 1);
    // 123.456 ms, truncated.
    EXPECT_EQ(lines[0], QStringLiteral("      123,\"U\""));
    EXPECT_EQ(lines[1], QStringLiteral("        4,\"T\""));
    EXPECT_EQ(lines[34], QStringLiteral("0,\"M\""));
    EXPECT_EQ(lines[37], QStringLiteral("123,\"M\""));
    EXPECT_EQ(lines[38], QStringLiteral("123,\"E\""));
}

TEST_F(Converter, FortyEightChannelsMakeOneFileSixtyTwo) {
    const struct {
        const char* Name;
        int Channels;
        QStringList Files;
    } rows[] = {{"ch48", 48, {"ch48.dat"}}, {"ch60", 60, {"ch60.dat", "ch602.dat"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        std::vector<TWardexFixtureSet> sets;
        for (int ch = 1; ch <= row.Channels; ++ch)
            sets.push_back(FixtureHit(uint8_t(ch), 10000 + 10 * ch));
        TWardexConverter converter;
        ASSERT_TRUE(converter.Setup(Fixture(QLatin1String(row.Name), sets)));
        EXPECT_TRUE(converter.Execute(GoldenInfo()));
        EXPECT_EQ(converter.FilesCreated(), row.Files.size());
        int dataLines = 0;
        for (const QString& file : row.Files)
            dataLines += int(test::DataFileLines(FDir + u'/' + file).size()) - 35;
        EXPECT_EQ(dataLines, row.Channels);
    }
    // A second conversion after the 60-channel one, on a file of 16 channels.
    std::vector<TWardexFixtureSet> sets;
    for (int ch = 1; ch <= 16; ++ch)
        sets.push_back(FixtureHit(uint8_t(ch), 10000 + 10 * ch));
    TWardexConverter converter;
    ASSERT_TRUE(converter.Setup(Fixture(QStringLiteral("ch60"), {FixtureHit(60, 10000)})));
    QStringList statuses;
    converter.SetOnStatus(
        [&statuses](TWardexConverter*, const QString& Status) { statuses << Status; });
    ASSERT_TRUE(converter.Execute(GoldenInfo()));
    EXPECT_EQ(converter.FilesCreated(), 2);
    // Each file shows its first step at once; the second with its number.
    EXPECT_EQ(statuses, (QStringList{"Reading Set 3", "Conversion completed.", "Reading Set 3 - 2",
                                     "Conversion completed."}));
    ASSERT_TRUE(converter.Setup(Fixture(QStringLiteral("ch16"), sets)));
    ASSERT_TRUE(converter.Execute(GoldenInfo()));
    EXPECT_EQ(converter.FilesCreated(), 1);
    EXPECT_FALSE(QFileInfo::exists(FDir + QStringLiteral("/ch162.dat")));
}

// The suite's settings file is read once in a run, however many channels
// and sets a conversion sets up: a read costs a walk through every folder of
// its path.
TEST_F(Converter, AConversionReadsTheSuiteSettingsOnce) {
    TKorvexIniFile().WriteString(QStringLiteral("WARDEX"), QStringLiteral("InitialDir"), FDir);
    std::atomic<int> reads{0};
    SetSettingsReadHook([&reads](const QString& FileName) {
        if (FileName == TKorvexIniFile::IniFilePath())
            ++reads;
    });
    std::vector<TWardexFixtureSet> sets;
    for (int i = 0; i < 4; ++i)
        for (int ch = 1; ch <= 60; ++ch)
            sets.push_back(FixtureHit(uint8_t(ch), 10000 + 1000 * i + 10 * ch));
    TWardexConverter converter;
    ASSERT_TRUE(converter.Setup(Fixture(QStringLiteral("settings"), sets)));
    EXPECT_TRUE(converter.Execute(GoldenInfo()));
    SetSettingsReadHook({});
    EXPECT_EQ(converter.FilesCreated(), 2);
    EXPECT_LE(reads.load(), 1);
}

TEST_F(Converter, StopLeavesOnePatchedFile) {
    const QString pri =
        Fixture(QStringLiteral("stop"), {FixtureHit(1, 10000), FixtureHit(60, 10100)});
    TWardexConverter converter;
    ASSERT_TRUE(converter.Setup(pri));
    QStringList statuses;
    StopAtTheFirstStatus(converter, statuses);
    EXPECT_FALSE(converter.Execute(GoldenInfo()));
    EXPECT_TRUE(converter.ErrorText().isEmpty());
    EXPECT_EQ(converter.FilesCreated(), 1);
    EXPECT_EQ(statuses, (QStringList{"Reading Set 4", "Conversion stopped: the file '" + FDir +
                                                          "/stop.dat' holds the sets read "
                                                          "before the stop."}));
    const QStringList lines = test::DataFileLines(FDir + QStringLiteral("/stop.dat"));
    ASSERT_EQ(lines.size(), 36);
    EXPECT_EQ(lines[0], QStringLiteral("       10,\"U\""));
    EXPECT_EQ(lines[1], QStringLiteral("        1,\"T\""));
    EXPECT_EQ(lines[35], QStringLiteral("10,\"E\""));
    EXPECT_FALSE(QFileInfo::exists(FDir + QStringLiteral("/stop2.dat")));
}

// A time of more than 999999999 ms does not fit the header's nine characters:
// the file ends before that hit, is patched, and is reported incomplete.
TEST_F(Converter, RefusesATimeTooLargeForTheHeader) {
    const int64_t late = 1000000000LL * 1000 + 5000; // 1e9 ms after the start, in us
    const QString pri = Fixture(QStringLiteral("late"), {FixtureHit(1, 10000), FixtureHit(2, late),
                                                         FixtureHit(3, late + 1000)});
    TWardexConverter converter;
    ASSERT_TRUE(converter.Setup(pri));
    EXPECT_FALSE(converter.Execute(GoldenInfo()));
    EXPECT_EQ(converter.FilesCreated(), 1);
    EXPECT_TRUE(converter.ErrorText().contains(QStringLiteral("too large for the header")))
        << qPrintable(converter.ErrorText());
    EXPECT_TRUE(converter.ErrorText().endsWith(QStringLiteral("late.dat' is incomplete.")));
    const QStringList lines = test::DataFileLines(FDir + QStringLiteral("/late.dat"));
    ASSERT_EQ(lines.size(), 36);
    EXPECT_EQ(lines[0], QStringLiteral("       10,\"U\""));
    EXPECT_EQ(lines[1], QStringLiteral("        1,\"T\""));
}

TEST_F(Converter, RefusesHeaderTextsThatWouldBreakTheHeader) {
    const QString pri = Fixture(QStringLiteral("texts"), {FixtureHit(1, 10000)});
    const struct {
        const char* Name;
        QString Title;
        QString Date;
    } rows[] = {{"quote in the title", "Tank \"7\"", kDate},
                {"line break in the title", "Tank\n7", kDate},
                {"carriage return in the date", "Tank 7", "16.12.\r2026"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        FBoxes.Clear();
        TWardexConverter converter;
        ASSERT_TRUE(converter.Setup(pri));
        TWardexConvInfo info = GoldenInfo();
        info.TestTitle = row.Title;
        info.DateString = row.Date;
        EXPECT_FALSE(converter.Execute(info));
        EXPECT_EQ(converter.FilesCreated(), 0);
        EXPECT_TRUE(converter.ErrorText().contains(
            QStringLiteral("must not hold a line break or a double quote")));
        ASSERT_EQ(FBoxes.Count(), 1);
        EXPECT_EQ(FBoxes.Last().Text, converter.ErrorText());
        EXPECT_FALSE(QFileInfo::exists(FDir + QStringLiteral("/texts.dat")));
    }
}

TEST_F(Converter, AFileThatCannotBeCreatedIsNotCounted) {
    const QString pri =
        Fixture(QStringLiteral("blocked"), {FixtureHit(1, 10000), FixtureHit(50, 10100)});
    // A folder in the place of the second file.
    ASSERT_TRUE(QDir(FDir).mkdir(QStringLiteral("blocked2.dat")));
    TWardexConverter converter;
    ASSERT_TRUE(converter.Setup(pri));
    EXPECT_FALSE(converter.Execute(GoldenInfo()));
    EXPECT_EQ(converter.FileCount(), 2);
    EXPECT_EQ(converter.FilesCreated(), 1);
    ASSERT_EQ(FBoxes.Count(), 1);
    // The system's reason after the name.
    EXPECT_EQ(FBoxes.Last().Text,
              "Can't open File '" + FDir + "/blocked2.dat': " + SysErrorMessage(EISDIR) + u'.')
        << qPrintable(FBoxes.Last().Text);
}

// A write that fails (a full disk) ends the conversion, in the middle of a
// file or already in its header: the text names the file and the system's
// reason, then what is left under its name. Without an earlier file the file
// counts as created and is reported incomplete, its header left unpatched;
// after an earlier conversion that file is kept as it was, and the earlier
// files are named, the second one left as it was. A header that
// cannot be written is shown in a box, a later write is told by the window.
TEST_F(Converter, AFailedWriteSaysTheFileIsIncomplete) {
    const struct {
        const char* Name;
        rlim_t Limit;
        bool Earlier;
    } rows[] = {
        {"in the middle of the file", 100000, false},
        {"in the header", 100, false},
        {"in the header, after an earlier conversion", 100, true},
    };
    int rowNo = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString dir = FDir + u'/' + QString::number(++rowNo);
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString pri = dir + QStringLiteral("/full.pri");
        const QString dat = dir + QStringLiteral("/full.dat");
        const QString dat2 = dir + QStringLiteral("/full2.dat");
        ASSERT_TRUE(test::WriteWardexBulkFixture(pri, 20000, 60));
        TWardexConverter converter;
        ASSERT_TRUE(converter.Setup(pri));
        if (row.Earlier) {
            ASSERT_TRUE(converter.Execute(GoldenInfo())) << qPrintable(converter.ErrorText());
        }
        const QByteArray earlier = test::FileBytes(dat);
        const QByteArray earlier2 = test::FileBytes(dat2);
        EXPECT_EQ(earlier2.isEmpty(), !row.Earlier);
        FBoxes.Clear();
        {
            test::TFileSizeLimit full(row.Limit);
            ASSERT_TRUE(full.Active());
            EXPECT_FALSE(converter.Execute(GoldenInfo()));
        }
        EXPECT_EQ(converter.FilesCreated(), row.Earlier ? 0 : 1);
        const QString text = converter.ErrorText();
        EXPECT_EQ(text.toStdString(),
                  ("Error writing file '" + dat + "': " + SysErrorMessage(EFBIG) +
                   (row.Earlier ? ". The earlier file '" + dat + "' is kept as it was. The files '" +
                                      dat + "' and '" + dat2 + "' are from an earlier conversion."
                                : ". The file '" + dat + "' is incomplete."))
                      .toStdString());
        const bool header = row.Limit < 1000;
        EXPECT_EQ(converter.ErrorShown(), header);
        if (header) {
            ASSERT_EQ(FBoxes.Count(), 1);
            EXPECT_EQ(FBoxes.Last().Text, text);
        } else {
            EXPECT_TRUE(FBoxes.Records().isEmpty());
        }
        if (row.Earlier) {
            EXPECT_EQ(test::FileBytes(dat), earlier);
        } else {
            const QStringList lines = test::DataFileLines(dat);
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(lines[0], QStringLiteral("         ,\"U\""));
        }
        EXPECT_EQ(test::FileBytes(dat2), earlier2);
    }
}

// An output name that is the recording itself, by name or as the same file
// on disk, or one of the files read with it: refused before anything is
// written, and the files stay as they were.
TEST_F(Converter, NeverWritesOverItsInput) {
    const struct {
        const char* Name;
        const char* Input;  // the recording's name
        const char* Linked; // a link made at the output's name ("" none)
        const char* Target; // the link's target, beside the recording
        bool Hard;
        const char* Kept; // the file the refusal names
    } rows[] = {
        {"a recording named .dat", "rec.dat", "", "", false, "rec.dat"},
        {"the output a hard link of the recording", "hard.pri", "hard.dat", "hard.pri", true,
         "hard.pri"},
        {"the output a link to the setup file", "setup.pri", "setup.dat", "setup.kac", false,
         "setup.kac"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        FBoxes.Clear();
        const QString pri = FDir + u'/' + QLatin1String(row.Input);
        ASSERT_TRUE(test::WriteWardexFixture(pri, {FixtureHit(1, 10000), FixtureHit(2, 20000)}));
        const QString out = ChangeFileExt(pri, QStringLiteral(".dat"));
        const QString kept = FDir + u'/' + QLatin1String(row.Kept);
        if (*row.Linked) {
            const QString target = FDir + u'/' + QLatin1String(row.Target);
            ASSERT_TRUE(row.Hard ? ::link(qPrintable(target), qPrintable(out)) == 0
                                 : QFile::link(target, out));
        }
        const QByteArray before = test::FileBytes(kept);
        const QByteArray recording = test::FileBytes(pri);
        ASSERT_FALSE(before.isEmpty());
        TWardexConverter converter;
        ASSERT_TRUE(converter.Setup(pri));
        EXPECT_EQ(converter.OutFileName(), out);
        EXPECT_FALSE(converter.Execute(GoldenInfo()));
        EXPECT_EQ(converter.FilesCreated(), 0);
        ASSERT_EQ(FBoxes.Count(), 1);
        EXPECT_EQ(FBoxes.Last().Type, dialogs::TMsgDlgType::mtError);
        EXPECT_TRUE(FBoxes.Last().Text.startsWith("The output file '" + out + "' is the file"))
            << qPrintable(FBoxes.Last().Text);
        EXPECT_TRUE(FBoxes.Last().Text.contains(QStringLiteral("nothing has been written")));
        if (kept != pri) {
            EXPECT_TRUE(FBoxes.Last().Text.contains(kept));
        }
        EXPECT_EQ(converter.ErrorText(), FBoxes.Last().Text);
        EXPECT_EQ(test::FileBytes(kept), before);
        EXPECT_EQ(test::FileBytes(pri), recording);
    }
}

// A recording cut inside a page: the sets the header counts beyond the cut
// cannot be read. The run fails with the set and the reason, the data file is
// left without its end line and unpatched, and no status calls it completed.
TEST_F(Converter, ARecordingCutShortFailsWithTheSetNumber) {
    const QString pri = FDir + QStringLiteral("/cut.pri");
    ASSERT_TRUE(test::WriteWardexBulkFixture(pri, 3000, 4));
    {
        QFile file(pri);
        ASSERT_GT(file.size(), 40000);
        ASSERT_TRUE(file.resize(40000));
    }
    TWardexConverter converter;
    ASSERT_TRUE(converter.Setup(pri));
    QStringList statuses;
    converter.SetOnStatus(
        [&statuses](TWardexConverter*, const QString& Status) { statuses << Status; });
    EXPECT_FALSE(converter.Execute(GoldenInfo()));
    EXPECT_EQ(converter.FilesCreated(), 1);
    EXPECT_EQ(converter.ErrorText(),
              "Set 513 of the file '" + pri +
                  "' cannot be read: the file ends after 40000 bytes, before the end of the page "
                  "that holds it (the file has been cut short). The file '" +
                  FDir + "/cut.dat' is incomplete.");
    EXPECT_FALSE(statuses.contains(QStringLiteral("Conversion completed.")));
    // The status says how the conversion ended, not the set it read last.
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_EQ(statuses.last(), converter.ErrorText());
    const QStringList lines = test::DataFileLines(FDir + QStringLiteral("/cut.dat"));
    ASSERT_GT(lines.size(), 34);
    EXPECT_EQ(lines[0], QStringLiteral("         ,\"U\""));
    EXPECT_EQ(lines[1], QStringLiteral("         ,\"T\""));
    EXPECT_FALSE(lines.back().endsWith(QStringLiteral(",\"E\"")));
    // The whole file converts to its end.
    ASSERT_TRUE(test::WriteWardexBulkFixture(pri, 3000, 4));
    ASSERT_TRUE(converter.Setup(pri));
    EXPECT_TRUE(converter.Execute(GoldenInfo())) << qPrintable(converter.ErrorText());
    EXPECT_TRUE(test::DataFileLines(FDir + QStringLiteral("/cut.dat")).back().endsWith(",\"E\""));
}

// A conversion that ends early (Stop, or the recording cut short) never takes
// the place of an earlier file of its name: that file stays byte for byte,
// the texts say so, and nothing is left beside it.
TEST_F(Converter, AConversionThatEndsEarlyKeepsTheEarlierFile) {
    const QString pri = FDir + QStringLiteral("/kept.pri");
    const QString dat = FDir + QStringLiteral("/kept.dat");
    ASSERT_TRUE(test::WriteWardexBulkFixture(pri, 3000, 4));
    {
        TWardexConverter whole;
        ASSERT_TRUE(whole.Setup(pri));
        ASSERT_TRUE(whole.Execute(GoldenInfo())) << qPrintable(whole.ErrorText());
    }
    const QByteArray earlier = test::FileBytes(dat);
    ASSERT_FALSE(earlier.isEmpty());
    const QString kept = "earlier file '" + dat + "' is kept as it was.";
    {
        TWardexConverter converter;
        ASSERT_TRUE(converter.Setup(pri));
        QStringList statuses;
        StopAtTheFirstStatus(converter, statuses);
        EXPECT_FALSE(converter.Execute(GoldenInfo()));
        EXPECT_EQ(statuses.last(), "Conversion stopped: the " + kept);
        EXPECT_EQ(converter.FilesCreated(), 0) << "the dropped file was not created";
        EXPECT_EQ(test::FileBytes(dat), earlier);
    }
    {
        QFile file(pri);
        ASSERT_TRUE(file.resize(40000));
    }
    TWardexConverter converter;
    ASSERT_TRUE(converter.Setup(pri));
    EXPECT_FALSE(converter.Execute(GoldenInfo()));
    EXPECT_TRUE(converter.ErrorText().endsWith(" The " + kept))
        << qPrintable(converter.ErrorText());
    EXPECT_EQ(converter.FilesCreated(), 0);
    EXPECT_EQ(test::FileBytes(dat), earlier);
    EXPECT_EQ(QDir(FDir).entryList({QStringLiteral("kept.dat*")}, QDir::Files),
              QStringList{QStringLiteral("kept.dat")});
}

// Another recording is written over the PRI file in place, without cutting it,
// after the first step of the conversion (the first status): another tag, or
// the same header and first set with other hits behind them. The next page
// read shows it: the data file ends incomplete, with the text in the status,
// and no line of the other recording; the conversion is not said to be
// completed. Converted again, the file is taken as it is now: one whole data
// file of the other recording, and so again after the first recording is
// written back between two conversions. A file that merely grows meanwhile
// is converted as it was opened, the same bytes as without the growth.
TEST_F(Converter, ARecordingWrittenOverWhileItIsConvertedEndsTheFileIncomplete) {
    enum class TChange { AnotherTag, SameBeginning, Grown };
    struct TRow {
        const char* Name;
        TChange Change;
    };
    for (const TRow& row :
         {TRow{"another tag", TChange::AnotherTag},
          TRow{"the same beginning", TChange::SameBeginning}, TRow{"grown", TChange::Grown}}) {
        SCOPED_TRACE(row.Name);
        const QString pri = FDir + QStringLiteral("/run.pri");
        const QString other = FDir + QStringLiteral("/other.pri");
        const QString dat = FDir + QStringLiteral("/run.dat");
        ASSERT_TRUE(test::WriteWardexBulkFixture(pri, 30000, 4));
        const QByteArray original = test::FileBytes(pri);
        // The conversion of the file as it is.
        TWardexConverter converter;
        ASSERT_TRUE(converter.Setup(pri));
        ASSERT_TRUE(converter.Execute(GoldenInfo())) << qPrintable(converter.ErrorText());
        const QStringList whole = test::DataFileLines(dat);
        ASSERT_GT(whole.size(), 30000);
        ASSERT_TRUE(test::WriteWardexBulkFixture(other, 31000,
                                                 row.Change == TChange::SameBeginning ? 5 : 4));
        if (row.Change == TChange::AnotherTag) {
            ASSERT_TRUE(test::PatchU32(other, 44, 0x00c0ffee));
        }
        ASSERT_TRUE(converter.Setup(pri));
        QStringList statuses;
        bool writtenOver = false;
        converter.SetOnStatus([&](TWardexConverter*, const QString& Status) {
            if (!writtenOver) {
                writtenOver = true;
                EXPECT_TRUE(test::WriteOverInPlace(pri, test::FileBytes(other)));
            }
            statuses << Status;
        });
        const bool done = converter.Execute(GoldenInfo());
        const QStringList lines = test::DataFileLines(dat);
        if (row.Change == TChange::Grown) {
            EXPECT_TRUE(done) << qPrintable(converter.ErrorText());
            EXPECT_FALSE(converter.RecordingChanged());
            EXPECT_EQ(lines, whole);
            EXPECT_EQ(statuses.last(), QStringLiteral("Conversion completed."));
            continue;
        }
        EXPECT_FALSE(done);
        EXPECT_TRUE(converter.RecordingChanged());
        EXPECT_EQ(converter.FilesCreated(), 0);
        const QString text = "The file '" + pri +
                             "' was changed while it was read: the earlier output '" + dat +
                             "' is kept as it was.";
        EXPECT_EQ(converter.ErrorText(), text);
        EXPECT_EQ(statuses.last(), text);
        EXPECT_FALSE(statuses.contains(QStringLiteral("Conversion completed.")));
        // The whole file of the conversion before stays as it was.
        EXPECT_EQ(lines, whole);
        // Converted again: the other recording, whole, as a conversion of
        // its own file gives it.
        TWardexConverter reference;
        ASSERT_TRUE(reference.Setup(other));
        ASSERT_TRUE(reference.Execute(GoldenInfo())) << qPrintable(reference.ErrorText());
        statuses.clear();
        EXPECT_TRUE(converter.Execute(GoldenInfo())) << qPrintable(converter.ErrorText());
        EXPECT_FALSE(converter.RecordingChanged());
        EXPECT_EQ(converter.FilesCreated(), 1);
        EXPECT_EQ(statuses.last(), QStringLiteral("Conversion completed."));
        EXPECT_EQ(test::DataFileLines(dat),
                  test::DataFileLines(FDir + QStringLiteral("/other.dat")));
        // The first recording written back in place between two conversions,
        // where no pass sees it: the next conversion reads it whole.
        ASSERT_TRUE(test::WriteOverInPlace(pri, original));
        EXPECT_TRUE(converter.Execute(GoldenInfo())) << qPrintable(converter.ErrorText());
        EXPECT_EQ(test::DataFileLines(dat), whole);
    }
}

// Hits AFrom .. ATo - 1 of a recording of eight channels, appended as the
// acquisition program writes them (its pages first, its header last): hit n
// on channel 1 + (n + AShift) mod 8, with fields of its own.
bool AppendHits(test::TAcqRecording& ARecording, int AFrom, int ATo, int AShift = 0) {
    for (int n = AFrom; n < ATo; ++n) {
        test::TPriHitFields fields;
        fields.Amplitude = uint8_t(40 + n % 50);
        fields.Energy = uint16_t(2000 + n % 1000);
        fields.Duration = uint16_t(100 + n % 300);
        fields.Threshold = 30;
        ARecording.Hit(uint8_t(1 + (n + AShift) % 8), 0, fields);
    }
    return ARecording.Publish();
}

// Four output files of channels 1 and 2, 3 and 4, 5 and 6, 7 and 8.
TWardexConvInfo SplitInfo() {
    TWardexConvInfo info = GoldenInfo();
    info.SplitChannel = 2;
    return info;
}

QList<QStringList> OutputLines(const TWardexConverter& AConverter, int AFiles) {
    QList<QStringList> outputs;
    for (int file = 1; file <= AFiles; ++file)
        outputs << test::DataFileLines(AConverter.OutputFileName(file));
    return outputs;
}

// A recording that the acquisition program goes on writing while a split
// conversion runs, in every pass and between them: every output file reads
// the recording up to the sets that its header counted when the conversion
// began. The outputs are those of a conversion of the file as it was then,
// line for line (in each the same last time and number of lines in the
// header, the same last line); converted again, the file is read to its new
// end in every output. Both hardware generations.
TEST_F(Converter, EveryOutputOfASplitConversionEndsWhereTheRecordingEndedAtItsStart) {
    for (const uint8_t hardware : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(hardware));
        const QString dir = FDir + QStringLiteral("/hardware") + QString::number(hardware);
        ASSERT_TRUE(QDir().mkpath(dir));
        test::TPriFixtureOptions options;
        options.Hardware = hardware;
        test::TAcqRecording recording(dir + QStringLiteral("/growing.pri"), options);
        recording.Parametric(1, 0, 0);
        int hits = 6000;
        ASSERT_TRUE(AppendHits(recording, 0, hits)) << qPrintable(recording.ErrorText());
        QList<QStringList> atStart;
        {
            TWardexConverter reference;
            ASSERT_TRUE(reference.Setup(recording.PriPath()));
            ASSERT_TRUE(reference.Execute(SplitInfo())) << qPrintable(reference.ErrorText());
            ASSERT_EQ(reference.FilesCreated(), 4);
            atStart = OutputLines(reference, 4);
        }
        TWardexConverter converter;
        ASSERT_TRUE(converter.Setup(recording.PriPath()));
        QStringList statuses;
        converter.SetOnStatus([&](TWardexConverter*, const QString& Status) {
            statuses << Status;
            EXPECT_TRUE(AppendHits(recording, hits, hits + 700))
                << qPrintable(recording.ErrorText());
            hits += 700;
        });
        ASSERT_TRUE(converter.Execute(SplitInfo())) << qPrintable(converter.ErrorText());
        EXPECT_EQ(converter.FilesCreated(), 4);
        // The first step of every file and its end.
        EXPECT_GE(statuses.size(), 8);
        EXPECT_EQ(statuses.count(QStringLiteral("Conversion completed.")), 4);
        const QList<QStringList> outputs = OutputLines(converter, 4);
        for (int file = 0; file < 4; ++file) {
            SCOPED_TRACE(file + 1);
            ASSERT_GT(atStart[file].size(), 35 + 1000);
            ASSERT_EQ(outputs[file].size(), atStart[file].size());
            EXPECT_EQ(outputs[file], atStart[file]);
        }
        converter.SetOnStatus({});
        ASSERT_TRUE(converter.Execute(SplitInfo())) << qPrintable(converter.ErrorText());
        const QList<QStringList> grown = OutputLines(converter, 4);
        for (int file = 0; file < 4; ++file)
            EXPECT_GT(grown[file].size(), atStart[file].size() + 1000) << file + 1;
    }
}

// A split conversion (four files of two channels each) stopped at the first
// status of each output after an earlier whole conversion of the same names
// (told apart by its title): the files before the stop are this
// conversion's, whole, and counted; the file under way keeps the earlier one
// of its name (or, where none was, holds the sets read before the stop and
// is counted), the later files stay as they were, and the status names every
// file that the earlier conversion left, as far as it is still there.
TEST_F(Converter, ASplitConversionStoppedAfterAnEarlierOneNamesTheEarlierFiles) {
    struct TRow {
        const char* Name;
        int StopAt;               // the output at whose first status Stop comes
        std::vector<int> Removed; // earlier outputs removed before the run
        bool Fifth;               // the earlier conversion left a fifth file
        int Created;              // this conversion's files
        bool KeptUnderWay;        // the file under way keeps the earlier one
        std::vector<int> Earlier; // the files the status names from an earlier conversion
    };
    const TRow rows[] = {
        {"at the first file", 1, {}, false, 0, true, {1, 2, 3, 4}},
        {"at the second file", 2, {}, false, 1, true, {2, 3, 4}},
        {"at the third file", 3, {}, false, 2, true, {3, 4}},
        // The earlier file under way alone is named as kept only.
        {"at the last file", 4, {}, false, 3, true, {}},
        {"at the third file, whose earlier file is gone", 3, {3}, false, 3, false, {4}},
        {"at the second file, the last earlier file gone", 2, {4}, false, 1, true, {2, 3}},
        {"at the last file, a fifth earlier file behind it", 4, {}, true, 3, true, {4, 5}},
        {"without an earlier conversion", 2, {1, 2, 3, 4}, false, 2, false, {}},
    };
    int rowNo = 0;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString dir = FDir + u'/' + QString::number(++rowNo);
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString pri = dir + QStringLiteral("/w.pri");
        ASSERT_TRUE(test::WriteWardexBulkFixture(pri, 6000, 8));
        TWardexConverter converter;
        ASSERT_TRUE(converter.Setup(pri));
        TWardexConvInfo earlierInfo = SplitInfo();
        earlierInfo.TestTitle = QStringLiteral("earlier");
        ASSERT_TRUE(converter.Execute(earlierInfo)) << qPrintable(converter.ErrorText());
        ASSERT_EQ(converter.FilesCreated(), 4);
        if (row.Fifth) {
            ASSERT_TRUE(QFile::copy(converter.OutputFileName(4), converter.OutputFileName(5)));
        }
        for (int file : row.Removed)
            ASSERT_TRUE(QFile::remove(converter.OutputFileName(file)));
        QList<QByteArray> before;
        for (int file = 1; file <= 5; ++file)
            before << test::FileBytes(converter.OutputFileName(file));

        QStringList statuses;
        converter.SetOnStatus([&](TWardexConverter* Sender, const QString& Status) {
            statuses << Status;
            if (Sender->FileCount() == row.StopAt)
                Sender->SetUserBreak(true);
        });
        TWardexConvInfo info = SplitInfo();
        info.TestTitle = QStringLiteral("this");
        EXPECT_FALSE(converter.Execute(info));
        EXPECT_TRUE(converter.ErrorText().isEmpty()) << qPrintable(converter.ErrorText());
        EXPECT_EQ(converter.FilesCreated(), row.Created);
        EXPECT_EQ(statuses.count(QStringLiteral("Conversion completed.")), row.StopAt - 1);
        const QString underWay = converter.OutputFileName(row.StopAt);
        QString status = row.KeptUnderWay ? "Conversion stopped: the earlier file '" + underWay +
                                                "' is kept as it was."
                                          : "Conversion stopped: the file '" + underWay +
                                                "' holds the sets read before the stop.";
        QStringList earlier;
        for (int file : row.Earlier)
            earlier << "'" + converter.OutputFileName(file) + "'";
        if (earlier.size() == 1)
            status += " The file " + earlier[0] + " is from an earlier conversion.";
        else if (!earlier.isEmpty())
            status += " The files " + earlier.mid(0, earlier.size() - 1).join(", ") + " and " +
                      earlier.last() + " are from an earlier conversion.";
        ASSERT_FALSE(statuses.isEmpty());
        EXPECT_EQ(statuses.last(), status);
        EXPECT_EQ(converter.StoppedText(), status);
        EXPECT_EQ(converter.EarlierOutputsLeft(), row.KeptUnderWay || !row.Earlier.empty());
        for (int file = 1; file <= 5; ++file) {
            SCOPED_TRACE(file);
            const QString name = converter.OutputFileName(file);
            const QStringList lines = test::DataFileLines(name);
            const bool named =
                std::find(row.Earlier.begin(), row.Earlier.end(), file) != row.Earlier.end();
            if (file < row.StopAt || (file == row.StopAt && !row.KeptUnderWay)) {
                // This conversion's: whole before the stop, else the sets read
                // before it, ended and patched.
                ASSERT_GT(lines.size(), 35);
                EXPECT_EQ(lines[4], QStringLiteral("-1,\"this\""));
                EXPECT_NE(lines[0], QStringLiteral("         ,\"U\""));
                EXPECT_TRUE(lines.back().endsWith(QStringLiteral(",\"E\"")));
                EXPECT_FALSE(named);
            } else {
                // As the earlier conversion left it, or not there; named
                // when it is there.
                EXPECT_EQ(test::FileBytes(name), before[file - 1]);
                EXPECT_EQ(QFileInfo::exists(name),
                          named || (row.KeptUnderWay && row.Earlier.empty() && file == row.StopAt));
            }
        }
    }
}

// A link or another user's file under a later output name is nothing this
// user converted: a stopped conversion leaves it as it is and does not say it
// is from an earlier conversion.
TEST_F(Converter, AStoppedSplitConversionDoesNotCallALinkOrAnotherUsersFileEarlier) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "another user's file needs root";
    const QString pri = FDir + QStringLiteral("/w.pri");
    ASSERT_TRUE(test::WriteWardexBulkFixture(pri, 6000, 8));
    TWardexConverter converter;
    ASSERT_TRUE(converter.Setup(pri));
    ASSERT_TRUE(converter.Execute(SplitInfo())) << qPrintable(converter.ErrorText());
    ASSERT_EQ(converter.FilesCreated(), 4);
    const QString target = FDir + QStringLiteral("/private.txt");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("the user's own\n"), 15);
    }
    const QByteArray third = converter.OutputFileName(3).toLocal8Bit();
    const QByteArray fourth = converter.OutputFileName(4).toLocal8Bit();
    ASSERT_EQ(::unlink(third.constData()), 0);
    ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), third.constData()), 0);
    ASSERT_EQ(::chown(fourth.constData(), test::kFirstUser, test::kFirstUser), 0);
    const QByteArray fourthBytes = test::FileBytes(converter.OutputFileName(4));

    converter.SetOnStatus([](TWardexConverter* Sender, const QString&) {
        if (Sender->FileCount() == 2)
            Sender->SetUserBreak(true);
    });
    EXPECT_FALSE(converter.Execute(SplitInfo()));
    // The earlier second file is kept and named so; nothing more is said.
    EXPECT_EQ(converter.StoppedText(), "Conversion stopped: the earlier file '" +
                                           converter.OutputFileName(2) + "' is kept as it was.");
    EXPECT_EQ(test::FileBytes(target), QByteArray("the user's own\n"));
    EXPECT_TRUE(QFileInfo(converter.OutputFileName(3)).isSymLink());
    EXPECT_EQ(test::FileBytes(converter.OutputFileName(4)), fourthBytes);
}

// Another recording written over the file in place after the first output
// file of a split conversion is completed, before the second is read: another
// tag; the same beginning with other hits behind it; or the same recording
// begun anew, its header counting fewer sets than are being converted (the
// sets behind them still the old ones). The second file's pass finds it at
// its first set: the conversion ends with the changed-while-read text naming
// that file, which holds no data line and no end line, no file after it is
// made, and nothing says the conversion completed; the first file is whole.
TEST_F(Converter, ARecordingWrittenOverBetweenTwoOutputFilesEndsTheConversion) {
    enum class TChange { AnotherTag, SameBeginning, BegunAnew };
    const struct {
        const char* Name;
        TChange Change;
    } rows[] = {{"another tag", TChange::AnotherTag},
                {"the same beginning", TChange::SameBeginning},
                {"begun anew", TChange::BegunAnew}};
    int rowNo = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString dir = FDir + u'/' + QString::number(++rowNo);
        ASSERT_TRUE(QDir().mkpath(dir));
        test::TAcqRecording recording(dir + QStringLiteral("/run.pri"));
        recording.Parametric(1, 0, 0);
        ASSERT_TRUE(AppendHits(recording, 0, 6000));
        test::TPriFixtureOptions options;
        if (row.Change == TChange::AnotherTag)
            options.FileTag = 0x00c0ffee;
        test::TAcqRecording other(dir + QStringLiteral("/other.pri"), options);
        other.Parametric(1, 0, 0);
        ASSERT_TRUE(AppendHits(other, 0, row.Change == TChange::BegunAnew ? 2000 : 7000,
                               row.Change == TChange::SameBeginning ? 3 : 0));
        QList<QStringList> whole;
        {
            TWardexConverter reference;
            ASSERT_TRUE(reference.Setup(recording.PriPath()));
            ASSERT_TRUE(reference.Execute(SplitInfo())) << qPrintable(reference.ErrorText());
            whole = OutputLines(reference, 4);
            for (int file = 2; file <= 4; ++file)
                ASSERT_TRUE(QFile::remove(reference.OutputFileName(file)));
        }
        TWardexConverter converter;
        ASSERT_TRUE(converter.Setup(recording.PriPath()));
        QStringList statuses;
        converter.SetOnStatus([&](TWardexConverter*, const QString& Status) {
            if (Status == QStringLiteral("Conversion completed.") && !statuses.contains(Status)) {
                EXPECT_TRUE(
                    test::WriteOverInPlace(recording.PriPath(), test::FileBytes(other.PriPath())));
            }
            statuses << Status;
        });
        EXPECT_FALSE(converter.Execute(SplitInfo()));
        EXPECT_TRUE(converter.RecordingChanged());
        EXPECT_EQ(converter.FilesCreated(), 2);
        const QString text = "The file '" + recording.PriPath() +
                             "' was changed while it was read: the output '" +
                             converter.OutputFileName(2) + "' is incomplete.";
        EXPECT_EQ(converter.ErrorText(), text);
        ASSERT_FALSE(statuses.isEmpty());
        EXPECT_EQ(statuses.last(), text);
        EXPECT_EQ(statuses.count(QStringLiteral("Conversion completed.")), 1);
        const QList<QStringList> outputs = OutputLines(converter, 4);
        EXPECT_EQ(outputs[0], whole[0]);
        // The header alone, its counts left blank.
        ASSERT_EQ(outputs[1].size(), 34);
        EXPECT_EQ(outputs[1][0], QStringLiteral("         ,\"U\""));
        EXPECT_TRUE(outputs[2].isEmpty());
        EXPECT_TRUE(outputs[3].isEmpty());
    }
}

// Without channels in the event builder the event processor is left out of
// the chain's client lists: it receives nothing. With channels it takes the
// hits and the output takes its events.
TEST_F(Converter, TheEventProcessorReceivesHitsOnlyWithChannels) {
    const QString pri =
        Fixture(QStringLiteral("evoff"), {FixtureHit(1, 10000), FixtureHit(2, 10100)});
    TWardexConverter converter;
    ASSERT_TRUE(converter.Setup(pri));
    const auto hitClients = [&converter] {
        const auto* list = converter.FilterProcessor()->ClientList(ckHit);
        return list ? *list : std::vector<TDataControl*>{};
    };
    ASSERT_TRUE(converter.Execute(GoldenInfo()));
    EXPECT_EQ(hitClients(),
              std::vector<TDataControl*>{static_cast<TDataControl*>(converter.Output())});
    EXPECT_EQ(test::DataFileLines(FDir + QStringLiteral("/evoff.dat")).size(), 35 + 2);
    converter.EventProcessor()->EventBuilder().SetChanFunction(1, ecoNorm);
    converter.EventProcessor()->EventBuilder().SetChanFunction(2, ecoNorm);
    ASSERT_TRUE(converter.Execute(GoldenInfo()));
    EXPECT_EQ(hitClients(),
              std::vector<TDataControl*>{static_cast<TDataControl*>(converter.EventProcessor())});
    EXPECT_EQ(test::DataFileLines(FDir + QStringLiteral("/evoff.dat")).size(), 35 + 1);
}

TEST_F(Converter, WithoutASetupEverythingIsNotAvailable) {
    TWardexConverter converter;
    EXPECT_FALSE(converter.SetupValid());
    EXPECT_EQ(converter.InpFileName(), QStringLiteral("<none>"));
    EXPECT_EQ(converter.OutFileName(), QStringLiteral("<none>"));
    QString text;
    converter.FilterText(text);
    EXPECT_EQ(text, QStringLiteral("n/a"));
    QStringList lines;
    converter.GetEventBuildText(lines);
    EXPECT_EQ(lines, QStringList{"n/a"});
    EXPECT_FALSE(converter.Execute(GoldenInfo()));
    // A file that is no PRI file leaves it without a setup, with the opening's box.
    const QString junk = FDir + QStringLiteral("/junk.pri");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no data");
    file.close();
    EXPECT_FALSE(converter.Setup(junk));
    EXPECT_FALSE(converter.SetupValid());
    ASSERT_EQ(FBoxes.Count(), 1);
    EXPECT_EQ(FBoxes.Last().Text, junk + QStringLiteral(" is not a valid Primary Data File."));

    // A PRI file that another program rewrites in place is in use, not foreign.
    const QString held = Fixture(QStringLiteral("held"), {FixtureHit(1, 10000)});
    TFile holder(held);
    ASSERT_TRUE(holder.OpenWrite(fsNone));
    EXPECT_FALSE(converter.Setup(held));
    ASSERT_EQ(FBoxes.Count(), 2);
    EXPECT_EQ(FBoxes.Last().Text,
              held + QStringLiteral(" is in use: another program is writing it."));
}

TEST_F(Converter, EventBuilderText) {
    TWardexConverter converter;
    ASSERT_TRUE(converter.Setup(Fixture(QStringLiteral("text"), {FixtureHit(1, 10000)})));
    QStringList lines;
    converter.GetEventBuildText(lines);
    EXPECT_EQ(lines, QStringList{"No channels defined. Event Builder disabled."});
    TEventBuilder& builder = converter.EventProcessor()->EventBuilder();
    builder.SetChanFunction(12, ecoGuard);
    builder.SetChanFunction(3, ecoNorm);
    builder.SetDT1XMax(0.25f);
    lines.clear();
    converter.GetEventBuildText(lines);
    EXPECT_EQ(lines, (QStringList{"2 channels in use", "Channel   3  Normal", "Channel  12  Guard",
                                  "FHCDT: 1st-Hit Discrimination Time: 2 [ms]",
                                  "DT1X-Max: Max. dT to First-Hit:     0.25 [ms]",
                                  "DTNX-Max: Max. dT to previous Hit:  2 [ms]"}));
}

} // namespace
} // namespace korvex
