#include "lib/pri/feature/feature_file.h"

#include "platform/rtl/binary.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/prirecords/feature_file_fixture.h"
#include "tests/support/prirecords/record_files.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace korvex {
namespace {

using test::TrfSetsWithIndices;
using test::TTrfFixture;

QString PathIn(const QString& dir, const char* name) {
    return QDir(dir).filePath(QString::fromLatin1(name));
}

// The classifier's record: 7 features, 46 bytes per set.
TFeatureInfoRecord SevenFeatures() {
    TFeatureInfoRecord info;
    info.SetSize = 46;
    info.NoOfFeatures = 7;
    for (int k = 0; k < 7; ++k)
        info.Features[size_t(k)] = TAttributeID(90 + k);
    return info;
}

TFeatureSet SetOf(const test::TTrfFixtureSet& s) {
    TFeatureSet set;
    set.Channel = s.Channel;
    set.Time = s.Time;
    set.TRIndex = s.TRIndex;
    for (size_t k = 0; k < s.Features.size(); ++k)
        set.FeatureData[k] = s.Features[k];
    return set;
}

TTrfFixture FixtureWith(const std::vector<int32_t>& trIndices) {
    TTrfFixture f;
    for (int k = 0; k < 7; ++k)
        f.Features[size_t(k)] = uint8_t(90 + k);
    f.Sets = TrfSetsWithIndices(trIndices);
    return f;
}

// Counts the pauses of a wait instead of sleeping; Action runs at each pause.
struct TPauseCounter {
    int Pauses = 0;
    std::function<void(int)> Action;
    void Attach(TFeatureFile& file) {
        file.SetWaitPause([this](const std::atomic<bool>&) {
            ++Pauses;
            if (Action)
                Action(Pauses);
        });
    }
};

TEST(FeatureFile, WriterLeavesThreeSetsOfSize46In840BytesFirstAt594) {
    const QString path = PathIn(test::FreshDir(), "run.trf");
    const auto sets = TrfSetsWithIndices({11, 12, 17});
    {
        TFeatureFile writer(path);
        ASSERT_TRUE(writer.OpenCreate(SevenFeatures()));
        for (const auto& s : sets)
            ASSERT_TRUE(writer.WriteNextSet(SetOf(s)));
        EXPECT_FALSE(writer.HeaderUpToDate());
    }
    const std::vector<uint8_t> bytes = test::ReadRecordFile(path);
    ASSERT_EQ(bytes.size(), 840u);
    const uint8_t* p = bytes.data();
    EXPECT_EQ(rtl::GetI32(p + 154), 3);  // SetsOnFile
    EXPECT_EQ(rtl::GetU8(p + 133), 1);   // IsComplete
    EXPECT_EQ(rtl::GetI32(p + 150), 17); // LastTRIndex
    EXPECT_EQ(rtl::GetU16(p + 130), 46);
    // The slot at 512..593 is never written; the first set begins at 594.
    for (int i = 512; i < 594; ++i)
        ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(p[594], sets[0].Channel);
    EXPECT_EQ(rtl::GetI64(p + 596), sets[0].Time);
    EXPECT_EQ(rtl::GetI32(p + 604), 11);
    EXPECT_EQ(rtl::GetF32(p + 612), sets[0].Features[0]);
    EXPECT_EQ(rtl::GetI32(p + 594 + 82 + 10), 12);
    // Byte for byte what the layout-made fixture holds.
    TTrfFixture expected = FixtureWith({11, 12, 17});
    EXPECT_EQ(bytes, test::TrfFixtureBytes(expected));
}

// The records are written in blocks; the file is byte for byte the one of
// records written one by one, across block ends and header writes.
TEST(FeatureFile, SetsWrittenInBlocksAreTheLayoutByteForByte) {
    const QString path = PathIn(test::FreshDir(), "blocks.trf");
    const int count = 2 * TFeatureFile::PendingSetsMax + 37;
    std::vector<int32_t> indices;
    for (int n = 1; n <= count; ++n)
        indices.push_back(1000 + 3 * n);
    const auto sets = TrfSetsWithIndices(indices);
    {
        TFeatureFile writer(path);
        ASSERT_TRUE(writer.OpenCreate(SevenFeatures()));
        for (int n = 0; n < count; ++n) {
            TFeatureSet set = SetOf(sets[size_t(n)]);
            // Beyond SetSize: never on file.
            set.FeatureData[12] = 5.5f;
            ASSERT_TRUE(writer.WriteNextSet(set)) << n;
            if (n == 100) {
                ASSERT_TRUE(writer.UpdateFeatureWriteDirectory());
            }
        }
        EXPECT_EQ(writer.PendingSets(), count - 101 - TFeatureFile::PendingSetsMax);
    }
    EXPECT_EQ(test::ReadRecordFile(path), test::TrfFixtureBytes(FixtureWith(indices)));
}

// A disk that fills up under a block: the header counts only the sets on
// file, and no later set takes the lost slots.
TEST(FeatureFile, ABlockThatCannotBeWrittenIsNotCounted) {
    const QString path = PathIn(test::FreshDir(), "full.trf");
    std::vector<int32_t> indices;
    for (int n = 1; n <= TFeatureFile::PendingSetsMax + 60; ++n)
        indices.push_back(n);
    const auto sets = TrfSetsWithIndices(indices);
    {
        TFeatureFile writer(path);
        ASSERT_TRUE(writer.OpenCreate(SevenFeatures()));
        for (int n = 0; n < 50; ++n)
            ASSERT_TRUE(writer.WriteNextSet(SetOf(sets[size_t(n)])));
        ASSERT_TRUE(writer.UpdateFeatureWriteDirectory());
        test::TFileSizeLimit full(20000);
        ASSERT_TRUE(full.Active());
        bool failed = false;
        for (int n = 50; n < int(sets.size()) && !failed; ++n)
            failed = !writer.WriteNextSet(SetOf(sets[size_t(n)]));
        EXPECT_TRUE(failed);
        EXPECT_TRUE(writer.WriteFailed());
        EXPECT_EQ(writer.SetsOnFile(), 50);
        EXPECT_FALSE(writer.WriteNextSet(SetOf(sets.back())));
        EXPECT_FALSE(writer.UpdateFeatureWriteDirectory());
    }
    TFeatureFile reader(path);
    ASSERT_TRUE(reader.OpenRead());
    EXPECT_EQ(reader.SetsOnFile(), 50);
    EXPECT_TRUE(reader.IsComplete());
    EXPECT_EQ(reader.LastTRSet(), 50);
    EXPECT_EQ(QFileInfo(path).size(), 512 + 82 * 51);
    ASSERT_TRUE(reader.ReadSet(50, TFeatureFile::NoWait));
    EXPECT_EQ(reader.FeatureSet().TRIndex, 50);
}

TEST(FeatureFile, ReaderSeesOnlySetsTheWriterPublishedAndClearEmptiesTheFile) {
    const QString path = PathIn(test::FreshDir(), "live.trf");
    TFeatureFile writer(path);
    ASSERT_TRUE(writer.OpenCreate(SevenFeatures()));
    const auto sets = TrfSetsWithIndices({1, 2});
    ASSERT_TRUE(writer.WriteNextSet(SetOf(sets[0])));
    ASSERT_TRUE(writer.WriteNextSet(SetOf(sets[1])));

    TFeatureFile reader(path);
    ASSERT_TRUE(reader.OpenRead());
    EXPECT_EQ(reader.SetsOnFile(), 0);
    EXPECT_FALSE(reader.IsComplete());
    EXPECT_FALSE(reader.ReadSet(1, TFeatureFile::NoWait));

    ASSERT_TRUE(writer.UpdateFeatureWriteDirectory());
    EXPECT_TRUE(writer.HeaderUpToDate());
    ASSERT_TRUE(reader.ReadSet(2, TFeatureFile::NoWait));
    EXPECT_EQ(reader.FeatureSet().TRIndex, 2);
    EXPECT_EQ(reader.FeatureSet().Time, sets[1].Time);
    EXPECT_EQ(reader.FeatureSet().FeatureData[6], sets[1].Features[6]);
    EXPECT_EQ(reader.FeatureSet().FeatureData[7], 0.0f); // beyond SetSize
    EXPECT_EQ(reader.CurrentSetNo(), 2);

    ASSERT_TRUE(writer.ClearDataOnFile());
    EXPECT_EQ(QFileInfo(path).size(), 594);
    EXPECT_EQ(writer.SetsOnFile(), 0);
    EXPECT_EQ(writer.CurrentSetNo(), 0);
}

TEST(FeatureFile, HeaderValidation) {
    struct TRow {
        const char* Name;
        std::function<void(TTrfFixture&)> Change;
        bool Opens;
    };
    const TRow rows[] = {
        {"as written", [](TTrfFixture&) {}, true},
        {"version 257", [](TTrfFixture& f) { f.Version = 257; }, false},
        {"other text",
         [](TTrfFixture& f) { f.FileText = "Korvex Transient Recorder File\r\n\x1a"; }, false},
        {"text not ended in its field", [](TTrfFixture& f) { f.FileText.append("more"); }, false},
        // A set is read into an 82-byte record: a larger size would overflow it.
        {"SetSize 83", [](TTrfFixture& f) { f.SetSize = 83; }, false},
        {"SetSize 17", [](TTrfFixture& f) { f.SetSize = 17; }, false},
        {"SetSize 82", [](TTrfFixture& f) { f.SetSize = 82; }, true},
        {"SetSize 18, no features",
         [](TTrfFixture& f) {
             f.SetSize = 18;
             f.NoOfFeatures = 0;
         },
         true},
        {"17 features", [](TTrfFixture& f) { f.NoOfFeatures = 17; }, false},
        {"header cut at 300 bytes", [](TTrfFixture& f) { f.FileSize = 300; }, false},
    };
    const QString dir = test::FreshDir();
    for (const TRow& row : rows) {
        TTrfFixture f = FixtureWith({5, 6});
        row.Change(f);
        const QString path = PathIn(dir, "h.trf");
        ASSERT_TRUE(test::WriteTrfFixture(path, f));
        TFeatureFile reader(path);
        EXPECT_EQ(reader.OpenRead(), row.Opens) << row.Name;
        if (!row.Opens) {
            EXPECT_EQ(reader.RecordSize(), 0) << row.Name; // the bad header is not taken
        }
    }
}

TEST(FeatureFile, WriterRefusesSetSizesTheRecordCannotHold) {
    const QString dir = test::FreshDir();
    TFeatureInfoRecord tooLarge = SevenFeatures();
    tooLarge.SetSize = 83;
    TFeatureInfoRecord tooSmall = SevenFeatures();
    tooSmall.SetSize = 17;
    TFeatureInfoRecord tooMany = SevenFeatures();
    tooMany.NoOfFeatures = 17;
    for (const TFeatureInfoRecord& info : {tooLarge, tooSmall, tooMany}) {
        const QString path = PathIn(dir, "refused.trf");
        {
            TFeatureFile writer(path);
            EXPECT_FALSE(writer.OpenCreate(info));
        }
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST(FeatureFile, AttrsAvailableAreTheNonzeroFeaturePlaces) {
    const QString path = PathIn(test::FreshDir(), "a.trf");
    TTrfFixture f = FixtureWith({1});
    f.Features = {};
    f.Features[0] = 90;
    f.Features[3] = 91;
    f.Features[15] = 92;
    ASSERT_TRUE(test::WriteTrfFixture(path, f));
    TFeatureFile reader(path);
    ASSERT_TRUE(reader.OpenRead());
    EXPECT_EQ(reader.GetAttrsAvailable(),
              (TAttributes{TAttributeID(90), TAttributeID(91), TAttributeID(92)}));
}

TEST(FeatureFile, ReadSetOnACompleteFile) {
    const QString path = PathIn(test::FreshDir(), "c.trf");
    ASSERT_TRUE(test::WriteTrfFixture(path, FixtureWith({3, 4, 9})));
    TFeatureFile reader(path);
    TPauseCounter pauses;
    pauses.Attach(reader);
    ASSERT_TRUE(reader.OpenRead());
    EXPECT_FALSE(reader.ReadSet(0, 1000));
    // Beyond SetsOnFile of a complete file: False at once, without waiting.
    EXPECT_FALSE(reader.ReadSet(4, 10000));
    EXPECT_EQ(pauses.Pauses, 0);
    ASSERT_TRUE(reader.ReadSet(3, 0));
    EXPECT_EQ(reader.FeatureSet().TRIndex, 9);
    EXPECT_EQ(reader.FeatureSet().Channel, 1 + 9 % 4);
}

TEST(FeatureFile, FailedSetReadLeavesNoCurrentSet) {
    const QString path = PathIn(test::FreshDir(), "cut.trf");
    TTrfFixture f = FixtureWith({3, 4, 9});
    f.FileSize = test::TrfSetOffset(3) + 20; // the third set is cut short
    ASSERT_TRUE(test::WriteTrfFixture(path, f));
    TFeatureFile reader(path);
    ASSERT_TRUE(reader.OpenRead());
    ASSERT_TRUE(reader.ReadSet(2, TFeatureFile::NoWait));
    EXPECT_FALSE(reader.ReadSet(3, TFeatureFile::NoWait));
    EXPECT_EQ(reader.CurrentSetNo(), 0);
    EXPECT_EQ(reader.FeatureSet().TRIndex, 0);
}

TEST(FeatureFile, WaitsForAMissingSetCountPauses) {
    struct TRow {
        const char* Name;
        int MaxTimeToWait;
        int Pauses;
    };
    // Each pause counts 100 ms; the wait goes on while the time waited is at most
    // MaxTimeToWait.
    const TRow rows[] = {
        {"negative reads the header once", -1, 0},
        {"250 ms", 250, 3},
        {"10 s", 10000, 101},
    };
    const QString path = PathIn(test::FreshDir(), "open.trf");
    TTrfFixture f = FixtureWith({1, 2});
    f.IsComplete = 0;
    ASSERT_TRUE(test::WriteTrfFixture(path, f));
    for (const TRow& row : rows) {
        TFeatureFile reader(path);
        TPauseCounter pauses;
        pauses.Attach(reader);
        ASSERT_TRUE(reader.OpenRead());
        EXPECT_FALSE(reader.ReadSet(3, row.MaxTimeToWait)) << row.Name;
        EXPECT_EQ(pauses.Pauses, row.Pauses) << row.Name;
    }
}

TEST(FeatureFile, WaitWithoutLimitPausesAndEndsOnUserBreak) {
    const QString path = PathIn(test::FreshDir(), "dead.trf");
    TTrfFixture f = FixtureWith({1});
    f.IsComplete = 0; // a writer that died
    ASSERT_TRUE(test::WriteTrfFixture(path, f));
    TFeatureFile reader(path);
    TPauseCounter pauses;
    pauses.Action = [&reader](int n) {
        if (n == 5)
            reader.SetUserBreak(true);
    };
    pauses.Attach(reader);
    ASSERT_TRUE(reader.OpenRead());
    EXPECT_FALSE(reader.ReadSet(2, 0));
    EXPECT_EQ(pauses.Pauses, 5); // no header read without a pause, none after the break
}

TEST(FeatureFile, WaitWithoutLimitTakesASetThatArrives) {
    const QString path = PathIn(test::FreshDir(), "arrives.trf");
    TFeatureFile writer(path);
    ASSERT_TRUE(writer.OpenCreate(SevenFeatures()));
    TFeatureFile reader(path);
    TPauseCounter pauses;
    pauses.Action = [&writer](int n) {
        if (n == 3) {
            writer.WriteNextSet(SetOf(TrfSetsWithIndices({42})[0]));
            writer.UpdateFeatureWriteDirectory();
        }
    };
    pauses.Attach(reader);
    ASSERT_TRUE(reader.OpenRead());
    ASSERT_TRUE(reader.ReadSet(1, 0));
    EXPECT_EQ(pauses.Pauses, 3);
    EXPECT_EQ(reader.FeatureSet().TRIndex, 42);
}

TEST(FeatureFile, FindFirstFeatureSet) {
    struct TRow {
        const char* Name;
        std::vector<int32_t> TRIndices;
        int32_t Wanted;
        bool Result;
        bool NotFoundButMore;
        int CurrentSet;
    };
    const std::vector<int32_t> five = {10, 20, 30, 40, 50};
    const TRow rows[] = {
        {"the first", five, 10, true, false, 1},
        {"in the middle", five, 30, true, false, 3},
        {"the second, found by bisection", five, 20, true, false, 2},
        {"the last", five, 50, true, false, 5},
        {"between: the last set below", five, 35, true, false, 3},
        {"between 40 and 50", five, 45, true, false, 4},
        {"above all: the last set", five, 60, true, false, 5},
        {"below the first", five, 5, false, true, 1},
        {"last not above the first: the last", {10, 30, 10}, 20, true, false, 3},
        {"one set, above it", {10}, 20, true, false, 1},
    };
    const QString path = PathIn(test::FreshDir(), "s.trf");
    for (const TRow& row : rows) {
        ASSERT_TRUE(test::WriteTrfFixture(path, FixtureWith(row.TRIndices)));
        TFeatureFile reader(path);
        ASSERT_TRUE(reader.OpenRead());
        bool more = !row.NotFoundButMore;
        EXPECT_EQ(reader.FindFirstFeatureSet(row.Wanted, 0, more), row.Result) << row.Name;
        EXPECT_EQ(more, row.NotFoundButMore) << row.Name;
        EXPECT_EQ(reader.CurrentSetNo(), row.CurrentSet) << row.Name;
    }
}

TEST(FeatureFile, FindNextFeatureSetWalksForward) {
    struct TStep {
        const char* Name;
        int32_t TRIndex;
        int64_t TimeDelta; // added to the set's own time
        int ChannelDelta;
        bool Result;
        bool NotFoundButMore;
    };
    // Sets with TR indices 10, 20, 30, 40, 50; the steps run on one reader.
    const TStep steps[] = {
        {"first call finds by bisection", 20, 0, 0, true, false},
        {"same TR index again: same set", 20, 0, 0, true, false},
        {"a record without a set", 25, 0, 0, false, true},
        {"its TR index but another time", 30, 1, 0, false, false},
        {"its TR index but another channel", 30, 0, 1, false, false},
        {"walks on to a later set", 50, 0, 0, true, false},
        {"beyond the complete file", 60, 0, 0, false, false},
    };
    const QString path = PathIn(test::FreshDir(), "n.trf");
    ASSERT_TRUE(test::WriteTrfFixture(path, FixtureWith({10, 20, 30, 40, 50})));
    TFeatureFile reader(path);
    ASSERT_TRUE(reader.OpenRead());
    for (const TStep& step : steps) {
        const auto own = TrfSetsWithIndices({step.TRIndex})[0];
        bool more = !step.NotFoundButMore;
        EXPECT_EQ(reader.FindNextFeatureSet(own.Time + step.TimeDelta, step.TRIndex,
                                            uint8_t(own.Channel + step.ChannelDelta), 0, more),
                  step.Result)
            << step.Name;
        EXPECT_EQ(more, step.NotFoundButMore) << step.Name;
    }

    TFeatureFile fresh(path);
    ASSERT_TRUE(fresh.OpenRead());
    bool more = false;
    EXPECT_FALSE(fresh.FindNextFeatureSet(5000, 5, 2, 0, more));
    EXPECT_TRUE(more); // below the first set's TR index
}

// A writer thread publishes sets while the reader waits for each; then the writer
// stops without finishing and the reader's unlimited wait ends on UserBreak.
TEST(FeatureFile, ReaderFollowsAWriterThreadAndStopsOnUserBreak) {
    using Clock = std::chrono::steady_clock;
    const QString path = PathIn(test::FreshDir(), "thread.trf");
    auto writer = std::make_unique<TFeatureFile>(path);
    ASSERT_TRUE(writer->OpenCreate(SevenFeatures()));
    const std::vector<int32_t> indices = {3, 5, 8, 13, 21};
    const auto sets = TrfSetsWithIndices(indices);

    std::thread writing([&] {
        for (const auto& s : sets) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            writer->WriteNextSet(SetOf(s));
            writer->UpdateFeatureWriteDirectory();
        }
    });

    TFeatureFile reader(path);
    ASSERT_TRUE(reader.OpenRead());
    for (const auto& s : sets) {
        bool more = false;
        EXPECT_TRUE(reader.FindNextFeatureSet(s.Time, s.TRIndex, s.Channel, 0, more)) << s.TRIndex;
    }
    writing.join();

    // Nothing more comes: the wait goes on until the break.
    auto waiting = std::async(std::launch::async, [&reader] {
        bool more = true;
        const bool found = reader.FindNextFeatureSet(0, 99, 1, 0, more);
        return std::make_pair(found || more, Clock::now());
    });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(250)), std::future_status::timeout);
    const Clock::time_point breakAt = Clock::now();
    reader.SetUserBreak(true);
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto [foundOrMore, endedAt] = waiting.get();
    EXPECT_FALSE(foundOrMore);
    // A pause sleeps in 10 ms slices and ends on the break; the bound is generous
    // for loaded and sanitized runs.
    EXPECT_LT(endedAt - breakAt, std::chrono::milliseconds(1000));
}

} // namespace
} // namespace korvex
