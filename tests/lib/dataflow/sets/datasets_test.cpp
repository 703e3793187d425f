#include "lib/dataflow/sets/analysis_info.h"
#include "lib/dataflow/sets/attribute_list.h"
#include "lib/dataflow/sets/event_records.h"
#include "lib/dataflow/sets/pool.h"
#include "lib/dataflow/sets/rate_handler.h"
#include "platform/dialogs/messages/scripted_responder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvex {
namespace {

// The decoded values of a set that no source hands on are const by
// construction: nothing writes them, they take no notes, and a reader reaches
// a set's values only to look them up. (The concepts do find a block that can
// be written.)
template <typename TValues>
concept WritesDecodedValues = requires(TValues& AValues) {
    AValues.Put(TAttributeID{}, 0.0, true);
};
template <typename TValues>
concept NotesAsks = requires(TValues& AValues) {
    AValues.NoteAsked(TAttributeID{});
};
static_assert(WritesDecodedValues<TDecodedValues> && NotesAsks<TDecodedValues>);
static_assert(!WritesDecodedValues<decltype(NoDecodedValues)> &&
              !NotesAsks<decltype(NoDecodedValues)> && NoDecodedValues.Notes == nullptr);
using TReadDecodedValues =
    std::remove_reference_t<decltype(std::declval<TDataSetGeneric&>().Decoded())>;
static_assert(!WritesDecodedValues<TReadDecodedValues> && !NotesAsks<TReadDecodedValues>);

// A set kind with linked data that its Release gives back.
class TCountingSet : public TDataSetGeneric {
public:
    static int Releases;
    void Release() override {
        ++Releases;
        TDataSetGeneric::Release();
    }
};
int TCountingSet::Releases = 0;

const TDataSetClass* CountingSetClass() {
    static const TDataSetClass cls{QStringLiteral("TCountingSet"), DataSetGenericClass(),
                                   [] { return std::make_unique<TCountingSet>(); }};
    return &cls;
}

TEST(Pool, KeepsAtMostMaxSizeIdleSets) {
    TPool pool(100, nullptr);
    std::vector<TDataSetGeneric*> sets;
    for (int i = 0; i < 101; ++i)
        sets.push_back(pool.GetNew());
    EXPECT_EQ(sets.front()->UsedCounter(), 0); // zeroed, not initialised
    for (TDataSetGeneric* s : sets)
        pool.Release(s);
    EXPECT_EQ(pool.IdleCount(), 100); // the 101st was freed
    TDataSetGeneric* again = pool.GetNew();
    EXPECT_EQ(pool.IdleCount(), 99);
    pool.Release(again);
    pool.Clear();
    EXPECT_EQ(pool.IdleCount(), 0);
}

TEST(Pool, RejectsAClassThatIsNoDataSet) {
    static const TDataSetClass other{QStringLiteral("TStranger"), nullptr, nullptr};
    try {
        TPool pool(10, &other);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "Invalid pool usage. TStranger is not descendent of TDataSetGeneric.");
    }
}

TEST(Pool, FreeingAHeldSetReleasesItFirst) {
    TCountingSet::Releases = 0;
    TPool pool(0, CountingSetClass()); // keeps nothing idle
    TDataSetGeneric* set = pool.GetNew();
    set->Init(1, 1, 0);
    pool.Release(set);
    EXPECT_EQ(TCountingSet::Releases, 1);
}

class CountingInfo : public TAnalysisInfo {
public:
    void InitDataSetClasses() override {
        TAnalysisInfo::InitDataSetClasses();
        FDataSetClasses[gsid_PRI_Hit] = CountingSetClass();
    }
};

TEST(AnalysisInfo, TwoPhaseConstructionReachesTheDerivedClasses) {
    auto info = TAnalysisInfo::Create<CountingInfo>();
    TDataSetGeneric* set = info->CreateDataSet(gsid_PRI_Hit);
    EXPECT_NE(dynamic_cast<TCountingSet*>(set), nullptr);
    EXPECT_EQ(set->SetID(), gsid_PRI_Hit);
    EXPECT_TRUE(info->IsLive(set));
}

TEST(AnalysisInfo, HoldersCountDownToThePool) {
    auto info = TAnalysisInfo::Create();
    TDataSetGeneric* set = info->CreateDataSet(gsid_PRI_Hit);
    set->Init(1, 1, 10);
    info->AllocateDataSet(set);
    info->DeAllocateDataSet(set);
    EXPECT_TRUE(info->IsLive(set));
    EXPECT_EQ(set->UsedCounter(), 1);
    info->DeAllocateDataSet(set);
    EXPECT_FALSE(info->IsLive(set));
    EXPECT_EQ(info->DataSetPool(gsid_PRI_Hit)->IdleCount(), 1);
    info->DeAllocateDataSet(nullptr);
}

TEST(AnalysisInfo, ReleasedSetsAreIgnoredByLaterDeallocation) {
    auto info = TAnalysisInfo::Create();
    TDataSetGeneric* held = info->CreateDataSet(gsid_PRI_Status);
    held->Init(1, 1, 0);
    info->AllocateDataSet(held); // a holder such as the event processor
    TJumpOnSet jump;
    info->Reset(jump, nullptr); // gives back every live set, then empties the pools
    EXPECT_EQ(info->LiveSetCount(), 0);
    EXPECT_EQ(held->UsedCounter(), 0); // still readable memory for the holder
    TDataSetGeneric* fresh = info->CreateDataSet(gsid_PRI_Status);
    EXPECT_NE(fresh, held);        // never handed out again
    info->DeAllocateDataSet(held); // the holder lets go later: no effect, no crash
    EXPECT_TRUE(info->IsLive(fresh));
    EXPECT_EQ(info->DataSetPool(gsid_PRI_Status)->IdleCount(), 0);
}

// A set that holds another live set and gives it back in its Release, as a hit
// gives back its parametric set.
class TLinkingSet : public TDataSetGeneric {
public:
    TAnalysisInfo* Info = nullptr;
    TDataSetGeneric* Held = nullptr;
    void Release() override {
        TDataSetGeneric* held = Held;
        Held = nullptr;
        if (Info)
            Info->DeAllocateDataSet(held);
        TDataSetGeneric::Release();
    }
};

const TDataSetClass* LinkingSetClass() {
    static const TDataSetClass cls{QStringLiteral("TLinkingSet"), DataSetGenericClass(),
                                   [] { return std::make_unique<TLinkingSet>(); }};
    return &cls;
}

class LinkingInfo : public TAnalysisInfo {
public:
    void InitDataSetClasses() override {
        TAnalysisInfo::InitDataSetClasses();
        FDataSetClasses[gsid_PRI_Hit] = LinkingSetClass();
    }
};

TEST(AnalysisInfo, ReleaseThatGivesBackAnotherSetKeepsTheLiveListRight) {
    auto info = TAnalysisInfo::Create<LinkingInfo>();
    TDataSetGeneric* older = info->CreateDataSet(gsid_PRI_Status);
    older->Init(1, 1, 0);
    auto* holder = static_cast<TLinkingSet*>(info->CreateDataSet(gsid_PRI_Hit));
    holder->Init(2, 2, 0);
    holder->Info = info.get();
    holder->Held = older; // the holder's reference is the only one
    TDataSetGeneric* later = info->CreateDataSet(gsid_PRI_Status);
    later->Init(3, 3, 0);
    info->DeAllocateDataSet(holder);
    EXPECT_FALSE(info->IsLive(holder));
    EXPECT_FALSE(info->IsLive(older));
    EXPECT_TRUE(info->IsLive(later));
    EXPECT_EQ(info->LiveSetCount(), 1);
}

TEST(AnalysisInfo, PooledObjectOfAnotherKindIsReportedAndNotListed) {
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService scope(boxes);
    auto info = TAnalysisInfo::Create();
    TDataSetGeneric* set = info->DataSetPool(gsid_PRI_Label)->GetNew();
    set->SetSetID(gsid_PRI_Hit); // an object of another kind in the label pool
    info->DataSetPool(gsid_PRI_Label)->Release(set);
    TDataSetGeneric* again = info->CreateDataSet(gsid_PRI_Label);
    EXPECT_EQ(again, set);
    EXPECT_FALSE(info->IsLive(again));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text,
              QStringLiteral("TAnalysisInfo.CreateDataSet: Unexpected data set type."));
    info->DataSetPool(gsid_PRI_Label)->Release(again);
}

TEST(AnalysisInfo, SetParAdminGivesBackTheLiveSets) {
    auto info = TAnalysisInfo::Create();
    info->CreateDataSet(gsid_PRI_Hit)->Init(1, 1, 0);
    info->SetParAdmin(nullptr, nullptr, nullptr);
    EXPECT_EQ(info->LiveSetCount(), 0);
    EXPECT_EQ(info->ParAdmin(), nullptr);
}

TEST(AnalysisInfo, CalRunningNotifiesOnChangesOnly) {
    auto info = TAnalysisInfo::Create();
    QStringList log;
    info->FOnNotifyCalStart = [&] { log << QStringLiteral("start"); };
    info->FOnNotifyCalEnd = [&] { log << QStringLiteral("end"); };
    info->SetCalRunning(true);
    info->SetCalRunning(true);
    info->SetCalRunning(false);
    EXPECT_EQ(log, QStringList({QStringLiteral("start"), QStringLiteral("end")}));
}

TEST(EvalGeneric, GettersOfNumbersFeaturesAndUserResults) {
    auto info = TAnalysisInfo::Create();
    TEvalGeneric& eval = *info->EvalGeneric();
    auto set = TDataSetGeneric::Create();
    double v = -1;
    EXPECT_FALSE(eval.GetValue(set.get(), A_DSetNo, v)); // number 0
    set->Init(3, 7, 0);
    EXPECT_TRUE(eval.GetValue(set.get(), A_DSetNo, v));
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(eval.GetValue(set.get(), A_LogSetNo, v));
    EXPECT_EQ(v, 3);
    EXPECT_FALSE(eval.GetValue(set.get(), A_AmpdB, v));

    TFeatureData features{};
    features[2] = 4.5f;
    set->SetFeatureData(features);
    EXPECT_FALSE(eval.GetValue(set.get(), TAttributeID(92), v)); // descriptor byte 0
    info->FFeatureDescriptor[2] = 9;
    EXPECT_TRUE(eval.GetValue(set.get(), TAttributeID(92), v));
    EXPECT_EQ(v, 4.5);

    TMapUserAttrToUsrIndex map;
    map.fill(-1);
    map[A_User02] = 1;
    map[A_User03] = 5; // outside the result array
    eval.MapAllUserAttributesTo(&map);
    auto results = std::make_shared<TAttrResultArray>(2);
    (*results)[1] = {A_User02, true, 2.25};
    set->SetUsrAttrResult(results);
    EXPECT_TRUE(eval.GetValue(set.get(), A_User02, v));
    EXPECT_EQ(v, 2.25);
    EXPECT_FALSE(eval.GetValue(set.get(), A_User03, v));
    EXPECT_EQ(v, 0);
}

TEST(AttributeList, KeepsDistinctAttributesInOrder) {
    TAttributeList list;
    EXPECT_FALSE(list.Add(A_none));
    EXPECT_TRUE(list.Add(A_Energy));
    EXPECT_TRUE(list.Add(A_AmpdB));
    EXPECT_FALSE(list.Add(A_Energy));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOf(A_AmpdB), 1);
    EXPECT_FALSE(list.DeleteAt(list.Count()));
    list.AddFromSet(TAttributes{A_Channel, A_Hits});
    EXPECT_EQ(list.Attr(2), A_Hits);
    EXPECT_EQ(list.Attr(3), A_Channel);
    list.MoveTo(3, 0);
    EXPECT_EQ(list.Attr(0), A_Channel);
    EXPECT_TRUE(list.Delete(A_Energy));
    EXPECT_FALSE(list.Has(A_Energy));
    EXPECT_EQ(list.Count(), 3);
    TAttributeList copy;
    copy.Assign(list);
    EXPECT_EQ(copy.Attr(2), list.Attr(2));
}

struct TRateRow {
    const char* Name;
    TRateType Type;
    double Interval;
    std::vector<std::pair<double, double>> Steps; // value, reference
    bool Valid;
    double Rate;
};

TEST(RateHandler, Sequences) {
    const TRateRow rows[] = {
        {"interval 0 is never valid", rtRate, 0, {{1, 1}, {1, 2}}, false, 0},
        {"rate over the last interval", rtRate, 10, {{2, 1}, {4, 5}, {6, 9}}, true, 1.2},
        {"a step beyond the interval restarts the sum", rtRate, 10, {{5, 1}, {3, 30}}, true, 0.3},
        {"delta rate to the previous interval",
         rtDeltaR1x,
         10,
         {{4, 1}, {6, 12}, {2, 15}},
         true,
         2.0},
        {"delta rate to the two last intervals",
         rtDeltaR2x,
         10,
         {{4, 1}, {6, 12}, {2, 15}},
         true,
         8.0 / 12.0},
    };
    for (const TRateRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TRateHandler h;
        h.Setup(-row.Interval, 0.001f, row.Type);
        bool valid = false;
        for (auto [value, ref] : row.Steps)
            valid = h.AddStep(value, ref);
        EXPECT_EQ(valid, row.Valid);
        EXPECT_NEAR(h.Rate(), row.Rate, 1e-9);
    }
}

TEST(RateHandler, OldEntriesAreDroppedAndAccessIsChecked) {
    TRateHandler h;
    h.Setup(1, 0.001f, rtDeltaR1x);
    for (int i = 0; i < 200; ++i)
        h.AddStep(1, i * 0.5);
    EXPECT_LE(h.PrevIvIdx(), TRateHandler::MaxPrevIndex);
    EXPECT_LT(h.Count(), 80);
    EXPECT_THROW(h.Entry(h.Count()), std::out_of_range);
    EXPECT_THROW(h.Entry(-1), std::out_of_range);
}

// A reference that stalls (a clock that stops, a pressure held) keeps the list
// short, and the rates come out as if every step had its own entry.
TEST(RateHandler, AStalledReferenceKeepsTheListBounded) {
    struct TStallRow {
        const char* Name;
        TRateType Type;
        double Interval;
        double RateAfterStall; // after 100,000 steps of 1 at reference 5
        double RateAfterMove;  // then one step of 1 at reference 12
    };
    const TStallRow rows[] = {
        {"rate", rtRate, 10, 100000 / 10.0, 100001 / 10.0},
        {"rate, interval 0", rtRate, 0, 0, 0},
        {"delta rate 1", rtDeltaR1x, 10, 100000 / double(0.001f), 100001 / double(0.001f)},
        {"delta rate 2", rtDeltaR2x, 10, 1, 1},
    };
    for (const TStallRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TRateHandler h;
        h.Setup(row.Interval, 0.001f, row.Type);
        int most = 0;
        for (int i = 0; i < 100000; ++i) {
            h.AddStep(1, 5);
            most = std::max(most, h.Count());
        }
        EXPECT_LE(most, 3);
        EXPECT_NEAR(h.Rate(), row.RateAfterStall, 1e-6);
        h.AddStep(1, 12);
        EXPECT_NEAR(h.Rate(), row.RateAfterMove, 1e-6);
        EXPECT_LE(h.Count(), 3);
    }
}

// A reference that steps back (a clock set back, a falling pressure) begins a new
// series: the rates are those of a handler that saw only the steps from there on,
// and a saw-tooth reference keeps the list short.
TEST(RateHandler, AReferenceThatStepsBackBeginsANewSeries) {
    for (TRateType type : {rtRate, rtDeltaR1x, rtDeltaR2x}) {
        SCOPED_TRACE(int(type));
        TRateHandler h;
        h.Setup(10, 0.001f, type);
        for (int i = 0; i <= 50; ++i)
            h.AddStep(1 + i % 3, i);
        TRateHandler fresh;
        fresh.Setup(10, 0.001f, type);
        for (int i = 0; i <= 40; ++i) {
            const double value = 2 + i % 5;
            const double ref = 12 + 0.5 * i;
            EXPECT_EQ(h.AddStep(value, ref), fresh.AddStep(value, ref));
            EXPECT_DOUBLE_EQ(h.Rate(), fresh.Rate()) << ref;
            EXPECT_DOUBLE_EQ(h.CumulatedValue(), fresh.CumulatedValue()) << ref;
        }
        int most = 0;
        for (int tooth = 0; tooth < 5000; ++tooth)
            for (int i = 0; i < 10; ++i) {
                h.AddStep(1, i);
                most = std::max(most, h.Count());
            }
        EXPECT_LE(most, 11);
        if (type == rtRate) {
            EXPECT_NEAR(h.Rate(), 1.0, 1e-9); // the ten steps of the last tooth
        }
    }
    TRateHandler endless;
    endless.Setup(std::numeric_limits<double>::infinity(), 0.001f, rtRate);
    EXPECT_FALSE(endless.AddStep(1, 1));
    EXPECT_FALSE(endless.AddStep(1, 2));
    EXPECT_EQ(endless.Rate(), 0);
}

TEST(RateHandler, ANonFiniteStepIsNotTaken) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TRateHandler h;
    h.Setup(10, 0.001f, rtRate);
    ASSERT_TRUE(h.AddStep(2, 1));
    EXPECT_FALSE(h.AddStep(nan, 2));
    EXPECT_FALSE(h.AddStep(1, nan));
    EXPECT_FALSE(h.AddStep(1, std::numeric_limits<double>::infinity()));
    EXPECT_EQ(h.Count(), 2);
    ASSERT_TRUE(h.AddStep(3, 3));
    EXPECT_NEAR(h.Rate(), 0.5, 1e-9);
}

TEST(LocationComparers, OrderByMaxdTAndByMDR) {
    TLocationResult a, b, c;
    a.SetID = 1;
    a.MaxdT = 2;
    b.SetID = 2;
    b.MaxdT = 2;
    c.SetID = 3;
    c.MaxdT = 1;
    EXPECT_LT(CompareLocByMaxdT(c, a), 0);
    EXPECT_LT(CompareLocByMaxdT(a, b), 0); // tie by SetID
    a.LocCoords.Include(lcMDR);
    a.MDR = 50;
    b.LocCoords.Include(lcMDR);
    b.MDR = 10;
    c.MDR = -100; // no flag: after all flagged ones
    EXPECT_LT(CompareLocByMDR(b, a), 0);
    EXPECT_LT(CompareLocByMDR(a, c), 0);
    EXPECT_GT(CompareLocByMDR(c, b), 0);
    EXPECT_FALSE(TLocationFlags(0xFFFF).Contains(16));
    EXPECT_EQ(LocationMethodText(16), QStringLiteral("Cuboid 3D (box)"));
    EXPECT_EQ(MetricTypeText(mtInch), QStringLiteral("in."));
}

} // namespace
} // namespace korvex
