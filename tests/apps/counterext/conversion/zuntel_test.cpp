// The counter extender on PRI fixtures: the wrap count in PCTD, the bytes it
// leaves alone, a stopped run run again, the files it refuses and its progress.

#include "apps/counterext/conversion/zuntel.h"
#include "lib/settings/korvex_ini_file.h"
#include "lib/ui/core/tick_clock.h"
#include "tests/apps/counterext/zuntel_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>

#include <vector>

namespace korvex {
namespace {

using test::TZuntelFixture;

QString FixturePath(const QString& Name) {
    return test::FreshDir() + QStringLiteral("/") + Name;
}

struct TPctaRow {
    const char* Name;
    std::vector<uint16_t> Pcta;
    std::vector<uint16_t> Pctd;
    int HitsBetween;
};

TEST(Zuntel, PctdCountsTheWrapsOfPcta) {
    const TPctaRow rows[] = {
        {"wraps of the table", {65530, 65535, 3, 10, 2}, {0, 0, 1, 1, 2}, 3},
        // 300 hits after each set put every parametric set on a page of its
        // own, with pages without parametric sets between them.
        {"the count goes on across pages", {65530, 65535, 3, 10, 2}, {0, 0, 1, 1, 2}, 300},
        {"equal values are no wrap", {65535, 65535, 0, 0}, {0, 0, 1, 1}, 3},
        {"the first set never counts", {0, 1, 0}, {0, 0, 1}, 3},
        {"one set only", {17}, {0}, 0},
        // With its labels and the last hit: two pages filled to their last
        // set, so that the search after the last page starts behind the file.
        {"the file ends with a full page",
         {65530, 65535, 3, 10, 2, 7, 1, 1, 0, 65535, 4},
         {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5},
         45},
    };
    for (const TPctaRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = FixturePath(QStringLiteral("table.pri"));
        TZuntelFixture fixture;
        fixture.Pcta = row.Pcta;
        fixture.HitsBetween = row.HitsBetween;
        std::vector<int64_t> setNos;
        ASSERT_TRUE(test::WriteZuntelFixture(path, fixture, &setNos));
        TZuntel run(path);
        ASSERT_TRUE(run.Execute()) << run.ErrorText().toStdString();
        std::vector<uint16_t> pctd;
        for (int64_t n : setNos)
            pctd.push_back(test::PctdOfSet(path, n));
        EXPECT_EQ(pctd, row.Pctd);
        EXPECT_FALSE(run.IsOpen());
    }
}

// Every changed byte lies at offset 10 or 11 of a parametric set: header,
// parameter area, directories, PCTA and all other sets keep their bytes, also
// for a file whose directories carry only the 16-bit label page of an older
// writer (which the page reader fills into the 32-bit field in its buffer).
TEST(Zuntel, OnlyThePctdWordsOfParametricSetsChange) {
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older writer" : "current writer");
        const QString path = FixturePath(QStringLiteral("bytes.pri"));
        TZuntelFixture fixture;
        fixture.Pcta = test::ClimbingPcta(40, 60000, 9000);
        fixture.HitsBetween = 40; // about six parametric sets per page
        fixture.Counters16Only = older;
        std::vector<int64_t> setNos;
        ASSERT_TRUE(test::WriteZuntelFixture(path, fixture, &setNos));
        const QByteArray before = test::FileBytes(path);

        TZuntel run(path);
        ASSERT_TRUE(run.Execute()) << run.ErrorText().toStdString();
        const QByteArray after = test::FileBytes(path);
        ASSERT_EQ(after.size(), before.size());

        std::vector<bool> pctdByte(size_t(before.size()), false);
        for (int64_t n : setNos) {
            const int64_t at = 20480 + 32 * (n - 1) + 10;
            pctdByte[size_t(at)] = pctdByte[size_t(at + 1)] = true;
        }
        int changed = 0;
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (before[i] == after[i])
                continue;
            ++changed;
            EXPECT_TRUE(pctdByte[size_t(i)]) << "byte " << i << " changed";
        }
        EXPECT_GT(changed, 0);
        const std::vector<uint16_t> expected = test::ExpectedPctd(fixture.Pcta);
        for (size_t i = 0; i < setNos.size(); ++i)
            EXPECT_EQ(test::PctdOfSet(path, setNos[i]), expected[i]) << "parametric set " << i;
    }
}

TEST(Zuntel, AStoppedRunRunAgainGivesTheFileOfOneRun) {
    TZuntelFixture fixture;
    fixture.Pcta = test::ClimbingPcta(30, 50000, 7000);
    fixture.HitsBetween = 60;
    std::vector<int64_t> setNos;
    const QString once = FixturePath(QStringLiteral("once.pri"));
    ASSERT_TRUE(test::WriteZuntelFixture(once, fixture, &setNos));
    const QString twice = QFileInfo(once).absolutePath() + QStringLiteral("/twice.pri");
    ASSERT_TRUE(QFile::copy(once, twice));

    TZuntel whole(once);
    ASSERT_TRUE(whole.Execute());

    // The clock stands still: only the first page reports, and the break
    // asked for there ends the run after that page.
    test::TStepClock still(0);
    TZuntel stopped(twice, &still);
    std::vector<float> reports;
    stopped.SetOnStatus([&](float Done) {
        reports.push_back(Done);
        stopped.SetUserBreak(true);
    });
    ASSERT_TRUE(stopped.Execute());
    EXPECT_TRUE(stopped.UserBreak());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_LT(reports.front(), 1.0f);
    EXPECT_EQ(reports.back(), 1.0f);
    // The first page is converted, the last parametric set keeps its old PCTD.
    EXPECT_EQ(test::PctdOfSet(twice, setNos.front()), 0);
    EXPECT_EQ(test::PctdOfSet(twice, setNos.back()), fixture.OldPctd);
    EXPECT_NE(test::FileBytes(twice), test::FileBytes(once));

    TZuntel again(twice);
    ASSERT_TRUE(again.Execute());
    EXPECT_FALSE(again.UserBreak());
    EXPECT_EQ(test::FileBytes(twice), test::FileBytes(once));
}

struct TRefusalRow {
    const char* Name;
    std::function<void(const QString& Path)> Prepare;
    QString ErrorEnd; // how ErrorText ends
    bool Unchanged;   // the file keeps all its bytes
};

TEST(Zuntel, RefusedFilesAreLeftAlone) {
    std::unique_ptr<TPrimaryFileSet> reader;
    const TRefusalRow rows[] = {
        {"another program of the suite reads it",
         [&](const QString& Path) {
             reader = std::make_unique<TPrimaryFileSet>(Path);
             ASSERT_TRUE(reader->OpenFileRead());
         },
         QStringLiteral(" cannot be opened for writing: another program is reading it."), true},
        {"the acquisition program writes it",
         [](const QString& Path) {
             TKorvexIniFile().WriteString(QStringLiteral("MessageCommunication"),
                                          QStringLiteral("PRIFile"), Path);
         },
         QStringLiteral("is being written by the acquisition program and cannot be converted "
                        "now."),
         true},
        {"the acquisition program writes it under another name (a link to it)",
         [](const QString& Path) {
             const QString link = Path + QStringLiteral(".recording.pri");
             QFile::remove(link);
             ASSERT_TRUE(QFile::link(Path, link));
             TKorvexIniFile().WriteString(QStringLiteral("MessageCommunication"),
                                          QStringLiteral("PRIFile"), link);
         },
         QStringLiteral("is being written by the acquisition program and cannot be converted "
                        "now."),
         true},
        {"header format is not 3",
         [](const QString& Path) { ASSERT_TRUE(test::PatchU16(Path, 2, 4)); },
         QStringLiteral(" is not a valid Primary Data File."), true},
        {"a page cannot be read",
         [](const QString& Path) {
             QFile f(Path);
             ASSERT_TRUE(f.resize(f.size() - 100));
         },
         // Pages before the unreadable one stay converted.
         QStringLiteral("cannot be read. The file ends after 53148 bytes, before the end of the "
                        "page (it has been cut short)"),
         false},
    };
    for (const TRefusalRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = FixturePath(QStringLiteral("refused.pri"));
        TZuntelFixture fixture;
        fixture.Pcta = test::ClimbingPcta(10, 60000, 9000);
        fixture.HitsBetween = 100;
        ASSERT_TRUE(test::WriteZuntelFixture(path, fixture));
        row.Prepare(path);
        const QByteArray before = test::FileBytes(path);
        TZuntel run(path);
        EXPECT_FALSE(run.Execute());
        EXPECT_TRUE(run.ErrorText().endsWith(row.ErrorEnd)) << run.ErrorText().toStdString();
        EXPECT_TRUE(run.ErrorText().startsWith(path)) << run.ErrorText().toStdString();
        EXPECT_FALSE(run.IsOpen());
        reader.reset();
        TKorvexIniFile().WriteString(QStringLiteral("MessageCommunication"),
                                     QStringLiteral("PRIFile"), QStringLiteral("<none>"));
        if (row.Unchanged) {
            EXPECT_EQ(test::FileBytes(path), before);
        }
    }
}

TEST(Zuntel, PageThatCannotBeRewrittenGivesTheSystemReason) {
    const QString path = FixturePath(QStringLiteral("full.pri"));
    TZuntelFixture fixture;
    fixture.Pcta = test::ClimbingPcta(10, 60000, 9000);
    fixture.HitsBetween = 100;
    ASSERT_TRUE(test::WriteZuntelFixture(path, fixture));
    const QByteArray before = test::FileBytes(path);
    TZuntel run(path);
    {
        // No room for any byte more: every page rewrite fails as on a full disk.
        test::TFileSizeLimit full(1);
        ASSERT_TRUE(full.Active());
        EXPECT_FALSE(run.Execute());
    }
    EXPECT_TRUE(run.ErrorText().startsWith(path + QStringLiteral(": page ")))
        << run.ErrorText().toStdString();
    EXPECT_TRUE(run.ErrorText().endsWith(QStringLiteral(" cannot be rewritten. File too large")))
        << run.ErrorText().toStdString();
    EXPECT_FALSE(run.IsOpen());
    EXPECT_EQ(test::FileBytes(path), before);
}

// While the run rewrites pages nobody else of the suite may open the file.
TEST(Zuntel, TheFileIsHeldExclusivelyDuringTheRun) {
    const QString path = FixturePath(QStringLiteral("held.pri"));
    TZuntelFixture fixture;
    fixture.Pcta = test::ClimbingPcta(10, 1, 9000);
    ASSERT_TRUE(test::WriteZuntelFixture(path, fixture));
    TZuntel run(path);
    int refusedOpens = 0;
    run.SetOnStatus([&](float) {
        TPrimaryFileSet other(path);
        if (!other.OpenFileRead() && other.Error() == kErrorSharingViolation)
            ++refusedOpens;
    });
    ASSERT_TRUE(run.Execute());
    // The report at the end comes after the file is closed again.
    EXPECT_EQ(refusedOpens, 1);
    TPrimaryFileSet after(path);
    EXPECT_TRUE(after.OpenFileRead());
}

struct TProgressRow {
    const char* Name;
    std::vector<uint16_t> Pcta;
    int HitsBetween;
    uint32_t ClockStep; // ms per reading of the clock
    bool EmptyHeader;   // the header counts no sets at all
    size_t MinReports;
};

TEST(Zuntel, ProgressGrowsToOne) {
    const TProgressRow rows[] = {
        {"a report per page with a fast clock", test::ClimbingPcta(20, 0, 5000), 80, 300, false, 5},
        {"first page and end with a clock that stands", test::ClimbingPcta(20, 0, 5000), 80, 0,
         false, 2},
        {"no parametric sets: straight to the end", {}, 0, 300, false, 1},
        {"a header that counts no sets", {}, 0, 300, true, 1},
    };
    for (const TProgressRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = FixturePath(QStringLiteral("progress.pri"));
        TZuntelFixture fixture;
        fixture.Pcta = row.Pcta;
        fixture.HitsBetween = row.HitsBetween;
        ASSERT_TRUE(test::WriteZuntelFixture(path, fixture));
        if (row.EmptyHeader) {
            ASSERT_TRUE(test::PatchU16(path, 8, 0)); // LastSetWordIndex 0 on page 0
        }
        const QByteArray before = test::FileBytes(path);
        test::TStepClock clock(row.ClockStep);
        TZuntel run(path, &clock);
        std::vector<float> reports;
        run.SetOnStatus([&](float Done) { reports.push_back(Done); });
        ASSERT_TRUE(run.Execute()) << run.ErrorText().toStdString();
        ASSERT_GE(reports.size(), row.MinReports);
        EXPECT_EQ(reports.back(), 1.0f);
        for (size_t i = 1; i < reports.size(); ++i)
            EXPECT_LE(reports[i - 1], reports[i]);
        if (row.Pcta.empty()) {
            EXPECT_EQ(test::FileBytes(path), before);
        }
    }
    EXPECT_EQ(TZuntel::Fraction(7, 0), 1.0f);
    EXPECT_EQ(TZuntel::Fraction(300, 256), 1.0f);
    EXPECT_EQ(TZuntel::Fraction(64, 256), 0.25f);
}

} // namespace
} // namespace korvex
