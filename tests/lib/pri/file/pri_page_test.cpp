// Header, counters, pages and sizing of PRI files (TPrimaryFilePage).

#include "lib/pri/file/primary_file_set.h"
#include "tests/lib/pri/file/pri_test_util.h"
#include "tests/support/pri/pri_fixture_writer.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStorageInfo>

#include <cmath>

using namespace korvex;
using namespace korvex::test;

namespace {

// A small valid file: `sets` sets of hits after the directory.
QString SmallFile(const QString& dir, int sets, const TPriFixtureOptions& options = {},
                  const QString& name = "small.pri") {
    const QString path = dir + "/" + name;
    TPriFixtureWriter w(path, options);
    int64_t t = options.StartTime;
    while (w.SetsWritten() < sets)
        w.Hit(1, t += 100);
    EXPECT_TRUE(w.Finish()) << w.ErrorText().toStdString();
    return path;
}

struct THeaderRow {
    const char* Name;
    std::vector<std::pair<int64_t, uint32_t>> U16; // offset, value
    std::vector<std::pair<int64_t, uint32_t>> U32;
    bool Valid;
    uint32_t LastPage, DataPages, LastLabelPage;
};

} // namespace

TEST(PriHeader, CountersAndValidity) {
    const THeaderRow rows[] = {
        {"copies agree", {}, {}, true, 0, 1, 0},
        {"saturated copy keeps 32-bit LastPage", {{6, 65535}}, {{48, 70000}}, true, 70000, 1, 0},
        {"older writer: LastPage from the 16-bit copy", {{6, 12}}, {{48, 0}}, true, 12, 1, 0},
        {"older writer: DataPages and LastLabelPage",
         {{0, 3}, {20, 7}},
         {{52, 0}, {56, 0}},
         true,
         0,
         3,
         7},
        {"saturated DataPages keeps 70000", {{0, 65535}}, {{52, 70000}}, true, 0, 70000, 0},
        {"LastPage at the largest size",
         {{6, 65535}, {0, 65535}},
         {{48, 8388506}, {52, 8388507}},
         true,
         8388506,
         8388507,
         0},
        {"hostile LastPage beyond 8,388,507", {{6, 65535}}, {{48, 8388508}}, false, 0, 0, 0},
        {"hostile LastPage 2^32-1", {{6, 65535}}, {{48, 0xFFFFFFFF}}, false, 0, 0, 0},
        {"hostile DataPages 2^32-1", {{0, 65535}}, {{52, 0xFFFFFFFF}}, false, 0, 0, 0},
        {"Format 2", {{2, 2}}, {}, false, 0, 0, 0},
        {"ParameterOffset 41", {{4, 41}}, {}, false, 0, 0, 0},
        {"LastSetWordIndex beyond the 256th set", {{8, 4082}}, {}, false, 0, 0, 0},
    };
    const QString dir = FreshDir();
    for (const THeaderRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = SmallFile(dir, 1);
        for (auto [offset, value] : row.U16)
            ASSERT_TRUE(PatchU16(path, offset, uint16_t(value)));
        for (auto [offset, value] : row.U32)
            ASSERT_TRUE(PatchU32(path, offset, value));
        TPrimaryFileSet file(path);
        EXPECT_EQ(file.OpenFileRead(), row.Valid);
        EXPECT_TRUE(file.IsOpen()) << "an invalid header leaves the file open";
        if (row.Valid) {
            EXPECT_EQ(file.Header().LastPage, row.LastPage);
            EXPECT_EQ(file.Header().DataPages, row.DataPages);
            EXPECT_EQ(file.Header().LastLabelPage, row.LastLabelPage);
            EXPECT_EQ(file.SetsOnFile(), int64_t(row.LastPage) * 256 + 1);
            EXPECT_EQ(file.MaxSetsOnFile(), int64_t(row.DataPages) * 256);
        } else {
            EXPECT_EQ(file.SetsOnFile(), 0);
            TAnySet set;
            EXPECT_FALSE(file.GetSet(1, set)) << "no page is read through an invalid header";
        }
    }
}

TEST(PriHeader, SetsOnFileFromLastSetWordIndex) {
    struct TRow {
        const char* Name;
        int Sets;
        uint16_t PatchedLswi; // 0xFFFF: as written
        uint32_t LastPage;
        uint16_t Lswi;
        int32_t SetsOnFile;
    };
    const TRow rows[] = {
        {"one set on page 0", 1, 0xFFFF, 0, 1, 1},
        {"256th set of page 3", 1024, 0xFFFF, 3, 4081, 1024},
        {"second set of page 2", 514, 0xFFFF, 2, 17, 514},
        {"index 0 on page 2", 514, 0, 2, 0, 512},
    };
    const QString dir = FreshDir();
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = SmallFile(dir, row.Sets);
        if (row.PatchedLswi != 0xFFFF) {
            ASSERT_TRUE(PatchU16(path, 8, row.PatchedLswi));
        }
        TPrimaryFileSet file(path);
        ASSERT_TRUE(file.OpenFileRead());
        EXPECT_EQ(file.Header().LastPage, row.LastPage);
        EXPECT_EQ(file.Header().LastSetWordIndex, row.Lswi);
        EXPECT_EQ(file.SetsOnFile(), row.SetsOnFile);
    }
}

TEST(PriHeader, WriteHeaderStoresSaturatedCopies) {
    const QString path = SmallFile(FreshDir(), 1);
    TPrimaryFileSet file(path);
    ASSERT_TRUE(file.OpenFileWrite());
    file.GetHeader()->LastPage = 70000;
    file.GetHeader()->DataPages = 70001;
    file.GetHeader()->LastLabelPage = 65535;
    ASSERT_TRUE(file.WriteHeader());
    EXPECT_EQ(file.FilePos(), 0) << "WriteHeader rewinds";
    EXPECT_EQ(file.SetsOnFile(), 70000 * 256 + 1) << "derived counters recomputed";
    EXPECT_EQ(file.MaxSetsOnFile(), 70001 * 256);
    file.Close();
    EXPECT_EQ(FileU16(path, 6), 65535);
    EXPECT_EQ(FileU32(path, 48), 70000u);
    EXPECT_EQ(FileU16(path, 0), 65535);
    EXPECT_EQ(FileU32(path, 52), 70001u);
    EXPECT_EQ(FileU16(path, 20), 65535);
    EXPECT_EQ(FileU32(path, 56), 65535u);
}

TEST(PriPage, DirectoryLastLabelPageCopies) {
    const QString path = SmallFile(FreshDir(), 3);
    // Older writer: 32-bit LastLabelPage of the directory 0, 16-bit copy 7.
    ASSERT_TRUE(PatchU16(path, PagePos(0) + 10, 7));
    ASSERT_TRUE(PatchU32(path, PagePos(0) + 22, 0));
    TPrimaryFileSet file(path);
    ASSERT_TRUE(file.OpenFileWrite());
    TAnySet set;
    ASSERT_TRUE(file.GetSet(1, set));
    EXPECT_EQ(TDirectorySet(set).LastLabelPage(), 7u);

    TDirectorySet(set).SetLastLabelPage(70000);
    ASSERT_TRUE(file.RewriteCurrentPage());
    file.Close();
    EXPECT_EQ(FileU16(path, PagePos(0) + 10), 65535);
    EXPECT_EQ(FileU32(path, PagePos(0) + 22), 70000u);
}

TEST(PriPage, CreateFileWritesOnePage) {
    for (TPRIFileFormat format : {priTov3, priKrym4}) {
        SCOPED_TRACE(int(format));
        const QString path = FreshDir() + "/new.pri";
        TPrimaryFileSet creator(path);
        ASSERT_TRUE(creator.CreateFile(format));
        EXPECT_FALSE(creator.IsOpen());
        EXPECT_EQ(QFileInfo(path).size(), 20480 + 8192);

        TPrimaryFileSet file(path);
        ASSERT_TRUE(file.OpenFileRead());
        EXPECT_EQ(file.SetsOnFile(), 1);
        EXPECT_EQ(file.Header().DataPages, 1u);
        EXPECT_EQ(file.Header().Format, 3);
        EXPECT_EQ(file.Header().ParameterOffset, 40);
        EXPECT_EQ(file.Header().LastSetWordIndex, 1);
        EXPECT_EQ(file.Header().Hardware, format == priKrym4 ? 1 : 0);
        EXPECT_EQ(file.SampleRate(), format == priKrym4 ? 10000000u : 5000000u);
        TAnySet set;
        ASSERT_TRUE(file.GetSet(1, set));
        EXPECT_EQ(file.GetTypeOfSet(set), dsDirectory);
        EXPECT_FALSE(file.GetNextSet(set)) << "the directory is the only set";
        EXPECT_EQ(ReadFileBytes(path, PagePos(0), 32), std::vector<uint8_t>(32, 0));
    }
}

TEST(PriPage, SetDataSizeMB) {
    const QString dir = FreshDir();
    // The largest size is a sparse file of 64 GiB; it takes no real space, but
    // the file system must allow the length.
    ASSERT_GT(QStorageInfo(dir).bytesAvailable(), 100 * 1024 * 1024);
    struct TRow {
        const char* Name;
        int Sets;
        bool Extend;
        float MB;
        bool Ok;
        uint32_t DataPages;
    };
    const TRow rows[] = {
        {"0 MB keeps the pages in use", 1024, false, 0.0f, true, 4},
        {"0 MB on a one-page file", 1, false, 0.0f, true, 1},
        {"negative MB keeps the pages in use", 1024, false, -5.0f, true, 4},
        {"1 MB is 128 pages", 1024, false, 1.0f, true, 128},
        {"rounding ties to even: 1/256 MB is half a page", 1, false, 1.0f / 256.0f, true, 1},
        {"3/256 MB is one and a half pages", 1, false, 3.0f / 256.0f, true, 2},
        {"extend by 1 MB adds to the pages in use", 1024, true, 1.0f, true, 132},
        {"100000 MB is capped at 8,388,507 pages", 1, false, 100000.0f, true, 8388507},
        {"not a number is refused", 1, false, std::nanf(""), false, 1},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = SmallFile(dir, row.Sets);
        TPrimaryFileSet file(path);
        EXPECT_EQ(row.Extend ? file.ExtendDataSizeMB(row.MB) : file.SetDataSizeMB(row.MB), row.Ok);
        EXPECT_FALSE(file.IsOpen());
        ASSERT_TRUE(file.OpenFileRead());
        EXPECT_EQ(file.Header().DataPages, row.DataPages);
        EXPECT_EQ(file.Header().DataPages16, Saturated16(row.DataPages));
        EXPECT_EQ(file.CurrentDataSizeMB(), float(row.DataPages / 128.0));
        EXPECT_EQ(file.MinDataSizeMB(), float((row.Sets - 1) / 256 + 1) / 128.0f);
        EXPECT_EQ(QFileInfo(path).size(), 20480 + 8192 * int64_t(row.DataPages));
        file.Close();
        QFile::remove(path);
    }
    EXPECT_EQ(TPrimaryFilePage::MaxDataSizeMB(), 65535.2109375f);
}

TEST(PriPage, ShrinkNeverCutsUsedPages) {
    const QString path = SmallFile(FreshDir(), 1024);
    TPrimaryFileSet file(path);
    ASSERT_TRUE(file.SetDataSizeMB(2.0f));
    EXPECT_EQ(QFileInfo(path).size(), 20480 + 8192 * 256);
    ASSERT_TRUE(file.SetDataSizeMB(0.0f));
    EXPECT_EQ(QFileInfo(path).size(), 20480 + 8192 * 4);
    ASSERT_TRUE(file.OpenFileRead());
    EXPECT_EQ(file.Header().DataPages, 4u);
    TAnySet set;
    EXPECT_TRUE(file.GetSet(1024, set)) << "the last set survives";
}

namespace {
// A page file whose header cannot be written (as on a full disk).
class TFailingHeaderFile : public TPrimaryFileSet {
public:
    using TPrimaryFileSet::TPrimaryFileSet;
    bool WriteHeader() override { return false; }
};
} // namespace

TEST(PriPage, SizeOperationsReportAFailedHeaderWrite) {
    const QString dir = FreshDir();
    const QString path = SmallFile(dir, 1024);
    TFailingHeaderFile grow(path);
    EXPECT_FALSE(grow.SetDataSizeMB(1.0f)) << "growing";
    TFailingHeaderFile shrink(path);
    EXPECT_FALSE(shrink.SetDataSizeMB(0.0f)) << "shrinking";
    TFailingHeaderFile extend(path);
    EXPECT_FALSE(extend.ExtendDataSizeMB(1.0f));
}

TEST(PriPage, RefusedPageLeavesThePosition) {
    const QString path = SmallFile(FreshDir(), 300);
    // The header names a label on page 5 of a file of 2 pages.
    ASSERT_TRUE(PatchU16(path, 18, 1));
    ASSERT_TRUE(PatchU16(path, 20, 5));
    ASSERT_TRUE(PatchU32(path, 56, 5));
    TPrimaryFileSet file(path);
    ASSERT_TRUE(file.OpenFileRead());
    TAnySet set;
    ASSERT_TRUE(file.GetSet(3, set));
    EXPECT_FALSE(file.CreateLabelList());
    EXPECT_EQ(file.PageIndex(), 0u);
    EXPECT_EQ(file.CurrentSetNo(), 3);
    EXPECT_EQ(file.LabelCount(), 1);
}

TEST(PriPage, TruncatedPageFailsWithoutMovingThePosition) {
    const QString dir = FreshDir();
    TPriFixtureOptions options;
    options.TruncateBytes = 4096;
    const QString path = SmallFile(dir, 600, options);
    TPrimaryFileSet file(path);
    ASSERT_TRUE(file.OpenFileRead()) << "the header itself is sound";
    EXPECT_EQ(file.SetsOnFile(), 600);
    TAnySet set;
    ASSERT_TRUE(file.GetSet(512, set));
    const std::vector<uint8_t> before(set.Data(), set.Data() + 32);
    EXPECT_FALSE(file.GetNextSet(set)) << "page 2 is cut short";
    EXPECT_EQ(file.CurrentSetNo(), 512);
    EXPECT_EQ(std::vector<uint8_t>(set.Data(), set.Data() + 32), before)
        << "the buffer still holds page 1";
    TAnySet missing;
    EXPECT_FALSE(file.GetSet(513, missing));
    EXPECT_TRUE(missing.IsNull());
    EXPECT_EQ(file.CurrentSetNo(), 512);
}

TEST(PriPage, FindLastValidSet) {
    struct TRow {
        const char* Name;
        int Sets;
        int Lagging;
        uint32_t Reserved;
        uint8_t Fill;
        bool Found;
        int32_t LastValid;
        int32_t Position; // CurrentSetNo after the scan
    };
    const TRow rows[] = {
        {"free slot in the page after the header's last", 600, 100, 2, 0, true, 600, 601},
        {"free slot in the header's last page", 400, 100, 2, 0, true, 400, 401},
        {"never written page after a full one", 512, 100, 1, 0xFF, true, 512, 513},
        {"header counts every page", 600, 0, 0, 0, false, 0, -1},
    };
    const QString dir = FreshDir();
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TPriFixtureOptions options;
        options.LaggingSets = row.Lagging;
        options.ReservedFill = row.Fill;
        const QString path = dir + "/lag.pri";
        {
            TPriFixtureWriter w(path, options);
            w.ReservedPages(row.Reserved);
            int64_t t = 0;
            while (w.SetsWritten() < row.Sets)
                w.Hit(2, t += 10);
            ASSERT_TRUE(w.Finish());
        }
        TPrimaryFileSet file(path);
        ASSERT_TRUE(file.OpenFileRead());
        EXPECT_EQ(file.SetsOnFile(), row.Sets - row.Lagging);
        int32_t lastValid = -1;
        EXPECT_EQ(file.FindLastValidSet(lastValid), row.Found);
        EXPECT_EQ(lastValid, row.LastValid);
        if (row.Position > 0) {
            EXPECT_EQ(file.CurrentSetNo(), row.Position);
        }
    }
}

TEST(PriPage, SparseFileOf70000PagesSaturatesLastPage16) {
    const QString path = FreshDir() + "/sparse70000.pri";
    TPriFixtureWriter w(path);
    w.Hit(1, 10);
    w.Label("early");
    w.Gap(69998); // the next page is page 69999
    w.Hit(2, 20);
    w.Label("late");
    w.Hit(3, 30);
    ASSERT_TRUE(w.Finish());
    ASSERT_EQ(w.CurrentPage(), 69999u);

    EXPECT_EQ(FileU16(path, 6), 65535) << "LastPage16 saturated";
    EXPECT_EQ(FileU32(path, 48), 69999u);
    EXPECT_EQ(FileU16(path, 20), 65535) << "LastLabelPage16 saturated";
    EXPECT_EQ(FileU16(path, PagePos(69999) + 10), 0)
        << "directory: last label before was on page 0";

    TPrimaryFileSet file(path);
    ASSERT_TRUE(file.OpenFileRead());
    EXPECT_EQ(file.Header().LastPage, 69999u);
    EXPECT_EQ(file.Header().LastLabelPage, 69999u);
    EXPECT_EQ(file.SetsOnFile(), 69999 * 256 + 4);
    std::vector<TPriManifestEntry> lastPage;
    for (const TPriManifestEntry& e : w.Manifest())
        if (e.SetNo > 69999 * 256)
            lastPage.push_back(e);
    EXPECT_EQ(ReadSetLines(file, lastPage), PriManifestSetLines(lastPage));
    ASSERT_TRUE(file.CreateLabelList());
    EXPECT_EQ(ReadLabelLines(file), PriManifestLabelLines(w.Labels()));
}

TEST(PriPage, SparseFileBeyond4GiBReadsItsLastPage) {
    const QString path = FreshDir() + "/sparse5g.pri";
    ASSERT_GT(QStorageInfo(QFileInfo(path).absolutePath()).bytesAvailable(), 100 * 1024 * 1024);
    TPriFixtureOptions options;
    options.Hardware = 1;
    options.StartTime = int64_t(7) << 32;
    TPriFixtureWriter w(path, options);
    w.Label("first");
    w.Gap(600000); // page 600001 starts at 20480 + 8192 × 600001, beyond 4 GiB
    w.Parametric(0, (int64_t(7) << 32) + 0xFFFF0000, 11, 12);
    w.Hit(4, (int64_t(8) << 32) + 3, 77);
    w.Label("beyond 4 GiB");
    ASSERT_TRUE(w.Finish());
    ASSERT_GT(QFileInfo(path).size(), int64_t(4) << 30);

    TPrimaryFileSet file(path);
    ASSERT_TRUE(file.OpenFileRead());
    EXPECT_EQ(file.Header().LastPage, 600001u);
    TAnySet set;
    ASSERT_TRUE(file.GetSet(file.SetsOnFile(), set));
    EXPECT_EQ(file.GetTypeOfSet(set), dsLabel);
    EXPECT_EQ(TLabelSet(set).LabelText(), "beyond 4 GiB");
    EXPECT_EQ(file.GetTimeFromSet(set), (int64_t(8) << 32) + 3);
    EXPECT_EQ(file.FindPreviousLabel(), 2);
    ASSERT_TRUE(file.GetPrevSet(set));
    EXPECT_EQ(THitSet(set).TRIndexLo(), 77);
    EXPECT_EQ(file.GetTimeFromSet(set), (int64_t(8) << 32) + 3) << "the hit's 32-bit time wrapped";
    ASSERT_TRUE(file.CreateLabelList());
    EXPECT_EQ(ReadLabelLines(file), PriManifestLabelLines(w.Labels()));
}

TEST(PriPage, UpdateReadHeaderFollowsAGrowingFile) {
    const QString path = FreshDir() + "/growing.pri";
    auto write = [&](int sets) {
        TPriFixtureWriter w(path);
        int64_t t = 0;
        while (w.SetsWritten() < sets)
            w.Hit(1, t += 10, uint32_t(w.SetsWritten()));
        ASSERT_TRUE(w.Finish());
    };
    write(100);
    TPrimaryFileSet file(path);
    ASSERT_TRUE(file.OpenFileRead());
    TAnySet set;
    ASSERT_TRUE(file.GetSet(100, set));
    EXPECT_FALSE(file.GetNextSet(set));

    write(400); // the recording goes on: more sets in page 0 and a new page
    EXPECT_EQ(file.SetsOnFile(), 100) << "the header is not read on its own";
    ASSERT_TRUE(file.UpdateReadHeader());
    EXPECT_EQ(file.SetsOnFile(), 400);
    EXPECT_EQ(file.CurrentSetNo(), 100) << "the position is kept";
    ASSERT_TRUE(file.GetNextSet(set)) << "the buffered page was read again";
    EXPECT_EQ(file.GetTypeOfSet(set), dsHit);
    EXPECT_EQ(file.GetTimeFromSet(set), 1000);
    ASSERT_TRUE(file.GetSet(258, set));
    EXPECT_EQ(file.GetTRIndexFromDirectory(), 255) << "TR index in force at the start of page 1";
}
