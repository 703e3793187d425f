// Set times along a walk, where each page's running time is carried forward set
// by set, and at positions reached any other way, against the fixture writer's
// manifest.

#include "lib/pri/file/primary_file_set.h"
#include "tests/lib/pri/file/pri_test_util.h"
#include "tests/support/pri/pri_fixture_writer.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace korvex;
using namespace korvex::test;

namespace {

struct TFixture {
    QString Path;
    std::vector<TPriManifestEntry> Manifest;
};

// Six pages of hits and status sets only, each step a 300th of 2^32 ticks: the
// 32-bit time wraps inside every page, so each hit's High word comes from the
// directory plus the wrap, and every directory carries the High word on.
TFixture PackedWithHits() {
    TFixture f;
    f.Path = FreshDir() + "/packed.pri";
    TPriFixtureOptions options;
    options.StartTime = (int64_t(7) << 32) - 5000000; // just below a wrap
    TPriFixtureWriter w(f.Path, options);
    int64_t t = options.StartTime;
    for (int i = 0; w.SetsWritten() < 6 * 256 - 10; ++i) {
        t += 14316557;
        if (i % 17 == 5)
            w.Status(uint8_t(1 + i % 4), t);
        else
            w.Hit(uint8_t(1 + i % 8), t);
    }
    EXPECT_TRUE(w.Finish());
    f.Manifest = w.Manifest();
    return f;
}

TFixture Generated(int64_t sets, uint8_t hardware) {
    TFixture f;
    f.Path = FreshDir() + "/generated.pri";
    TPriGenerateOptions options;
    options.Sets = sets;
    options.Hardware = hardware;
    options.Seed = 11;
    EXPECT_TRUE(GeneratePriFile(f.Path, options, &f.Manifest));
    return f;
}

// Every set by GetNextSet from straight after the open, with its time.
void ExpectWalkMatches(TPrimaryFileSet& file, const std::vector<TPriManifestEntry>& manifest) {
    TAnySet set;
    for (const TPriManifestEntry& e : manifest) {
        ASSERT_TRUE(file.GetNextSet(set)) << "set " << e.SetNo;
        ASSERT_EQ(file.CurrentSetNo(), e.SetNo);
        ASSERT_EQ(file.GetTimeFromSet(set), e.Time) << "set " << e.SetNo;
    }
    EXPECT_FALSE(file.GetNextSet(set)) << "the walk ends with the last set";
}

// Every set by GetSet in a fixed shuffled order.
void ExpectRandomAccessMatches(TPrimaryFileSet& file,
                               const std::vector<TPriManifestEntry>& manifest) {
    std::vector<TPriManifestEntry> order = manifest;
    std::shuffle(order.begin(), order.end(), std::mt19937(20240601));
    TAnySet set;
    for (const TPriManifestEntry& e : order) {
        ASSERT_TRUE(file.GetSet(int32_t(e.SetNo), set));
        ASSERT_EQ(file.GetTimeFromSet(set), e.Time) << "set " << e.SetNo;
    }
}

struct TCase {
    const char* Name;
    TFixture (*Make)();
};

class PriTimeWalk : public testing::TestWithParam<TCase> {};

TEST_P(PriTimeWalk, WalkRandomAccessAndWalkAgain) {
    const TFixture f = GetParam().Make();
    ASSERT_GT(f.Manifest.size(), 1000u);
    TPrimaryFileSet file(f.Path);
    ASSERT_TRUE(file.OpenFileRead());
    ExpectWalkMatches(file, f.Manifest);
    ExpectRandomAccessMatches(file, f.Manifest);
    // A walk after random access, from the same object opened again.
    file.Close();
    ASSERT_TRUE(file.OpenFileRead());
    ExpectWalkMatches(file, f.Manifest);
}

TEST_P(PriTimeWalk, BackwardWalk) {
    const TFixture f = GetParam().Make();
    TPrimaryFileSet file(f.Path);
    ASSERT_TRUE(file.OpenFileRead());
    TAnySet set;
    ASSERT_TRUE(file.GetSet(int32_t(f.Manifest.size()), set));
    // GetPrevSet never returns the directories of pages 0 and 1: it ends at set 258.
    for (int64_t n = int64_t(f.Manifest.size()); n >= 258; --n) {
        ASSERT_EQ(file.CurrentSetNo(), n);
        ASSERT_EQ(file.GetTimeFromSet(set), f.Manifest[size_t(n - 1)].Time) << "set " << n;
        if (n > 258) {
            ASSERT_TRUE(file.GetPrevSet(set));
        }
    }
}

TEST_P(PriTimeWalk, SkippingSetsAndAskingTwice) {
    const TFixture f = GetParam().Make();
    TPrimaryFileSet file(f.Path);
    ASSERT_TRUE(file.OpenFileRead());
    TAnySet set;
    // Only every 37th set is asked for its time, each of them twice; the sets
    // between are passed by GetNextSet without a time.
    int64_t n = 0;
    while (file.GetNextSet(set)) {
        ++n;
        if (n % 37 != 0)
            continue;
        ASSERT_EQ(file.GetTimeFromSet(set), f.Manifest[size_t(n - 1)].Time) << "set " << n;
        ASSERT_EQ(file.GetTimeFromSet(set), f.Manifest[size_t(n - 1)].Time) << "set " << n;
    }
    EXPECT_EQ(n, int64_t(f.Manifest.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PriTimeWalk,
    testing::Values(TCase{"PackedWithHits", &PackedWithHits},
                    TCase{"GeneratedTov3", [] { return Generated(3000, 0); }},
                    TCase{"GeneratedKrym4", [] { return Generated(5000, 1); }}),
    [](const testing::TestParamInfo<TCase>& info) { return std::string(info.param.Name); });

TEST(PriTimeWalk, PackedFileWrapsInsideItsPages) {
    // The fixture shows what it is meant to: hits whose High word is above
    // their page directory's, in every page.
    const TFixture f = PackedWithHits();
    std::vector<int> wrappedPages;
    int64_t directoryHigh = -1;
    for (const TPriManifestEntry& e : f.Manifest) {
        const int page = int((e.SetNo - 1) / 256);
        if (e.Kind == TPriFixtureKind::Directory)
            directoryHigh = e.Time >> 32;
        else if ((e.Time >> 32) > directoryHigh &&
                 (wrappedPages.empty() || wrappedPages.back() != page))
            wrappedPages.push_back(page);
    }
    // A page spans 255 steps, 85 % of a wrap: most pages hold one.
    EXPECT_GE(wrappedPages.size(), 4u);
    EXPECT_EQ(wrappedPages.front(), 0);
}

TEST(PriTimeWalk, FirstNextSetAfterOpenReadsPageZero) {
    const TFixture f = PackedWithHits();
    TPrimaryFileSet file(f.Path);
    ASSERT_TRUE(file.OpenFileRead());
    TAnySet set;
    ASSERT_TRUE(file.GetNextSet(set));
    EXPECT_EQ(file.CurrentSetNo(), 1);
    EXPECT_EQ(file.GetTypeOfSet(set), dsDirectory);
    EXPECT_EQ(file.GetTimeFromSet(set), f.Manifest[0].Time);
    ASSERT_TRUE(file.GetNextSet(set));
    EXPECT_EQ(file.CurrentSetNo(), 2);
    EXPECT_EQ(file.GetTypeOfSet(set), dsHit);
    EXPECT_EQ(file.GetTimeFromSet(set), f.Manifest[1].Time);

    // An object opened again after it was positioned elsewhere starts anew.
    ASSERT_TRUE(file.GetSet(1000, set));
    file.Close();
    ASSERT_TRUE(file.OpenFileRead());
    ASSERT_TRUE(file.GetNextSet(set));
    EXPECT_EQ(file.CurrentSetNo(), 1);
    EXPECT_EQ(file.GetTypeOfSet(set), dsDirectory);
}

TEST(PriTimeWalk, PageChangedInTheBufferIsWorkedOutAgain) {
    // A page rewritten in place after its times were worked out: the next set
    // of the walk, reached without reading a page, follows the new content.
    const TFixture f = PackedWithHits();
    TPrimaryFileSet file(f.Path);
    ASSERT_TRUE(file.OpenFileWrite());
    TAnySet set;
    ASSERT_TRUE(file.GetSet(299, set));
    ASSERT_EQ(file.GetTimeFromSet(set), f.Manifest[298].Time);
    // Set 299 becomes a parametric set with High 40 and the Mid word 0xFFFF.
    set.SetKennung(kKennungParametric);
    TSetTime time = TSetTime::FromTime(f.Manifest[298].Time);
    time.High = 40;
    time.Mid = 0xFFFF;
    set.SetSetTime(time);
    ASSERT_TRUE(file.RewriteCurrentPage());
    ASSERT_TRUE(file.GetNextSet(set));
    ASSERT_EQ(file.CurrentSetNo(), 300);
    const int64_t t300 = f.Manifest[299].Time;
    const int64_t high = 40 + (((t300 >> 16) & 0xFFFF) < 0xFFFF ? 1 : 0);
    EXPECT_EQ(file.GetTimeFromSet(set), (high << 32) | (t300 & 0xFFFFFFFF));
}

} // namespace
