// The counter extender reads the pages in blocks of 16 pages (128 KiB) and
// writes the rewritten pages back in runs: on files laid out around the
// blocks' edges it leaves the bytes that a rewrite page by page leaves (the
// fixture's sets converted up to the page where the run ends), with the same
// messages, and a write that stops half-way leaves every page old or new.

#include "apps/counterext/conversion/zuntel.h"
#include "lib/pri/file/primary_page_block.h"
#include "tests/apps/counterext/zuntel_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvex {
namespace {

constexpr int64_t kDataStart = 20480;
constexpr int64_t kPageBytes = 8192;
constexpr int64_t kBlockPages = TPrimaryPageBlock::MaxPages;
constexpr int64_t kNoFailure = -1;

int64_t PageAt(int64_t Page, int64_t Offset = 0) {
    return kDataStart + Page * kPageBytes + Offset;
}

// The first set number of page Page that is no directory.
int64_t FirstSetOf(int64_t Page) {
    return Page * 256 + 2;
}

// Every Step-th set from First up to Last, leaving out directory slots.
std::vector<int64_t> EverySet(int64_t First, int64_t Step, int64_t Last) {
    std::vector<int64_t> result;
    for (int64_t n = First; n <= Last; n += Step)
        if (n % 256 != 1)
            result.push_back(n);
    return result;
}

// PCTA values that wrap every few sets, so that the count goes on across
// pages and blocks.
std::vector<uint16_t> WrappingPcta(size_t Count) {
    return test::ClimbingPcta(int(Count), 60000, 9000);
}

struct TLayoutRow {
    const char* Name;
    int64_t Sets;
    std::vector<int64_t> ParametricSetNos;
    int64_t CutAt = 0;               // the file is cut to this many bytes (0: whole)
    int64_t UnreadPage = kNoFailure; // the page the run cannot read
    std::vector<uint16_t> Pcta = {}; // one each; empty: WrappingPcta
};

TEST(ZuntelBlocks, LayoutsGiveTheBytesOfAPageByPageRun) {
    const int64_t b = kBlockPages;
    const int64_t edge = b * 256; // the last set of the first block
    const TLayoutRow rows[] = {
        {"one page, partly filled", 40, {2, 5, 17, 40}},
        {"one page, full", 256, {2, 100, 255, 256}},
        {"three blocks, every page rewritten, the last page partial", (3 * b - 1) * 256 + 10,
         EverySet(3, 37, (3 * b - 1) * 256 + 10)},
        {"one block whose last page is full", b * 256, EverySet(2, 50, b * 256)},
        {"parametric sets on both sides of a block edge, a wrap across it",
         (b + 2) * 256,
         {3, edge, FirstSetOf(b), FirstSetOf(b) + 1},
         0,
         kNoFailure,
         {100, 65000, 5, 10}},
        // Runs of rewritten pages: 0; 5 to 7; b - 2; b + 1; 2b; 2b + 3.
        {"pages without parametric sets inside a block and around a block edge",
         (2 * b + 4) * 256,
         {FirstSetOf(0), FirstSetOf(5), FirstSetOf(6) + 9, FirstSetOf(7), FirstSetOf(b - 2) + 254,
          FirstSetOf(b + 1), FirstSetOf(2 * b), FirstSetOf(2 * b + 3) + 254}},
        {"a read error in the middle of the second block", 3 * b * 256,
         EverySet(3, 37, 3 * b * 256), PageAt(b + b / 2, 4000), b + b / 2},
        {"a read error at the first page of a block", 3 * b * 256, EverySet(3, 37, 3 * b * 256),
         PageAt(2 * b, 100), 2 * b},
        {"a read error inside the first block, after pages without parametric sets",
         b * 256,
         {FirstSetOf(0), FirstSetOf(1), FirstSetOf(b - 2)},
         PageAt(b / 2 + 2, 8000),
         b / 2 + 2},
    };
    for (const TLayoutRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = test::FreshDir() + QStringLiteral("/layout.pri");
        const std::vector<uint16_t> pcta =
            row.Pcta.empty() ? WrappingPcta(row.ParametricSetNos.size()) : row.Pcta;
        ASSERT_TRUE(test::WriteZuntelLayout(path, row.Sets, row.ParametricSetNos, pcta));
        if (row.CutAt > 0) {
            ASSERT_TRUE(QFile::resize(path, row.CutAt));
        }
        const QByteArray before = test::FileBytes(path);

        TZuntel run(path);
        const bool done = run.Execute();
        EXPECT_FALSE(run.IsOpen());
        // How far the run got: every page, or those before the one it could
        // not read.
        EXPECT_EQ(run.ConvertedPages(),
                  row.UnreadPage == kNoFailure ? run.PagesOnFile() : uint32_t(row.UnreadPage));
        EXPECT_EQ(run.PagesOnFile(), uint32_t((row.Sets + 255) / 256));
        if (row.UnreadPage == kNoFailure) {
            EXPECT_TRUE(done) << run.ErrorText().toStdString();
            EXPECT_EQ(run.ErrorText().toStdString(), "");
        } else {
            EXPECT_FALSE(done);
            // The end of the file is no system error: the reason is the end.
            EXPECT_EQ(run.ErrorText().toStdString(),
                      (path + QStringLiteral(": page %1 cannot be read. The file ends after %2 "
                                             "bytes, before the end of the page (it has been "
                                             "cut short)")
                                  .arg(row.UnreadPage)
                                  .arg(row.CutAt))
                          .toStdString());
        }
        const QByteArray after = test::FileBytes(path);
        EXPECT_TRUE(after == test::ConvertedBytes(before, row.ParametricSetNos, pcta,
                                                  row.UnreadPage == kNoFailure ? INT64_MAX
                                                                               : row.UnreadPage));
        EXPECT_NE(after, before);
    }
}

struct TStopRow {
    const char* Name;
    int64_t Limit; // no write reaches beyond this byte of the file
    int64_t FailedPage;
};

// A write that stops at the file-size limit ends inside a run of pages: the
// pages before the page it stops in are new, that page and all after it
// old. (A rewrite page by page leaves the page it stops in with its sets new
// up to the limit and old behind it; the block's write puts its old bytes
// back.) A run without the limit then gives the converted file.
TEST(ZuntelBlocks, AWriteThatStopsHalfWayLeavesEveryPageOldOrNew) {
    const int64_t b = kBlockPages;
    const TStopRow rows[] = {
        {"at the edge of two pages", PageAt(5), 5},
        {"inside the directory of a page", PageAt(5, 10), 5},
        {"inside the sets of a page", PageAt(5, 3000), 5},
        {"at the last byte of a page", PageAt(6) - 1, 5},
        {"inside the first page of the file", PageAt(0, 40), 0},
        {"at the edge of two blocks", PageAt(b), b},
        {"in a later block", PageAt(2 * b + 3, 5000), 2 * b + 3},
    };
    const int64_t sets = 4 * b * 256;
    const std::vector<int64_t> setNos = EverySet(3, 37, sets);
    const std::vector<uint16_t> pcta = WrappingPcta(setNos.size());
    for (const TStopRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = test::FreshDir() + QStringLiteral("/stopped.pri");
        ASSERT_TRUE(test::WriteZuntelLayout(path, sets, setNos, pcta));
        const QByteArray before = test::FileBytes(path);
        {
            test::TFileSizeLimit limit(rlim_t(row.Limit));
            ASSERT_TRUE(limit.Active());
            TZuntel run(path);
            EXPECT_FALSE(run.Execute());
            EXPECT_EQ(run.ErrorText().toStdString(),
                      (path + QStringLiteral(": page %1 cannot be rewritten. File too large")
                                  .arg(row.FailedPage))
                          .toStdString());
            EXPECT_FALSE(run.IsOpen());
            EXPECT_EQ(run.ConvertedPages(), uint32_t(row.FailedPage));
        }
        EXPECT_TRUE(test::FileBytes(path) ==
                    test::ConvertedBytes(before, setNos, pcta, row.FailedPage));

        TZuntel again(path);
        ASSERT_TRUE(again.Execute()) << again.ErrorText().toStdString();
        EXPECT_TRUE(test::FileBytes(path) == test::ConvertedBytes(before, setNos, pcta));
    }
}

// What a run of the conversion of Path says when Change is made once while
// it converts page AtPage (every page reports); Changed: Change was made.
struct TChangedRun {
    bool Done = false;
    bool Changed = false;
    bool Open = true;
    std::string Error;
    uint32_t ConvertedPages = 0;
};

TChangedRun RunChangingAt(const QString& Path, int64_t AtPage,
                          const std::function<bool()>& Change) {
    test::TStepClock clock(300);
    TZuntel run(Path, &clock);
    TChangedRun result;
    run.SetOnStatus([&](float) {
        if (!result.Changed && (run.CurrentSetNo() - 1) / 256 == AtPage)
            result.Changed = Change();
    });
    result.Done = run.Execute();
    result.Open = run.IsOpen();
    result.Error = run.ErrorText().toStdString();
    result.ConvertedPages = run.ConvertedPages();
    return result;
}

// Another recording written over the file in place while the run holds a
// block of it (as a copy that does not cut the file first writes it): the
// run stops with the text of a pass whose file was changed while it was
// read, and the file holds the other recording byte for byte: nothing of the
// recording read reaches it, converted or not. The run counts as converted
// the pages written back before the change, none of the block it held then.
//
// Another tag over the very same sets differs from the recording read in its
// header alone: only the check of the recording before each write-back finds
// it (the bytes under the changes are those read), between blocks as inside
// one, so the file keeps the other recording only while that check is made.
TEST(ZuntelBlocks, ARecordingWrittenAnewInPlaceStopsTheRunAndKeepsItsBytes) {
    enum class TOther { AnotherTag, SameBeginning, TagOverTheSameSets };
    struct TRow {
        const char* Name;
        int64_t AtPage; // written over while the run converts this page
        TOther Other;
        uint32_t ConvertedPages;
    };
    const int64_t b = kBlockPages;
    const TRow rows[] = {
        {"another tag, inside the first block", 5, TOther::AnotherTag, 0},
        {"another tag, at the last page of a block", b - 1, TOther::AnotherTag, 0},
        {"another tag, at the first page of the next block", b, TOther::AnotherTag, uint32_t(b)},
        {"the same beginning, inside the first block", 5, TOther::SameBeginning, 0},
        {"the same beginning, in the second block", b + 3, TOther::SameBeginning, uint32_t(b)},
        {"another tag over the same sets, inside the first block", 5, TOther::TagOverTheSameSets,
         0},
        {"another tag over the same sets, at the last page of a block", b - 1,
         TOther::TagOverTheSameSets, 0},
        {"another tag over the same sets, at the first page of the next block", b,
         TOther::TagOverTheSameSets, uint32_t(b)},
    };
    const int64_t sets = 3 * b * 256;
    const std::vector<int64_t> setNos = EverySet(3, 37, sets);
    const std::vector<uint16_t> pcta = WrappingPcta(setNos.size());
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString dir = test::FreshDir();
        const QString path = dir + QStringLiteral("/anew.pri");
        const QString other = dir + QStringLiteral("/other.pri");
        ASSERT_TRUE(test::WriteZuntelLayout(path, sets, setNos, pcta));
        if (row.Other == TOther::SameBeginning) {
            ASSERT_TRUE(test::WriteZuntelLayout(other, sets, setNos,
                                                test::ClimbingPcta(int(setNos.size()), 100, 7000)));
        } else if (row.Other == TOther::AnotherTag) {
            const std::vector<int64_t> otherNos = EverySet(4, 41, sets);
            ASSERT_TRUE(test::WriteZuntelLayout(other, sets, otherNos,
                                                WrappingPcta(otherNos.size()), 0xBEEF, 7));
        } else {
            ASSERT_TRUE(test::WriteZuntelLayout(other, sets, setNos, pcta, 0xBEEF, 7));
        }
        const QByteArray anew = test::FileBytes(other);
        if (row.Other == TOther::TagOverTheSameSets) {
            // Only the header differs.
            const QByteArray read = test::FileBytes(path);
            ASSERT_EQ(read.size(), anew.size());
            ASSERT_NE(read.left(kDataStart), anew.left(kDataStart));
            ASSERT_TRUE(read.mid(kDataStart) == anew.mid(kDataStart));
        }

        const TChangedRun run =
            RunChangingAt(path, row.AtPage, [&] { return test::WriteOverInPlace(path, anew); });
        EXPECT_FALSE(run.Done);
        EXPECT_TRUE(run.Changed);
        EXPECT_EQ(run.Error, ("The file '" + path +
                              "' was changed while it was read: the conversion is incomplete.")
                                 .toStdString());
        EXPECT_FALSE(run.Open);
        EXPECT_TRUE(test::FileBytes(path) == anew);
        EXPECT_EQ(run.ConvertedPages, row.ConvertedPages);
    }
}

struct TCutRow {
    const char* Name;
    int64_t AtPage;     // cut while the run converts this page
    int64_t CutAt;      // the file's new length
    int64_t FailedPage; // the first page not converted
    const char* What;   // "read" or "rewritten"
};

// The file cut short while the run holds a block of it: the write-back
// writes the pages that lie whole inside the file as it is then and no byte
// behind its end, so that the file stays as short as it was cut, and the run
// names the page and the file's end as the reason.
TEST(ZuntelBlocks, AFileCutShortUnderTheRunIsNotMadeLongerAgain) {
    const int64_t b = kBlockPages;
    const TCutRow rows[] = {
        {"inside a page behind the page in work", b + 4, PageAt(b + 6, 1000), b + 6, "rewritten"},
        {"at a page edge before the page in work", b + 4, PageAt(b + 2), b + 2, "rewritten"},
        {"inside the first page of the block", b + 4, PageAt(b, 100), b, "rewritten"},
        {"at the edge of the next block", b - 1, PageAt(b), b, "read"},
    };
    const int64_t sets = 3 * b * 256;
    const std::vector<int64_t> setNos = EverySet(3, 37, sets);
    const std::vector<uint16_t> pcta = WrappingPcta(setNos.size());
    for (const TCutRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = test::FreshDir() + QStringLiteral("/cut.pri");
        ASSERT_TRUE(test::WriteZuntelLayout(path, sets, setNos, pcta));
        const QByteArray before = test::FileBytes(path);

        const TChangedRun run =
            RunChangingAt(path, row.AtPage, [&] { return QFile::resize(path, row.CutAt); });
        EXPECT_FALSE(run.Done);
        EXPECT_TRUE(run.Changed);
        EXPECT_EQ(run.Error,
                  (path + QStringLiteral(": page %1 cannot be %2. The file ends after %3 bytes, "
                                         "before the end of the page (it has been cut short)")
                              .arg(row.FailedPage)
                              .arg(QLatin1String(row.What))
                              .arg(row.CutAt))
                      .toStdString());
        EXPECT_FALSE(run.Open);
        EXPECT_EQ(run.ConvertedPages, uint32_t(row.FailedPage));
        const QByteArray after = test::FileBytes(path);
        EXPECT_EQ(after.size(), row.CutAt);
        EXPECT_TRUE(after ==
                    test::ConvertedBytes(before.left(row.CutAt), setNos, pcta, row.FailedPage));
    }
}

// A second run of the same object reads the file as it is now, not the
// pages its first run held.
TEST(ZuntelBlocks, ARunAgainReadsTheFileAnew) {
    const QString path = test::FreshDir() + QStringLiteral("/again.pri");
    const std::vector<int64_t> setNos = {FirstSetOf(0), FirstSetOf(1), FirstSetOf(2)};
    std::vector<uint16_t> pcta = {10, 20, 30};
    ASSERT_TRUE(test::WriteZuntelLayout(path, 3 * 256, setNos, pcta));
    const QByteArray before = test::FileBytes(path);
    TZuntel run(path);
    ASSERT_TRUE(run.Execute()) << run.ErrorText().toStdString();
    // PCTA of the second set now lies below the first: one wrap from there on.
    pcta[1] = 5;
    ASSERT_TRUE(test::PatchU16(path, kDataStart + 32 * (setNos[1] - 1) + 12, pcta[1]));
    ASSERT_TRUE(run.Execute()) << run.ErrorText().toStdString();
    QByteArray expected = test::ConvertedBytes(before, setNos, pcta);
    expected[qsizetype(kDataStart + 32 * (setNos[1] - 1) + 12)] = char(pcta[1]);
    EXPECT_TRUE(test::FileBytes(path) == expected);
    EXPECT_EQ(test::PctdOfSet(path, setNos[2]), 1);
}

} // namespace
} // namespace korvex
