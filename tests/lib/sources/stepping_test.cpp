// The stepping contract, played through the PRI sources of both generations on
// fixture files: process modes, the hit count that runs on across steps, MaxTimeMS
// on an injected clock, the user break, the termination set and one close-section
// per end of data; then Reset and label checks asked for while a step runs.

#include "lib/dataflow/userattr/basic_data.h"
#include "lib/online/pri_receiver.h"
#include "lib/online/tra_receiver.h"
#include "lib/pri/eval/analysis_info_pri.h"
#include "lib/pri/setup/marker_list.h"
#include "lib/pri/setup/par_master.h"
#include "lib/ui/core/tick_clock.h"
#include "tests/lib/sources/source_test_util.h"
#include "tests/support/acqsim/wait_until.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

namespace korvex {
namespace {

using test::TOpenedSource;
using test::TPriFixtureOptions;
using test::TPriFixtureWriter;

// Sets still taken from the pools: only the parametric set in force, which the
// analysis info keeps for the hits after it.
int SetsOutOfThePools(TDataSourceAET3& ASource) {
    return ASource.Info()->LiveSetCount() - (ASource.Info()->LastPaxSet() ? 1 : 0);
}

class TFakeClock : public ITickClock {
public:
    uint32_t Now = 1000;
    uint32_t TickCount() const override { return Now; }
};

// A leaf that asks for hits and runs a handler on each, before the sink below the
// same source sees it when it is connected first.
class THitHook : public TDataControl {
public:
    std::function<void(TDataSetGeneric*)> OnHit;
    TSetKindMask RequiredSetKinds() const override { return skmHit; }
    void OnHitData(TDataSetGeneric* ASet) override {
        if (OnHit)
            OnHit(ASet);
    }
};

// Set 1 is the directory of page 0 (read as a set, handed to no client), then
// 30 hits, a label, 30 hits, a parametric set and 20 hits: 83 sets, 82 for the sink.
constexpr int kHitsBeforeLabel = 30;
constexpr int kSinkSets = 82;

QString SteppingFile(uint8_t AHardware) {
    const QString path = test::FreshDir() + "/stepping.pri";
    TPriFixtureOptions o;
    o.Hardware = AHardware;
    TPriFixtureWriter w(path, o);
    int64_t t = 1000;
    for (int i = 0; i < kHitsBeforeLabel; ++i)
        w.Hit(uint8_t(1 + i % 3), t += 500);
    w.Label("half way");
    for (int i = 0; i < 30; ++i)
        w.Hit(uint8_t(1 + i % 3), t += 500);
    w.Parametric(1, t += 500, 100, 7);
    for (int i = 0; i < 20; ++i)
        w.Hit(uint8_t(1 + i % 3), t += 500);
    EXPECT_TRUE(w.Finish());
    EXPECT_EQ(w.SetsWritten(), kSinkSets + 1);
    return path;
}

// An opened source with a hit hook connected before its sink.
struct THookedSource : TOpenedSource {
    THitHook* Hook = nullptr; // owned by the source

    explicit THookedSource(const QString& path) : TOpenedSource(path) {
        if (!Source)
            return;
        Sink->SetDataServer(nullptr);
        Hook = TDataControl::New<THitHook>();
        Hook->SetDataServer(Source.get());
        Sink->SetDataServer(Source.get());
        Source->BuildClientLists();
        Source->Reset();
    }
};

struct TContractRow {
    const char* Name;
    TProcessMode Mode;
    int Counter;
    int Calls;              // the same step, this many times; the last result counts
    TProcessResult Result;  // of the last call
    size_t Delivered;       // sets the sink received over all calls
    int Closed;             // sections the sink saw closed
    int32_t TermSet = 0;    // termination set number (0: the last set)
    int BreakFromCall = -1; // UserBreak set before this call (0-based)
    int MaxTimeMS = 0;
    int MSPerHit = 0; // the fake clock moves so much at every hit
};

class Stepping : public ::testing::TestWithParam<uint8_t> {};

TEST_P(Stepping, ContractOnAFixtureFile) {
    const QString path = SteppingFile(GetParam());
    const TContractRow rows[] = {
        {"run stops at the counter", pmRun, 10, 1, prMoreData, 9, 0},
        {"run to the end of the data", pmRun, 1000, 1, prEndOfData, kSinkSets, 1},
        {"later calls at the end close nothing again", pmRun, 1000, 3, prEndOfData, kSinkSets, 1},
        {"small steps to the end", pmRun, 7, 20, prEndOfData, kSinkSets, 1},
        {"counter 0 reads nothing", pmRun, 0, 1, prMoreData, 0, 0},
        {"next label", pmNextLabel, 1000, 1, prTermCriterion, kHitsBeforeLabel + 1, 0},
        {"next hit", pmNextHit, 1000, 1, prTermCriterion, 1, 0},
        {"next hit, three times", pmNextHit, 1000, 3, prTermCriterion, 3, 0},
        {"ten hits, twice", pmNext1e1Hits, 1000, 2, prTermCriterion, 20, 0},
        {"hundred hits run into the end", pmNext1e2Hits, 1000, 1, prEndOfData, kSinkSets, 1},
        {"a thousand hits", pmNext1e3Hits, 1000, 1, prEndOfData, kSinkSets, 1},
        {"ten thousand hits", pmNext1e4Hits, 1000, 1, prEndOfData, kSinkSets, 1},
        {"a hundred thousand hits", pmNext1e5Hits, 1000, 1, prEndOfData, kSinkSets, 1},
        {"a million hits", pmNext1e6Hits, 1000, 1, prEndOfData, kSinkSets, 1},
        {"next event: no processor makes one", pmNextEvent, 1000, 1, prEndOfData, kSinkSets, 1},
        {"next location: none made", pmNextLocation, 1000, 1, prEndOfData, kSinkSets, 1},
        {"termination set", pmRun, 1000, 1, prTermCriterion, 19, 1, 20},
        {"a call after the termination reads nothing", pmRun, 1000, 3, prTermCriterion, 19, 1, 20},
        {"counter 0 after the termination", pmRun, 0, 1, prTermCriterion, 0, 0, 1},
        {"user break ends the step after one set", pmRun, 1000, 2, prUserBreak, 1, 0, 0, 0},
        {"user break at the end of the data", pmRun, 1000, 2, prEndOfData, kSinkSets, 1, 0, 1},
        {"max time ends the step", pmRun, 1000, 1, prMoreData, 4, 0, 0, -1, 35, 10},
        {"max time, then again", pmRun, 1000, 2, prMoreData, 8, 0, 0, -1, 35, 10},
        {"max time 0 runs to the counter", pmRun, 50, 1, prMoreData, 49, 0, 0, -1, 0, 10},
        {"a clock running backwards ends the step", pmRun, 1000, 1, prMoreData, 1, 0, 0, -1, 100,
         -5},
    };
    for (const TContractRow& row : rows) {
        SCOPED_TRACE(row.Name);
        THookedSource s(path);
        ASSERT_TRUE(s);
        TFakeClock clock;
        s.Source->SetTickClock(&clock);
        s.Hook->OnHit = [&](TDataSetGeneric*) { clock.Now += uint32_t(row.MSPerHit); };
        if (row.TermSet > 0) {
            s.Source->MarkerList().SetCriteria(1, row.TermSet);
            ASSERT_TRUE(s.Source->Reset());
        }
        TProcessResult result = prUndefined;
        for (int call = 0; call < row.Calls; ++call) {
            if (call == row.BreakFromCall)
                s.Source->SetUserBreak(true);
            result = s.Source->DoNextEx(row.Counter, row.Mode, row.MaxTimeMS);
        }
        EXPECT_EQ(result, row.Result);
        EXPECT_EQ(s.Sink->Sets().size(), row.Delivered);
        EXPECT_EQ(s.Sink->ClosedSections(), row.Closed);
        EXPECT_EQ(SetsOutOfThePools(*s.Source), 0);
    }
}

// pmNext1e2Hits: three steps of 40 hits each; the third ends at its twentieth hit.
// A new pass counts from 0 again.
TEST_P(Stepping, HitCountRunsOnAcrossStepsAndRestartsWithTheNextPass) {
    const QString path = test::FreshDir() + "/hits.pri";
    TPriFixtureOptions o;
    o.Hardware = GetParam();
    TPriFixtureWriter w(path, o);
    for (int i = 0; i < 200; ++i)
        w.Hit(1, 1000 + 100 * i);
    ASSERT_TRUE(w.Finish());
    TOpenedSource s(path);
    ASSERT_TRUE(s);
    // The pass starts behind the directory set, so every set read is a hit.
    s.Source->MarkerList().SetCriteria(2, TMarkerList::LastSet);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(s.Source->Reset());
        s.Sink->Clear();
        EXPECT_EQ(s.Source->DoNextEx(40, pmNext1e2Hits, 0), prMoreData);
        if (pass == 0) {
            // Half way to the next 100, then a new pass.
            ASSERT_TRUE(s.Source->Reset());
            s.Sink->Clear();
            EXPECT_EQ(s.Source->DoNextEx(40, pmNext1e2Hits, 0), prMoreData);
        }
        EXPECT_EQ(s.Source->DoNextEx(40, pmNext1e2Hits, 0), prMoreData);
        EXPECT_EQ(s.Source->DoNextEx(40, pmNext1e2Hits, 0), prTermCriterion);
        EXPECT_EQ(s.Sink->Sets().size(), 100u);
        EXPECT_EQ(s.Sink->Sets().back().SetNo, 101);
    }
}

INSTANTIATE_TEST_SUITE_P(Hardware, Stepping, ::testing::Values(uint8_t(0), uint8_t(1)),
                         [](const auto& info) { return info.param == 1 ? "Krym4" : "Tov3"; });

// A data handler asks for a Reset while its set is being handed on, directly or
// from an event loop it pumps. The set stays valid for the clients after it, the
// step ends after it, and the reset is done then: the next step starts a new pass.
TEST(SourceReset, DuringAStepWaitsForTheEndOfTheStep) {
    const QString path = SteppingFile(0);
    struct Row {
        const char* Name;
        bool Pumped;
        bool UserBreak; // set by the handler too
        TProcessResult Result;
    } rows[] = {
        {"from the handler", false, false, prMoreData},
        {"from a pumped event loop", true, false, prMoreData},
        {"with a user break: the break is reported", false, true, prUserBreak},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        THookedSource s(path);
        ASSERT_TRUE(s);
        int hits = 0;
        bool pendingSeen = false;
        bool resetResult = false;
        s.Hook->OnHit = [&](TDataSetGeneric* ASet) {
            if (++hits != 5)
                return;
            auto reset = [&] {
                resetResult = s.Source->Reset();
                pendingSeen = s.Source->ResetPending();
            };
            if (row.UserBreak)
                s.Source->SetUserBreak(true);
            if (row.Pumped) {
                QTimer::singleShot(0, reset);
                QCoreApplication::processEvents();
            } else {
                reset();
            }
            // Nothing of the set in flight is given back or cleared.
            EXPECT_TRUE(s.Source->Info()->IsLive(ASet));
            EXPECT_EQ(ASet->DataSetNo(), 6);
        };
        EXPECT_EQ(s.Source->DoNextEx(1000, pmRun, 0), row.Result);
        EXPECT_TRUE(resetResult);
        EXPECT_FALSE(s.Source->UserBreak()); // the reset cleared it
        EXPECT_TRUE(pendingSeen);
        EXPECT_FALSE(s.Source->ResetPending());
        // The sink, after the hook, got the fifth hit whole.
        ASSERT_EQ(s.Sink->Sets().size(), 5u);
        EXPECT_EQ(s.Sink->Sets().back().SetNo, 6);
        EXPECT_EQ(s.Sink->Sets().back().Values[0].value_or(-1), 2); // channel 1 + 4 % 3
        EXPECT_EQ(SetsOutOfThePools(*s.Source), 0);
        // A new pass from the first set, played to its end.
        s.Sink->Clear();
        EXPECT_EQ(s.Run(), prEndOfData);
        EXPECT_EQ(s.Sink->Sets().size(), size_t(kSinkSets));
        EXPECT_EQ(s.Sink->Sets().front().SetNo, 2);
        EXPECT_EQ(s.Sink->ClosedSections(), 1);
        EXPECT_EQ(SetsOutOfThePools(*s.Source), 0);
    }
}

// The window thread asks for a Reset and for new labels while a worker steps: it
// does not wait for the step, and both are done when the step has ended.
TEST(SourceReset, FromTheWindowThreadWhileAWorkerSteps) {
    const QString path = SteppingFile(0);
    THookedSource s(path);
    ASSERT_TRUE(s);
    s.Source->MarkerList().Clear(); // no label markers until the labels are checked
    std::atomic<bool> inStep{false};
    std::atomic<bool> asked{false};
    s.Hook->OnHit = [&](TDataSetGeneric*) {
        if (inStep.exchange(true))
            return;
        // Bounded, so that a window thread that blocks fails the test, not the run.
        QDeadlineTimer deadline(test::WaitLimitMS);
        while (!asked && !deadline.hasExpired())
            std::this_thread::yield();
    };
    std::atomic<int> first{prUndefined};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        first = s.Source->DoNextEx(1000, pmRun, 0);
        finished = true;
    });
    EXPECT_TRUE(test::WaitUntil([&] { return inStep.load(); }));
    EXPECT_TRUE(s.Source->Reset()); // returns at once, done when the step ends
    EXPECT_TRUE(s.Source->ResetPending());
    EXPECT_FALSE(s.Source->CheckForNewLabels()); // left to the stepping thread
    EXPECT_EQ(s.Source->MarkerList().Count(), 0);
    asked = true;
    // The worker's reset reaches the window thread for the receivers.
    EXPECT_TRUE(test::WaitUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_EQ(first, prMoreData);
    EXPECT_FALSE(s.Source->ResetPending());
    EXPECT_EQ(s.Sink->Sets().size(), 1u);
    // Start, the label and end markers.
    EXPECT_EQ(s.Source->MarkerList().Count(), 3);
    EXPECT_EQ(s.Source->LastLabelID(), 1);
    // Between steps the window thread checks the labels at once.
    EXPECT_TRUE(s.Source->CheckForNewLabels());
    s.Sink->Clear();
    EXPECT_EQ(s.Run(), prEndOfData);
    EXPECT_EQ(s.Sink->Sets().size(), size_t(kSinkSets));
    EXPECT_EQ(s.Sink->Sets().front().SetNo, 2);
}

// Freeing a PRI source stops its receivers before its tree, its basic data and
// its file go, so no notification reaches a half-freed source.
// A data handler names another file, or deletes the parameter set in force, while
// its set is being handed on. The step goes on with the file, the setup and the set
// it has; the new file is taken when the step has ended.
TEST(SourceSetup, AHandlerCannotPullTheFileOrTheSetInForceFromUnderTheStep) {
    const QString path = SteppingFile(0);
    const QString next = QFileInfo(path).path() + "/next.pri";
    {
        TPriFixtureWriter w(next, TPriFixtureOptions{});
        for (int i = 0; i < 3; ++i)
            w.Hit(uint8_t(1 + i), 1000 + 500 * i);
        ASSERT_TRUE(w.Finish());
    }
    THookedSource s(path);
    ASSERT_TRUE(s);
    int hits = 0;
    bool deleted = true;
    s.Hook->OnHit = [&](TDataSetGeneric*) {
        if (++hits != 5)
            return;
        TParMaster& master = s.Source->ParMaster();
        for (int i = 1; i <= master.Count(); ++i)
            if (master.Items(i) == s.Source->ParAdmin())
                deleted = master.DeleteAdmin(i);
        s.Source->SetFileName(next);
        EXPECT_EQ(QFileInfo(s.Source->FileName()).fileName(), "stepping.pri");
    };
    EXPECT_EQ(s.Run(), prEndOfData);
    EXPECT_FALSE(deleted);
    // The whole first file reached the sink, decoded with the set in force.
    ASSERT_EQ(s.Sink->Sets().size(), size_t(kSinkSets));
    EXPECT_EQ(s.Sink->Sets().back().Values[0].value_or(-1), 1 + 19 % 3);
    EXPECT_EQ(SetsOutOfThePools(*s.Source), 0);
    // Then the next file is the source's.
    EXPECT_EQ(QFileInfo(s.Source->FileName()).fileName(), "next.pri");
    s.Sink->Clear();
    s.Hook->OnHit = nullptr;
    EXPECT_EQ(s.Run(), prEndOfData);
    ASSERT_EQ(s.Sink->Sets().size(), 3u);
    EXPECT_EQ(s.Sink->Sets().back().Values[0].value_or(-1), 3);
}

TEST(SourceTeardown, ReceiversStopFirst) {
    struct TWatched : TDataSourceAET3 {
        bool* ReceiversGone = nullptr;
        void DestroyBasicData() override {
            *ReceiversGone = Receiver() == nullptr && TRAReceiver() == nullptr && PRIFile();
            TDataSourceAET3::DestroyBasicData();
        }
    };
    struct TLeaf : TDataControl {
        bool* ReceiversGone = nullptr;
        TDataSourceAET3* Source = nullptr;
        void BeforeDestruction() override {
            *ReceiversGone = Source->Receiver() == nullptr;
            TDataControl::BeforeDestruction();
        }
    };
    const QString path = SteppingFile(0);
    bool beforeBasicData = false;
    bool beforeTree = false;
    auto* source = TDataControl::New<TWatched>();
    source->ReceiversGone = &beforeBasicData;
    source->SetFileName(path);
    ASSERT_NE(source->Receiver(), nullptr);
    auto* leaf = TDataControl::New<TLeaf>();
    leaf->ReceiversGone = &beforeTree;
    leaf->Source = source;
    leaf->SetDataServer(source);
    TDataControl::Free(source);
    EXPECT_TRUE(beforeTree);
    EXPECT_TRUE(beforeBasicData);
}

} // namespace
} // namespace korvex
