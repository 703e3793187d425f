#include "processing/core/event_builder.h"

#include "tests/processing/processing_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace korvex {
namespace {

using test::TTestHit;

struct THitIn {
    int Channel;
    int64_t Time;
    bool Artificial = false;
};
// An emitted event as "channel@time" items.
using TEventOut = std::vector<std::string>;

struct TSequenceRow {
    const char* Name;
    std::vector<std::pair<int, TEvChanFunc>> Functions;
    bool AllowDuplicates;
    std::vector<THitIn> Hits;
    std::vector<TEventOut> Events; // CloseEvent is called after the last hit
};

// Criteria in ticks (1 ms per tick): FHCDT 5, DT1X-Max 50, DTNX-Max 20.
const std::vector<TSequenceRow> kSequences = {
    {"AllUnused", {}, false, {{1, 100}, {2, 105}}, {}},
    {"GuardSuppressesOpening",
     {{1, ecoNorm}, {2, ecoGuard}},
     false,
     {{2, 100}, {1, 103}, {1, 200}},
     {{"1@200"}}},
    {"CombinedNeverOpens",
     {{1, ecoNorm}, {3, ecoCombined}},
     false,
     {{3, 100}, {1, 110}, {3, 115}},
     {{"1@110", "3@115"}}},
    // A hit that may not open an event still closes the one that must end:
    // that event is emitted and nothing opens after it.
    {"CombinedHitClosesButOpensNothing",
     {{1, ecoNorm}, {3, ecoCombined}},
     false,
     {{1, 100}, {3, 130}},
     {{"1@100"}}},
    {"NormalHitWithinFHCDTOfGuardClosesButOpensNothing",
     {{1, ecoNorm}, {2, ecoNorm}, {4, ecoGuard}},
     false,
     {{1, 100}, {4, 128}, {2, 130}},
     {{"1@100"}}},
    {"DuplicateClosesAndIsLost",
     {{1, ecoNorm}, {2, ecoNorm}},
     false,
     {{1, 100}, {2, 105}, {1, 108}, {2, 112}},
     {{"1@100", "2@105"}}},
    {"DuplicateAllowedIsIgnored",
     {{1, ecoNorm}, {2, ecoNorm}, {3, ecoNorm}},
     true,
     {{1, 100}, {2, 105}, {1, 108}, {3, 112}},
     {{"1@100", "2@105", "3@112"}}},
    {"HitExactlyDTNXAfterLastEventHitCloses",
     {{1, ecoNorm}, {2, ecoNorm}},
     false,
     {{1, 100}, {2, 120}},
     {{"1@100"}, {"2@120"}}},
    {"HitOneTickBeforeDTNXJoins",
     {{1, ecoNorm}, {2, ecoNorm}},
     false,
     {{1, 100}, {2, 119}},
     {{"1@100", "2@119"}}},
    {"DT1XClosesFromFirstHit",
     {{1, ecoNorm}, {2, ecoNorm}, {3, ecoNorm}, {4, ecoNorm}, {5, ecoNorm}},
     false,
     {{1, 100}, {2, 115}, {3, 130}, {4, 145}, {5, 155}},
     {{"1@100", "2@115", "3@130", "4@145"}, {"5@155"}}},
    {"ArtificialHitMakesLaterHitADuplicate",
     {{1, ecoNorm}, {5, ecoNorm}},
     false,
     {{1, 100}, {5, 105, true}, {5, 108}},
     {{"1@100"}}},
    {"ArtificialHitWithoutEventHasNoEffect",
     {{5, ecoNorm}},
     false,
     {{5, 100, true}, {5, 110}},
     {{"5@110"}}},
    {"ChannelOutsideTableIsInvisible",
     {{1, ecoNorm}},
     false,
     {{300, 100}, {-1, 101}, {1, 102}},
     {{"1@102"}}},
};

class EventBuilderSequence : public ::testing::TestWithParam<TSequenceRow> {};

TEST_P(EventBuilderSequence, EmitsTheExpectedEvents) {
    const TSequenceRow& row = GetParam();
    TEventBuilder builder;
    builder.SetFHCDT(5);
    builder.SetDT1XMax(50);
    builder.SetDTNXMax(20);
    builder.SetAllowDuplicates(row.AllowDuplicates);
    for (const auto& [ch, func] : row.Functions)
        builder.SetChanFunction(ch, func);
    builder.Reset(1.0L);
    std::vector<TEventOut> events;
    builder.SetOnEvent([&] {
        TEventOut e;
        for (int i = 0; i < builder.Event().Count; ++i) {
            const TDataSetGeneric* s = builder.Event().Sets[size_t(i)];
            e.push_back(std::to_string(s->Channel()) + "@" + std::to_string(s->Time()));
        }
        events.push_back(e);
    });
    std::deque<TTestHit> hits;
    for (const THitIn& h : row.Hits) {
        hits.emplace_back(h.Channel, h.Time, h.Artificial);
        builder.AddHitSet(&hits.back());
    }
    builder.CloseEvent();
    EXPECT_EQ(events, row.Events);
    if (row.Functions.empty()) {
        EXPECT_EQ(builder.LastTime(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EventBuilderSequence, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(EventBuilder, The256thHitClosesTheFullEventAndIsLost) {
    TEventBuilder builder;
    for (int ch = 0; ch <= 255; ++ch)
        builder.SetChanFunction(ch, ecoNorm);
    builder.SetDT1XMax(1e6f);
    builder.SetDTNXMax(1e6f);
    builder.SetFHCDT(0);
    builder.Reset(1.0L);
    std::vector<int> counts;
    builder.SetOnEvent([&] { counts.push_back(builder.Event().Count); });
    std::deque<TTestHit> hits;
    for (int ch = 0; ch <= 255; ++ch) {
        hits.emplace_back(ch, 1000 + ch);
        EXPECT_EQ(builder.AddHitSet(&hits.back()), ch < 255) << ch;
    }
    EXPECT_EQ(counts, std::vector<int>{255});
    EXPECT_EQ(builder.Event().Count, 0);
    builder.CloseEvent();
    EXPECT_EQ(counts.size(), 1u);
}

TEST(EventBuilder, StatusSetClosesOnlyAfterMoreThanDTNX) {
    TEventBuilder builder;
    builder.SetChanFunction(1, ecoNorm);
    builder.SetChanFunction(2, ecoGuard);
    builder.SetDTNXMax(20);
    builder.SetDT1XMax(1000);
    builder.SetFHCDT(0);
    builder.Reset(1.0L);
    int emitted = 0;
    builder.SetOnEvent([&] { ++emitted; });
    TTestHit hit(1, 100), guard(2, 110);
    builder.AddHitSet(&hit);
    builder.AddHitSet(&guard); // moves the reference of the status test to 110
    TTestHit status(0, 130);
    status.SetSetID(gsid_PRI_Status);
    builder.CheckEventComplete(&status);
    EXPECT_EQ(emitted, 0);
    EXPECT_EQ(builder.Event().Count, 1);
    TTestHit later(0, 131);
    builder.CheckEventComplete(&later);
    EXPECT_EQ(emitted, 1);
    EXPECT_EQ(builder.Event().Count, 0);
}

TEST(EventBuilder, ResetRoundsCriteriaToTicksWithTiesToEven) {
    TEventBuilder builder;
    builder.SetDT1XMax(1.25f);
    builder.SetDTNXMax(1.75f);
    builder.SetFHCDT(2.0f);
    builder.Reset(0.5L);
    EXPECT_EQ(builder.DT1XMaxSet(), 2);
    EXPECT_EQ(builder.DTNXMaxSet(), 4);
    EXPECT_EQ(builder.FHCDTSet(), 4);
    builder.Reset(0.001L); // a base clock of 1 us
    EXPECT_EQ(builder.FHCDTSet(), 2000);
    builder.Clear();
    builder.Reset(0);
    EXPECT_EQ(builder.DT1XMaxSet(), 0);
    EXPECT_EQ(builder.DTNXMaxSet(), 0);
    EXPECT_EQ(builder.FHCDTSet(), 0);
}

TEST(EventBuilder, ClockZeroGivesOneHitEvents) {
    TEventBuilder builder;
    builder.SetChanFunction(1, ecoNorm);
    builder.SetChanFunction(2, ecoNorm);
    builder.Reset(0);
    int emitted = 0;
    builder.SetOnEvent([&] { ++emitted; });
    TTestHit a(1, 10), b(2, 10), c(1, 11);
    EXPECT_TRUE(builder.AddHitSet(&a));
    EXPECT_TRUE(builder.AddHitSet(&b));
    EXPECT_TRUE(builder.AddHitSet(&c));
    EXPECT_EQ(emitted, 2);
}

// Channel 3 Normal and channel 1 Guard, default times, no duplicates.
QByteArray GoldenBlock() {
    QByteArray b("TEventBuilder", 13);
    b.append(3, '\0');
    b.append(QByteArray::fromHex("0001"
                                 "8000"
                                 "90000000"
                                 "0800"
                                 "0200"
                                 "00000040"
                                 "00000040"
                                 "00000040"
                                 "00"));
    b.append(128 - b.size(), '\0');
    b.append(QByteArray::fromHex("0100020000000000"
                                 "0300010000000000"));
    return b;
}

TEST(EventBuilder, SaveWritesTheGoldenBlock) {
    TEventBuilder builder;
    builder.SetChanFunction(3, ecoNorm);
    builder.SetChanFunction(1, ecoGuard);
    EXPECT_EQ(builder.TotalSize(), 144);
    const QString path = test::FreshDir() + QStringLiteral("/eb.bin");
    {
        TFile f(path);
        ASSERT_TRUE(f.OpenCreate());
        ASSERT_TRUE(builder.Save(f));
    }
    EXPECT_EQ(test::FileBytes(path).toHex(), GoldenBlock().toHex());

    TEventBuilder loaded;
    loaded.SetFHCDT(9);
    TFile f(path);
    ASSERT_TRUE(f.OpenRead(fsRead));
    ASSERT_TRUE(loaded.Load(f));
    EXPECT_EQ(loaded.GetChanFunction(3), ecoNorm);
    EXPECT_EQ(loaded.GetChanFunction(1), ecoGuard);
    EXPECT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.FHCDT(), 2.0f);
}

struct TBadBlockRow {
    const char* Name;
    int Offset;
    uint8_t Byte;
    bool Truncate; // cut the last entry
};

class EventBuilderBadBlock : public ::testing::TestWithParam<TBadBlockRow> {};

TEST_P(EventBuilderBadBlock, FailsAndLeavesChannelsUnused) {
    const TBadBlockRow& row = GetParam();
    QByteArray block = GoldenBlock();
    if (row.Offset >= 0)
        block[row.Offset] = char(row.Byte);
    if (row.Truncate)
        block.chop(8);
    TEventBuilder builder;
    builder.SetChanFunction(7, ecoNorm);
    builder.SetFHCDT(9);
    TFile f(test::FreshDir() + QStringLiteral("/bad.bin"));
    ASSERT_TRUE(test::WriteAndOpen(f, block));
    EXPECT_FALSE(builder.Load(f));
    EXPECT_EQ(builder.GetChanFunction(7), ecoUnused);
    EXPECT_EQ(builder.GetChanFunction(3), ecoUnused);
    if (row.Truncate) {
        // The entries read before the short read are kept, as are the header's times.
        EXPECT_EQ(builder.GetChanFunction(1), ecoGuard);
        EXPECT_EQ(builder.FHCDT(), 2.0f);
    } else {
        EXPECT_EQ(builder.GetChanFunction(1), ecoUnused);
        EXPECT_EQ(builder.FHCDT(), 9.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EventBuilderBadBlock,
                         ::testing::Values(TBadBlockRow{"TagDiffersInOneLetter", 1, 'F', false},
                                           TBadBlockRow{"ChannelAbove255", 128 + 8 + 1, 0x01,
                                                        false},
                                           TBadBlockRow{"FunctionAbove3", 128 + 8 + 2, 0x04, false},
                                           TBadBlockRow{"TruncatedEntries", -1, 0, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(EvChanList, AddEntryMovesToTheNextFreeChannel) {
    TEvChanList list;
    list.AddEntry(5, ecoNorm);
    list.AddEntry(6, ecoNorm);
    list.AddEntry(5, ecoGuard);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetEntry(3)->Channel, 7);
    EXPECT_EQ(list.GetEntry(3)->Function, ecoGuard);

    TEvChanList full;
    for (int ch = 5; ch <= 255; ++ch)
        full.AddEntry(ch, ecoNorm);
    full.AddEntry(5, ecoNorm);
    EXPECT_EQ(full.GetEntry(full.Count())->Channel, 1);
    EXPECT_EQ(full.GetEntry(0), nullptr);
    EXPECT_EQ(full.FindChannel(300), 0);
}

TEST(EventBuilder, ChannelListRoundTripSkipsChannelZero) {
    TEventBuilder builder;
    builder.SetChanFunction(0, ecoNorm);
    builder.SetChanFunction(9, ecoCombined);
    builder.SetChanFunction(2, ecoGuard);
    TEvChanList list;
    builder.GetEvChanList(list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetEntry(1)->Channel, 2);
    EXPECT_EQ(list.GetEntry(2)->Channel, 9);
    EXPECT_EQ(builder.Count(), 2);
    TEventBuilder other;
    other.SetEvChanList(&list);
    EXPECT_EQ(other.GetChanFunction(9), ecoCombined);
    EXPECT_EQ(other.GetChanFunction(0), ecoUnused);
    EXPECT_EQ(EvChanFuncText(ecoCombined), QStringLiteral("Combined"));
    EXPECT_EQ(EvChanFuncText(4), QString());
}

} // namespace
} // namespace korvex
