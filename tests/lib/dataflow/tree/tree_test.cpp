#include "tests/lib/dataflow/dataflow_fixture.h"

#include "lib/dataflow/tree/control_list.h"
#include "lib/dataflow/userattr/user_attr_handler.h"
#include "lib/dataflow/userattr/user_attribute.h"
#include "lib/model/fields/field_evaluator.h"
#include "lib/model/fields/msg_list.h"
#include "lib/text/blocks/huge_comment.h"
#include "platform/dialogs/messages/scripted_responder.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvex {
namespace {

using test::TRecordingLeaf;
using test::TScript;
using test::TStubProcessor;
using test::TStubSource;

class TreeTest : public test::TTreeFixture {
protected:

    TRecordingLeaf* Leaf(TDataServer* AServer, const QString& ACaption, TSetKindMask AMask) {
        auto* leaf = TDataControl::New<TRecordingLeaf>(&Log, ACaption, AMask);
        leaf->SetDataServer(AServer);
        return leaf;
    }
    TStubProcessor* Processor(TDataServer* AServer, const QString& ACaption = QStringLiteral("P")) {
        auto* p = TDataControl::New<TStubProcessor>(ACaption);
        p->SetDataServer(AServer);
        return p;
    }
    // Resets the source and hands one set of each listed kind down the tree.
    void Run(std::initializer_list<TScript> AScript) {
        Source->Reset();
        Source->Script.assign(AScript.begin(), AScript.end());
        Source->DoNext(int(AScript.size()) + 1);
    }
};

struct TMaskRow {
    const char* Name;
    TSetKindMask Mask;
    QStringList Expected;
};

TEST_F(TreeTest, KindMaskChoosesTheHandlersCalled) {
    const TMaskRow rows[] = {
        {"hits also get events and locations", 0x02, {"L:hit:1", "L:event:2", "L:location:3"}},
        {"labels also get date-time sets", 0x10, {"L:label:4", "L:datetime:5"}},
        {"events also get locations", 0x40, {"L:event:2", "L:location:3"}},
        {"calibration notifications only", 0x100, {"L:calstart"}},
        {"parametric and status", 0x0C, {"L:pax:6", "L:status:7"}},
        {"no kind bits", 0x221, {}},
    };
    for (const TMaskRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Log.clear();
        TRecordingLeaf* leaf = Leaf(Source.get(), QStringLiteral("L"), row.Mask);
        Run({TScript::Hit, TScript::Event, TScript::Location, TScript::Label, TScript::DateTime, TScript::Pax,
             TScript::Status});
        Source->NotifyCalStart();
        Log.removeAll(QStringLiteral("L:close"));
        EXPECT_EQ(Log, row.Expected);
        TDataControl::Free(leaf);
    }
}

TEST_F(TreeTest, DisabledServerStarvesItsSubtree) {
    TStubProcessor* p = Processor(Source.get());
    Leaf(p, QStringLiteral("below"), 0x02);
    TStubProcessor* q = Processor(p, QStringLiteral("Q"));
    Leaf(q, QStringLiteral("deeper"), 0x04);
    p->SetEnabled(false);
    Run({TScript::Hit, TScript::Pax});
    EXPECT_FALSE(Log.contains(QStringLiteral("below:hit:1")));
    EXPECT_FALSE(Log.contains(QStringLiteral("deeper:pax:2")));
    p->SetEnabled(true);
    Log.clear();
    Run({TScript::Hit, TScript::Pax});
    EXPECT_TRUE(Log.contains(QStringLiteral("below:hit:1")));
    EXPECT_TRUE(Log.contains(QStringLiteral("deeper:pax:2")));
}

TEST_F(TreeTest, ControlConnectedAfterResetWaitsForTheNextReset) {
    Source->Reset();
    Leaf(Source.get(), QStringLiteral("late"), 0x02);
    Source->Script = {TScript::Hit};
    Source->DoNext(5);
    EXPECT_FALSE(Log.contains(QStringLiteral("late:hit:1")));
    Run({TScript::Hit});
    EXPECT_TRUE(Log.contains(QStringLiteral("late:hit:1")));
}

TEST_F(TreeTest, ControlBelowAnUnconnectedServerIsAdoptedWhenTheServerConnects) {
    auto* p = TDataControl::New<TStubProcessor>();
    auto* q = TDataControl::New<TStubProcessor>(QStringLiteral("Q"));
    auto* leaf = TDataControl::New<TRecordingLeaf>(&Log, QStringLiteral("orphan"), 0x02);
    leaf->SetDataServer(q);
    q->SetDataServer(p);
    EXPECT_EQ(leaf->DataServer(), q);
    EXPECT_EQ(leaf->BasicData(), nullptr);
    EXPECT_EQ(p->ClientCount(), 0);
    ASSERT_EQ(p->PendingClients().size(), 1u);

    // Connecting the top of the chain adopts the pending clients all the way down:
    // they are owned and served from the next Reset on.
    p->SetDataServer(Source.get());
    EXPECT_TRUE(p->PendingClients().empty());
    EXPECT_TRUE(q->PendingClients().empty());
    EXPECT_EQ(q->GetDataClient(0), leaf);
    EXPECT_EQ(leaf->BasicData(), Source->BasicData());
    Run({TScript::Hit});
    EXPECT_TRUE(Log.contains(QStringLiteral("orphan:hit:1")));

    // When an unconnected server goes, its pending client's link is cleared rather
    // than left dangling.
    auto* lone = TDataControl::New<TStubProcessor>();
    auto* waiting = TDataControl::New<TRecordingLeaf>(&Log, QStringLiteral("waiting"), 0x02);
    waiting->SetDataServer(lone);
    TDataControl::Free(lone);
    EXPECT_EQ(waiting->DataServer(), nullptr);
    TDataControl::Free(waiting);
}

TEST_F(TreeTest, HandlerThatFreesAnotherClientDoesNotBreakDispatch) {
    TRecordingLeaf* first = Leaf(Source.get(), QStringLiteral("a"), 0x02);
    TRecordingLeaf* second = Leaf(Source.get(), QStringLiteral("b"), 0x02);
    TRecordingLeaf* third = Leaf(Source.get(), QStringLiteral("c"), 0x02);
    first->OnAnyData = [&](TRecordingLeaf*) {
        if (second) {
            TDataControl::Free(second);
            second = nullptr;
        }
    };
    third->OnAnyData = [&](TRecordingLeaf* self) {
        if (self->DataServer())
            self->SetDataServer(nullptr); // disconnects itself during dispatch
    };
    Run({TScript::Hit, TScript::Hit});
    EXPECT_TRUE(Log.contains(QStringLiteral("a:hit:1")));
    EXPECT_FALSE(Log.contains(QStringLiteral("b:hit:1")));
    EXPECT_TRUE(Log.contains(QStringLiteral("c:hit:1")));
    EXPECT_FALSE(Log.contains(QStringLiteral("c:hit:2")));
    EXPECT_EQ(Source->ClientCount(), 1);
    TDataControl::Free(third);
}

// The first removal replaces the list being walked; the second must still reach
// it, not only the lists built in its place.
TEST_F(TreeTest, HandlerThatFreesTwoLaterClientsSkipsBoth) {
    TRecordingLeaf* first = Leaf(Source.get(), QStringLiteral("a"), 0x02);
    TRecordingLeaf* second = Leaf(Source.get(), QStringLiteral("b"), 0x02);
    TRecordingLeaf* third = Leaf(Source.get(), QStringLiteral("c"), 0x02);
    TRecordingLeaf* fourth = Leaf(Source.get(), QStringLiteral("d"), 0x02);
    first->OnAnyData = [&](TRecordingLeaf*) {
        for (TRecordingLeaf** leaf : {&second, &fourth})
            if (*leaf) {
                TDataControl::Free(*leaf);
                *leaf = nullptr;
            }
    };
    Run({TScript::Hit, TScript::Hit});
    EXPECT_TRUE(Log.contains(QStringLiteral("a:hit:2")));
    EXPECT_TRUE(Log.contains(QStringLiteral("c:hit:2")));
    for (const char* gone : {"b:hit:1", "b:hit:2", "d:hit:1", "d:hit:2"})
        EXPECT_FALSE(Log.contains(QLatin1String(gone))) << gone;
    EXPECT_EQ(Source->ClientCount(), 2);
    TDataControl::Free(first);
    TDataControl::Free(third);
}

TEST_F(TreeTest, SortPutsNumberedFirstThenFewerClientsThenCaption) {
    TRecordingLeaf* unnumbered = Leaf(Source.get(), QStringLiteral("x"), 0);
    TRecordingLeaf* five = Leaf(Source.get(), QStringLiteral("y"), 0);
    five->SetID(5);
    Source->SortDataClientsByNodes();
    EXPECT_EQ(Source->GetDataClient(0), five);
    EXPECT_EQ(Source->GetDataClient(1), unnumbered);
    TDataControl::Free(unnumbered);
    TDataControl::Free(five);

    TStubProcessor* a = Processor(Source.get(), QStringLiteral("a"));
    TStubProcessor* b = Processor(Source.get(), QStringLiteral("B"));
    TStubProcessor* busy = Processor(Source.get(), QStringLiteral("A"));
    Leaf(busy, QStringLiteral("l"), 0);
    Source->SortDataClientsByNodes();
    EXPECT_EQ(Source->GetDataClient(0), b);    // "B" before "a" (code units)
    EXPECT_EQ(Source->GetDataClient(1), a);
    EXPECT_EQ(Source->GetDataClient(2), busy); // more clients go later
}

TEST_F(TreeTest, NumberingIsPreOrderWithServerIDs) {
    TStubProcessor* p = Processor(Source.get(), QStringLiteral("P"));
    TRecordingLeaf* l1 = Leaf(p, QStringLiteral("l1"), 0);
    TRecordingLeaf* l2 = Leaf(Source.get(), QStringLiteral("l2"), 0);
    Source->SetOnNotifyModified([](TDataControl*, TNotifyModifiedFlags) {});
    Source->BuildControlList();
    // Leaves (dctDataControl) sort before processors (dctFilter).
    ASSERT_EQ(Source->Controls().Count(), 4);
    EXPECT_EQ(Source->ID(), 1);
    EXPECT_EQ(Source->ServerID(), -1);
    EXPECT_EQ(l2->ID(), 2);
    EXPECT_EQ(p->ID(), 3);
    EXPECT_EQ(l1->ID(), 4);
    EXPECT_EQ(l1->ServerID(), 3);
    EXPECT_TRUE(bool(l1->OnNotifyModified()));
    EXPECT_EQ(l1->Generation(), 2);
    EXPECT_EQ(Source->FindControlByClass<TStubProcessor>(), p);
}

TEST_F(TreeTest, ControlListsSelectByClassAndTRDiagramsAreNotified) {
    class TTRDiagram : public TRecordingLeaf {
    public:
        using TRecordingLeaf::TRecordingLeaf;
        void NotifyTRDiagram(int Value) override { Last = Value; }
        int Last = 0;
        void MakeTRDiagram() { FControlType = dctTRDiagram; }
    };
    TStubProcessor* p = Processor(Source.get());
    auto* diagram = TDataControl::New<TTRDiagram>(&Log, QStringLiteral("tr"), 0);
    diagram->MakeTRDiagram();
    diagram->SetDataServer(p);
    Leaf(p, QStringLiteral("plain"), 0);
    Source->BuildControlList();
    TControlList processors;
    processors.BuildClassList<TStubProcessor>(Source->Controls());
    ASSERT_EQ(processors.Count(), 1);
    EXPECT_EQ(processors.GetItem(0), p);
    Source->NotifyTRDiagrams(17);
    EXPECT_EQ(diagram->Last, 17);
    diagram->SetCustomID(4);
    Source->Controls().ResetCustomIDs();
    EXPECT_EQ(diagram->CustomID(), -1);
    EXPECT_EQ(Source->Controls().FindControl(diagram->ID()), diagram);
    EXPECT_EQ(Source->Controls().FindControl(99), nullptr);
}

TEST_F(TreeTest, ConnectFromListReportsAMissingServerAndGoesOn) {
    auto* p = TDataControl::New<TStubProcessor>();
    p->SetID(2);
    p->SetServerID(1);
    auto* leaf = TDataControl::New<TRecordingLeaf>(&Log, QStringLiteral("l"), 0x02);
    leaf->SetID(3);
    leaf->SetServerID(2);
    auto* lost = TDataControl::New<TRecordingLeaf>(&Log, QStringLiteral("lost"), 0x02);
    lost->SetID(4);
    lost->SetServerID(7);
    TControlList stored;
    stored.Add(lost);
    stored.Add(leaf);
    stored.Add(p);
    Source->ConnectFromList(stored);
    EXPECT_EQ(p->DataServer(), Source.get());
    EXPECT_EQ(leaf->DataServer(), p);
    EXPECT_EQ(lost->DataServer(), nullptr);
    ASSERT_EQ(Boxes.Count(), 1);
    EXPECT_EQ(Boxes.Last().Text, QStringLiteral("datactrl - ConnectFromList: DataServer not found. ServerID: 7"));
    EXPECT_EQ(Boxes.Last().Type, dialogs::TMsgDlgType::mtError);
    TDataControl::Free(lost);
}

TEST_F(TreeTest, PingReportsARecursionOnceAndRecovers) {
    // A client that asks its server again while the server asks its clients closes the
    // loop a cycle would (cycles themselves are refused by SetDataServer).
    class TEchoLeaf : public TRecordingLeaf {
    public:
        using TRecordingLeaf::TRecordingLeaf;
        bool Ping() override { return DataServer()->Ping(); }
    };
    TStubProcessor* a = Processor(Source.get(), QStringLiteral("A"));
    TStubProcessor* b = Processor(a, QStringLiteral("B"));
    EXPECT_TRUE(Source->Ping());
    auto* echo = TDataControl::New<TEchoLeaf>(&Log, QStringLiteral("echo"), 0);
    echo->SetDataServer(b);
    EXPECT_FALSE(a->Ping());
    ASSERT_EQ(Boxes.Count(), 1);
    EXPECT_EQ(Boxes.Last().Text, QStringLiteral("Achtung: Ping hat Rekursion detektiert!"));
    TDataControl::Free(echo);
    EXPECT_TRUE(a->Ping());
    EXPECT_TRUE(Source->Ping());
}

struct TCycleRow {
    const char* Name;
    int Depth;    // the would-be server: 0 the control itself, n its descendant n levels down
    bool Pending; // the subtree hangs below an unconnected control
};

TEST_F(TreeTest, AServerFromTheOwnSubtreeIsRefused) {
    const TCycleRow rows[] = {
        {"itself", 0, false},
        {"a client", 1, false},
        {"a client's client", 2, false},
        {"a pending client's client", 2, true},
    };
    for (const TCycleRow& row : rows) {
        SCOPED_TRACE(row.Name);
        auto* top = TDataControl::New<TStubProcessor>(QStringLiteral("top"));
        if (!row.Pending)
            top->SetDataServer(Source.get());
        std::vector<TStubProcessor*> chain{top};
        for (int i = 0; i < 2; ++i)
            chain.push_back(Processor(chain.back(), QStringLiteral("c%1").arg(i)));
        TDataServer* before = top->DataServer();
        EXPECT_FALSE(top->SetDataServer(chain[size_t(row.Depth)]));
        EXPECT_EQ(top->DataServer(), before);
        EXPECT_FALSE(chain[1]->SetDataServer(chain[2])); // also below the top
        EXPECT_EQ(chain[1]->DataServer(), top);
        if (!row.Pending) {
            EXPECT_TRUE(Source->Ping());
        }
        // Every member is freed once (AddressSanitizer); a pending chain is freed
        // from its leaf up, as nothing owns it.
        if (row.Pending) {
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                TDataControl::Free(*it);
        } else {
            TDataControl::Free(top);
        }
        EXPECT_EQ(Source->ClientCount(), 0);
    }
}

TEST_F(TreeTest, KillOfAServerWithClientsKeepsBoth) {
    TStubProcessor* p = Processor(Source.get());
    TRecordingLeaf* leaf = Leaf(p, QStringLiteral("l"), 0);
    int notified = 0;
    Source->SetOnNotifyModified([&](TDataControl*, TNotifyModifiedFlags) { ++notified; });
    Source->BuildControlList();
    p->Kill({nmModified});
    EXPECT_EQ(Source->ClientCount(), 1);
    EXPECT_EQ(leaf->DataServer(), p);
    leaf->Kill({nmModified, nmResetRequired});
    EXPECT_EQ(p->ClientCount(), 0);
    EXPECT_EQ(notified, 1);
    p->Kill({nmModified});
    EXPECT_EQ(Source->ClientCount(), 0);
}

TEST_F(TreeTest, TextsComeFromTheRootOfTheChain) {
    TStubProcessor* p = Processor(Source.get());
    TRecordingLeaf* leaf = Leaf(p, QStringLiteral("l"), 0);
    EXPECT_EQ(leaf->GetAttrStr(A_User05), QStringLiteral("n/a")); // unmapped user attribute
    auto* orphan = TDataControl::New<TRecordingLeaf>(&Log, QStringLiteral("o"), 0);
    EXPECT_EQ(orphan->GetAttrStr(A_AmpdB), QStringLiteral("[n/a]"));
    EXPECT_EQ(orphan->AttrToString(A_AmpdB, 1, true), QStringLiteral("[n/a]"));
    EXPECT_EQ(orphan->MasterFile(), QStringLiteral("<none>"));
    TDataControl::Free(orphan);
    // An attribute without unit has no blank before the colon.
    const QString text = leaf->GetAttrAndValueString(A_Channel, 3);
    EXPECT_TRUE(text.startsWith(leaf->GetAttrStr(A_Channel).trimmed() + QStringLiteral(": "))) << text.toStdString();
    EXPECT_EQ(leaf->GetAttrFromStr(leaf->GetAttrStr(A_Energy)), A_Energy);
}

// A server that defines user attributes for the tree.
class TUserAttrServer : public TDataServer {
public:
    TUserAttrServer() { FControlType = dctUserAttr; }
    void RegisterUserAttributes() override { BasicData()->UserAttrMapper().RegisterUserAttrs(Handler); }
    TUserAttrHandler Handler;
};

TEST_F(TreeTest, ResetMapsTheUserAttributesOfTheTree) {
    auto* server = TDataControl::New<TUserAttrServer>();
    server->SetDataServer(Source.get());
    server->Handler.NewAttrGeneric()->SetShortName(QStringLiteral("uRate"));
    TRecordingLeaf* leaf = Leaf(server, QStringLiteral("l"), 0);
    EXPECT_EQ(leaf->GetAttrStr(A_User01), QStringLiteral("n/a"));
    Source->Reset();
    EXPECT_EQ(leaf->GetAttrStr(A_User01), QStringLiteral("uRate"));
    EXPECT_EQ(Source->Basic().Info()->EvalGeneric()->UserIdxMap()[A_User01], 0);
    Source->Reset(); // mapped again, not twice
    EXPECT_EQ(Source->Basic().UserAttrMapper().Count(), 1);
}

TEST_F(TreeTest, MacrosSearchTheChainUpToTheRoot) {
    TStubProcessor* p = Processor(Source.get());
    TStubProcessor* q = Processor(p, QStringLiteral("Q"));
    p->UserTexts().SetValue(QStringLiteral("UserText01"), QStringLiteral("rig 4"));
    EXPECT_EQ(q->MacroValue(QStringLiteral("UserText01")), QStringLiteral("rig 4"));
    EXPECT_EQ(q->MacroValue(QStringLiteral("UserText02")), QStringLiteral("[n/a]"));
    EXPECT_EQ(TDataServer::UserTextName(10), QStringLiteral("UserText10"));
    auto fields = TFieldEvaluator::Create();
    const int before = fields->FieldCount();
    q->AddUserMacrosTo(*fields);
    EXPECT_EQ(fields->FieldCount() - before, 10); // redefined by each server in turn
    EXPECT_EQ(fields->EvaluateString(nullptr, QStringLiteral("=[UserText01]")), QStringLiteral("rig 4"));
}

TEST_F(TreeTest, MissingAttributesBecomeAWarning) {
    TRecordingLeaf* leaf = Leaf(Source.get(), QStringLiteral("needs"), 0);
    leaf->AddAttribute(A_AmpdB);
    EXPECT_FALSE(leaf->AddAttribute(A_none));
    TMsgList warnings;
    Source->Reset();
    Source->GetWarnings(warnings);
    ASSERT_EQ(warnings.Count(), 1);
    EXPECT_EQ(warnings.Item(0)->MType, msWarning);
    EXPECT_TRUE(warnings.Item(0)->Msg.startsWith(QStringLiteral("needs: required attribute(s) not available (")));
}

TEST_F(TreeTest, ServerTreeIDRunsFromTheSourceDown) {
    TStubProcessor* p = Processor(Source.get(), QStringLiteral("P"));
    TStubProcessor* q = Processor(p, QStringLiteral("Q"));
    EXPECT_EQ(q->ServerTreeID(idvFull), QStringLiteral("P\\Q\\"));
    EXPECT_EQ(q->ServerTreeID(idvSelfOnly), QString());
    EXPECT_EQ(Source->ServerTreeID(idvFull), QString());
}

TEST_F(TreeTest, DuplicateOfAPlainControlShowsTheClassName) {
    TRecordingLeaf* leaf = Leaf(Source.get(), QStringLiteral("l"), 0);
    EXPECT_EQ(leaf->Duplicate(), nullptr);
    ASSERT_EQ(Boxes.Count(), 1);
    EXPECT_EQ(Boxes.Last().Text, QStringLiteral("datactrl: TDataControl.Duplicate called by class TRecordingLeaf"));
}

TEST_F(TreeTest, TearDownReachesTheOverridesOfDescendants) {
    static int removed = 0;
    static int destroyed = 0;
    class TWatchingProcessor : public TStubProcessor {
    public:
        void RemoveClient(TDataControl* Item) override {
            ++removed;
            TStubProcessor::RemoveClient(Item);
        }
    };
    class TWatchingSource : public TStubSource {
    protected:
        void DestroyBasicData() override {
            ++destroyed;
            TStubSource::DestroyBasicData();
        }
    };
    auto source = MakeControl<TWatchingSource>();
    auto* p = TDataControl::New<TWatchingProcessor>();
    p->SetDataServer(source.get());
    Leaf(p, QStringLiteral("a"), 0);
    Leaf(p, QStringLiteral("b"), 0);
    source.reset();
    EXPECT_EQ(removed, 2); // each leaf left the derived processor's lists
    EXPECT_EQ(destroyed, 1);
}

TEST_F(TreeTest, ThreeLevelTreeTearsDownCleanly) {
    // Run under AddressSanitizer: every control is freed once, leaves first.
    for (int i = 0; i < 3; ++i) {
        TStubProcessor* p = Processor(Source.get(), QStringLiteral("P%1").arg(i));
        for (int j = 0; j < 3; ++j) {
            TStubProcessor* q = Processor(p, QStringLiteral("Q%1").arg(j));
            Leaf(q, QStringLiteral("L"), 0x12);
            Leaf(q, QStringLiteral("M"), 0x02);
        }
    }
    Run({TScript::Hit, TScript::Label});
    EXPECT_EQ(Log.count(QStringLiteral("L:hit:1")), 9);
    Source.reset();
}

} // namespace
} // namespace korvex
