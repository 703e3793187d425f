// Lifetimes in the data-flow tree, each scenario played to its end (run under
// AddressSanitizer): subtrees that move between sources, controls that leave the
// source's list, references that outlive a control, the data-set handle, and the
// list of the tree shared by a run thread and the window thread.

#include "tests/lib/dataflow/dataflow_fixture.h"

#include "lib/dataflow/sets/data_set_handle.h"
#include "lib/dataflow/tree/control_list.h"
#include "lib/dataflow/tree/private_painters.h"
#include "lib/dataflow/ui/menu_item_dt.h"
#include "processing/core/control_sub_list.h"
#include "processing/core/event_processor.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <utility>

namespace korvex {
namespace {

using test::TRecordingLeaf;
using test::TScript;
using test::TStubProcessor;
using test::TStubSource;

// A leaf that keeps the last hit it received for repainting, and gives it back when
// its basic data changes.
class TKeepingLeaf : public TRecordingLeaf {
public:
    using TRecordingLeaf::TRecordingLeaf;
    void OnHitData(TDataSetGeneric* s) override {
        TRecordingLeaf::OnHitData(s);
        Kept = TDataSetHandle(*BasicData()->Info(), s);
    }
    TDataSetHandle Kept;
    int Changes = 0;

protected:
    void BeforeBasicDataChange() override {
        Kept.Reset();
        ++Changes;
    }
};

// A control that answers the transient-record notice.
class TTRDiagram : public TRecordingLeaf {
public:
    TTRDiagram(QStringList* ALog, const QString& ACaption) : TRecordingLeaf(ALog, ACaption, 0x02) {
        FControlType = dctTRDiagram;
    }
    void NotifyTRDiagram(int Value) override {
        Last = Value;
        ++Notices;
        if (OnNotice)
            OnNotice();
    }
    int Last = 0;
    int Notices = 0;
    std::function<void()> OnNotice;
};

class TreeLifetime : public test::TTreeFixture {
protected:
    template <typename T, typename... Args> T* Add(TDataServer* AServer, Args&&... AArgs) {
        T* c = TDataControl::New<T>(std::forward<Args>(AArgs)...);
        c->SetDataServer(AServer);
        return c;
    }
    void Run(TStubSource& ASource, std::initializer_list<TScript> AScript) {
        ASource.Reset();
        ASource.Script.assign(AScript.begin(), AScript.end());
        ASource.DoNext(int(AScript.size()) + 1);
    }
};

TEST_F(TreeLifetime, GrabbedSubtreeReadsTheNewSourceAfterTheOldOneIsFreed) {
    auto old = MakeControl<TStubSource>();
    // p > q > leaf, with q and the leaf linked while p was not yet connected.
    auto* p = TDataControl::New<TStubProcessor>(QStringLiteral("P"));
    auto* q = Add<TStubProcessor>(p, QStringLiteral("Q"));
    auto* leaf = Add<TKeepingLeaf>(q, &Log, QStringLiteral("leaf"), TSetKindMask(0x02));
    p->SetDataServer(old.get());
    ASSERT_EQ(leaf->BasicData(), old->BasicData());
    Run(*old, {TScript::Hit});
    ASSERT_TRUE(leaf->Kept);
    old->BuildControlList();
    ASSERT_EQ(old->Controls().Count(), 4);

    Source->GrabClients(old.get());
    EXPECT_EQ(old->ClientCount(), 0);
    EXPECT_EQ(old->Controls().Count(), 1); // the subtree left the old list at once
    for (TDataControl* c : {static_cast<TDataControl*>(p), static_cast<TDataControl*>(q),
                            static_cast<TDataControl*>(leaf)})
        EXPECT_EQ(c->BasicData(), Source->BasicData());
    EXPECT_FALSE(leaf->Kept); // given back to the old source while it still existed
    EXPECT_EQ(old->Info().LiveSetCount(), 0);
    old.reset();

    // The leaf reads through the new source only.
    EXPECT_EQ(leaf->AttrToString(A_Channel, 3, true),
              Source->Basic().AttrToString(A_Channel, 3, true));
    Log.clear();
    Run(*Source, {TScript::Hit});
    EXPECT_TRUE(Log.contains(QStringLiteral("leaf:hit:1")));
    EXPECT_TRUE(leaf->Kept);     // given back when the source frees the tree
    EXPECT_EQ(leaf->Changes, 2); // reached the old source, moved to the new one
}

TEST_F(TreeLifetime, GrabbedEventProcessorGivesItsOpenHitsBackToTheOldSource) {
    auto old = MakeControl<TStubSource>();
    auto* events = Add<TEventProcessor>(old.get());
    events->EventBuilder().SetChanFunction(0, ecoNorm); // the stub's hits carry channel 0
    events->EventBuilder().SetFHCDT(0);
    Add<TRecordingLeaf>(events, &Log, QStringLiteral("ev"), TSetKindMask(0x40));
    old->Reset();
    old->Script = {TScript::Hit};
    old->DoNext(1); // no end of data: the hit waits in the open event
    ASSERT_EQ(old->Info().LiveSetCount(), 1);
    Source->GrabClients(old.get());
    EXPECT_EQ(old->Info().LiveSetCount(), 0);
    old.reset();
    Run(*Source, {TScript::Hit});
    EXPECT_TRUE(Log.contains(QStringLiteral("ev:event:2")));
    EXPECT_EQ(Source->Info().LiveSetCount(), 0);
}

TEST_F(TreeLifetime, DisconnectedSubtreeHasNoBasicData) {
    auto* p = Add<TStubProcessor>(Source.get());
    auto* leaf = Add<TKeepingLeaf>(p, &Log, QStringLiteral("leaf"), TSetKindMask(0x02));
    Run(*Source, {TScript::Hit});
    p->SetDataServer(nullptr);
    EXPECT_EQ(p->BasicData(), nullptr);
    EXPECT_EQ(leaf->BasicData(), nullptr);
    EXPECT_FALSE(leaf->Kept);
    EXPECT_EQ(leaf->AttrToString(A_Channel, 3, true), QStringLiteral("[n/a]"));
    TDataControl::Free(p);
}

TEST_F(TreeLifetime, FreedTRDiagramIsNotNotified) {
    auto* p = Add<TStubProcessor>(Source.get());
    auto* gone = Add<TTRDiagram>(p, &Log, QStringLiteral("gone"));
    auto* kept = Add<TTRDiagram>(p, &Log, QStringLiteral("kept"));
    auto* later = Add<TTRDiagram>(Source.get(), &Log, QStringLiteral("later"));
    Source->BuildControlList();
    TDataControl::Free(gone);
    Source->NotifyTRDiagrams(7);
    EXPECT_EQ(kept->Last, 7);

    // A diagram that frees another one during the round: the freed one is skipped.
    later->OnNotice = [&] {
        if (kept) {
            TDataControl::Free(kept);
            kept = nullptr;
        }
    };
    Source->NotifyTRDiagrams(8);
    EXPECT_EQ(later->Last, 8);
    EXPECT_EQ(Source->Controls().Count(), 3); // source, processor, later

    // Moving within the tree keeps a diagram in the list; leaving it drops it.
    later->OnNotice = nullptr;
    later->SetDataServer(p);
    Source->NotifyTRDiagrams(9);
    EXPECT_EQ(later->Last, 9);
    later->SetDataServer(nullptr);
    Source->NotifyTRDiagrams(10);
    EXPECT_EQ(later->Last, 9);
    TDataControl::Free(later);
}

TEST_F(TreeLifetime, FreedControlIsNotFoundByClassOrInSubLists) {
    auto* first = Add<TStubProcessor>(Source.get(), QStringLiteral("A"));
    auto* below = Add<TStubProcessor>(first, QStringLiteral("A1"));
    auto* second = Add<TStubProcessor>(Source.get(), QStringLiteral("B"));
    Add<TRecordingLeaf>(second, &Log, QStringLiteral("l"),
                        TSetKindMask(0)); // same client count as A
    Source->BuildControlList();
    ASSERT_EQ(Source->FindControlByClass<TStubProcessor>(), first);
    below->SetCustomID(1);
    second->SetCustomID(2);

    TDataControl::Free(first); // with the processor below it
    EXPECT_EQ(Source->FindControlByClass<TStubProcessor>(), second);
    TControlList processors;
    processors.BuildClassList<TStubProcessor>(Source->Controls());
    ASSERT_EQ(processors.Count(), 1);
    EXPECT_EQ(processors.GetItem(0), second);

    // The numbering of the sub-list sees only the controls still in the tree:
    // number 1 is free again.
    TControlSubList sub(ControlClassOf<TStubProcessor>(), QStringLiteral("P"));
    auto* fresh = Add<TStubProcessor>(Source.get(), QStringLiteral("C"));
    Source->BuildControlList();
    EXPECT_EQ(sub.GetUpdateCustomID(Source->Controls(), fresh), 1);
    sub.Build(Source->Controls());
    EXPECT_EQ(sub.Count(), 2);
}

TEST_F(TreeLifetime, ResetOnARunThreadMeetsTheTransientRecordNotice) {
    auto* p = Add<TStubProcessor>(Source.get());
    auto* diagram = Add<TTRDiagram>(p, &Log, QStringLiteral("tr"));
    for (int i = 0; i < 5; ++i)
        Add<TRecordingLeaf>(p, &Log, QStringLiteral("l%1").arg(i), TSetKindMask(0x02));
    Source->Reset();
    constexpr int Rounds = 300;
    std::atomic<bool> started{false};
    // The run thread changes the tree and rebuilds the list while the window thread
    // walks it: a control freed meanwhile is never reached.
    std::thread run([&] {
        started = true;
        for (int i = 0; i < Rounds; ++i) {
            auto* extra = Add<TRecordingLeaf>(p, &Log, QStringLiteral("x"), TSetKindMask(0x02));
            Source->Reset();
            TDataControl::Free(extra);
            Source->Reset();
        }
    });
    while (!started)
        std::this_thread::yield();
    for (int i = 1; i <= Rounds; ++i)
        Source->NotifyTRDiagrams(i);
    run.join();
    EXPECT_EQ(diagram->Notices, Rounds);
    EXPECT_EQ(diagram->Last, Rounds);
}

TEST_F(TreeLifetime, DataSetHandleGivesTheSetBackOnce) {
    TAnalysisInfo& info = Source->Info();
    TPool& pool = *info.DataSetPool(gsid_PRI_Hit);
    auto produce = [&] {
        TDataSetGeneric* set = info.CreateDataSet(gsid_PRI_Hit);
        set->Init(1, 1, 0); // the producer's hold
        return set;
    };
    TDataSetGeneric* a = produce();
    TDataSetGeneric* b = produce();
    {
        TDataSetHandle held(info, a);
        EXPECT_EQ(a->UsedCounter(), 2);
        info.DeAllocateDataSet(a); // the producer is done; the handle keeps it
        EXPECT_TRUE(info.IsLive(a));

        TDataSetHandle moved(std::move(held));
        EXPECT_FALSE(held);
        EXPECT_EQ(moved.Get(), a);
        EXPECT_EQ(a->UsedCounter(), 1);

        TDataSetHandle other(info, b);
        info.DeAllocateDataSet(b);
        other = std::move(moved); // gives b back, takes a
        EXPECT_FALSE(info.IsLive(b));
        EXPECT_EQ(other.Get(), a);
        EXPECT_EQ(pool.IdleCount(), 1);
        other = std::move(other); // self-move keeps the set
        EXPECT_EQ(other.Get(), a);
    }
    EXPECT_EQ(info.LiveSetCount(), 0);
    EXPECT_EQ(pool.IdleCount(), 2); // each set once

    // A set that a Reset has taken back is not given back again.
    TDataSetGeneric* c = produce();
    {
        TDataSetHandle held(info, c);
        Source->Reset();
        EXPECT_EQ(info.LiveSetCount(), 0);
    }
    EXPECT_EQ(info.LiveSetCount(), 0);
    TDataSetHandle empty(info, nullptr);
    EXPECT_FALSE(empty);
}

TEST_F(TreeLifetime, MenuItemOfAFreedServerDoesNothing) {
    auto* server = Add<TStubProcessor>(Source.get(), QStringLiteral("S"));
    auto* owner = Add<TStubProcessor>(server, QStringLiteral("O"));
    QMenu menu;
    TMenuItemDt* item = AddPropertiesMenuItem(*owner, owner, &menu, idvFull);
    TDataControl::Free(server); // with the owner below it
    EXPECT_EQ(item->DataControl(), nullptr);
    item->trigger(); // reaches no freed control
    EXPECT_EQ(Source->ClientCount(), 0);
}

TEST_F(TreeLifetime, ListAccessorsCheckTheirIndex) {
    auto* p = Add<TStubProcessor>(Source.get());
    Source->BuildControlList();
    const TControlList controls = Source->Controls();
    struct TRow {
        const char* Name;
        std::function<void()> Access;
        const char* Message;
    };
    const TRow rows[] = {
        {"client -1", [&] { p->GetDataClient(-1); }, "List index out of bounds (-1)"},
        {"client past the end", [&] { Source->GetDataClient(1); }, "List index out of bounds (1)"},
        {"control past the end", [&] { controls.GetItem(2); }, "List index out of bounds (2)"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        try {
            row.Access();
            ADD_FAILURE() << "no error";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), row.Message);
        }
    }
    EXPECT_EQ(Source->GetDataClient(0), p);
    EXPECT_EQ(controls.GetItem(1), p);
}

// A server that paints into diagrams of its data and keeps information for them.
class TPaintingServer : public TStubProcessor {
public:
    struct TInfo : TPrivateInformation {
        int Value = 42;
    };
    void AddPrivatePainters2D(TAttributeID AXAttr, TAttributeID AYAttr,
                              TPaintHookList2D& APrePaintList, TPaintHookList2D& APostPaintList,
                              TClickHookList2D& AClickList) override {
        TStubProcessor::AddPrivatePainters2D(AXAttr, AYAttr, APrePaintList, APostPaintList,
                                             AClickList);
        APostPaintList.emplace_back(*this, [](TDiagram2D&) {});
        AClickList.emplace_back(*this, [](TDiagram2D&, TMouseClickInfo&) { return true; });
    }
    bool GetPrivateInformation(int Code, const TPrivateInformation*& Data) const override {
        Data = Code == 1 ? &FInfo : nullptr;
        return Data != nullptr;
    }

private:
    TInfo FInfo;
};

TEST_F(TreeLifetime, PainterHooksNoticeTheirServerGoing) {
    auto* outer = Add<TPaintingServer>(Source.get());
    auto* inner = Add<TPaintingServer>(outer);
    auto* plain = Add<TStubProcessor>(inner);
    TPaintHookList2D pre, post;
    TClickHookList2D click;
    plain->AddPrivatePainters2D(A_TimeS, A_AmpdB, pre, post, click); // up the chain
    EXPECT_TRUE(pre.empty());
    ASSERT_EQ(post.size(), 2u);
    ASSERT_EQ(click.size(), 2u);
    EXPECT_EQ(post[0].Owner(), outer);
    EXPECT_EQ(post[1].Owner(), inner);

    ASSERT_NE(inner->PrivateInformation<TPaintingServer::TInfo>(1), nullptr);
    EXPECT_EQ(inner->PrivateInformation<TPaintingServer::TInfo>(1)->Value, 42);
    EXPECT_EQ(inner->PrivateInformation<TPaintingServer::TInfo>(2), nullptr);
    const TPaintingServer::TInfo stale;
    const TPrivateInformation* data = &stale;
    EXPECT_FALSE(plain->GetPrivateInformation(1, data));
    EXPECT_EQ(data, nullptr);

    TDataControl::Free(inner); // with plain
    EXPECT_TRUE(post[0].Alive());
    EXPECT_FALSE(post[1].Alive());
    EXPECT_EQ(click[1].Owner(), nullptr);

    // A hook of a freed server runs nothing and answers R().
    int calls = 0;
    TServerHook<int(int)> hook(*outer, [&calls](int v) { return ++calls + v; });
    EXPECT_EQ(hook(10), 11);
    TDataControl::Free(outer);
    EXPECT_EQ(hook(10), 0);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace korvex
