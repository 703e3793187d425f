#include "processing/core/event_processor.h"

#include "tests/processing/processing_fixture.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::TCountingLeaf;
using test::TTestSource;

// Source -> event processor -> a leaf that asks for hits and status sets (and so
// receives events too), with a base clock of 0.5 ms per tick.
class EventProcessorChain : public ::testing::Test {
protected:
    void SetUp() override {
        Source = TDataControl::New<TTestSource>();
        Source->Info().FBaseClock = TBaseClock{5, -4};
        Processor = TDataControl::New<TEventProcessor>();
        Processor->SetDataServer(Source);
        Leaf = TDataControl::New<TCountingLeaf>(TSetKindMask(skmHit | skmStatus | skmLabel));
        Leaf->SetDataServer(Processor);
        TEventBuilder& b = Processor->EventBuilder();
        for (int ch = 1; ch <= 3; ++ch)
            b.SetChanFunction(ch, ecoNorm);
        b.SetFHCDT(1);
        b.SetDT1XMax(1000);
        b.SetDTNXMax(100); // 200 ticks
    }
    void TearDown() override { TDataControl::Free(Source); }
    void Run() {
        ASSERT_TRUE(Source->Reset());
        EXPECT_EQ(Source->DoNext(1000), prEndOfData);
    }
    void Hit(int ACh, int64_t ATime) { Source->Script.push_back({gsid_PRI_Hit, ACh, ATime}); }
    void Other(TGeneralSetID AKind, int64_t ATime) { Source->Script.push_back({AKind, 0, ATime}); }

    TTestSource* Source = nullptr;
    TEventProcessor* Processor = nullptr;
    TCountingLeaf* Leaf = nullptr;
};

TEST_F(EventProcessorChain, EntriesCarryMillisecondsAfterTheFirstHit) {
    Hit(1, 100);
    Hit(2, 130);
    Hit(3, 175);
    Run();
    EXPECT_EQ(Processor->BaseClockMS(), 0.5L);
    ASSERT_EQ(Source->EventsMade.size(), 1u); // the last event, emitted once at the end
    EXPECT_EQ(Source->EventsMade[0].Channels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Source->EventsMade[0].TimesMS, (std::vector<long double>{0.0L, 15.0L, 37.5L}));
    EXPECT_EQ(Leaf->Events, 1);
    EXPECT_EQ(Leaf->Hits, 0); // hits are not passed on
    EXPECT_EQ(Source->Info().LiveSetCount(), 0);
    EXPECT_EQ(Processor->Event().Count, 0);
}

TEST_F(EventProcessorChain, StatusSetsAreMarkedAndCanCloseTheEvent) {
    Hit(1, 100);
    Other(gsid_PRI_Status, 150);       // inside the open event
    Other(gsid_PRI_Label, 160);        // marked, no completion test
    Other(gsid_PRI_Status, 100 + 201); // quiet for more than DTNX-Max: closes
    Other(gsid_PRI_Pax, 400);
    Run();
    EXPECT_EQ(Source->WithinEvent, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(Source->EventsMade.size(), 1u);
    EXPECT_EQ(Leaf->Events, 1);
    EXPECT_EQ(Leaf->Others, 3); // the parametric set goes to no client of that kind
    EXPECT_EQ(Source->Info().LiveSetCount(), 0);
}

TEST_F(EventProcessorChain, HitOfAnUnusedChannelIsNeitherKeptNorPassedOn) {
    Hit(9, 100);
    Run();
    EXPECT_TRUE(Source->EventsMade.empty());
    EXPECT_EQ(Leaf->Hits + Leaf->Events, 0);
    EXPECT_EQ(Source->Info().LiveSetCount(), 0);
}

TEST_F(EventProcessorChain, ResetInTheMiddleOfAnEventGivesTheHitsBack) {
    Hit(1, 100);
    Hit(2, 110);
    ASSERT_TRUE(Source->Reset());
    EXPECT_EQ(Source->DoNext(2), prMoreData);
    EXPECT_EQ(Processor->EventBuilder().Event().Count, 2);
    EXPECT_EQ(Source->Info().LiveSetCount(), 2);
    ASSERT_TRUE(Source->Reset());
    EXPECT_EQ(Processor->EventBuilder().Event().Count, 0);
    EXPECT_EQ(Source->Info().LiveSetCount(), 0);
    EXPECT_TRUE(Source->EventsMade.empty());
}

TEST_F(EventProcessorChain, ResetConvertsTheCriteriaWithTheSourceClock) {
    Source->Info().FBaseClock = TBaseClock{1, -6};
    Processor->EventBuilder().SetFHCDT(2.0f);
    ASSERT_TRUE(Source->Reset());
    EXPECT_EQ(Processor->EventBuilder().FHCDTSet(), 2000);
    EXPECT_EQ(Processor->RequiredSetKinds() & (skmHit | skmParametric), skmHit | skmParametric);
    EXPECT_TRUE(Processor->AttrsAvailable().Contains(A_SigsEvnt));
    EXPECT_TRUE(Processor->AttrsAvailable().Contains(A_dT1_7));
    EXPECT_EQ(Processor->EventServer(), Processor);
    EXPECT_EQ(Processor->Caption(), QStringLiteral("Event Building Processor"));
    EXPECT_FALSE(Processor->CanByPass());
}

TEST_F(EventProcessorChain, EditPropertiesNotifiesOnOk) {
    std::vector<uint8_t> flags;
    Processor->SetOnNotifyModified(
        [&](TDataControl*, TNotifyModifiedFlags F) { flags.push_back(F.Bits()); });
    EXPECT_FALSE(Processor->EditProperties(nullptr, -1)); // no dialog set
    TEventProcessor::SetPropertiesDialog([](TEventProcessor& P) {
        P.EventBuilder().SetAllowDuplicates(true);
        return true;
    });
    EXPECT_TRUE(Processor->EditProperties(nullptr, -1));
    TEventProcessor::SetPropertiesDialog([](TEventProcessor&) { return false; });
    EXPECT_FALSE(Processor->EditProperties(nullptr, -1));
    TEventProcessor::SetPropertiesDialog(nullptr);
    EXPECT_EQ(flags,
              (std::vector<uint8_t>{TNotifyModifiedFlags{nmModified, nmResetRequired}.Bits()}));
    EXPECT_TRUE(Processor->EventBuilder().AllowDuplicates());
}

} // namespace
} // namespace korvex
