#include "processing/core/control_sub_list.h"
#include "processing/core/data_processor.h"
#include "processing/core/event_processor.h"

#include "lib/text/blocks/huge_comment.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/processing/processing_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace korvex {
namespace {

using test::TCountingLeaf;
using test::TTestSource;

class TTestProcessor;
class TTestProcessorList : public TControlSubList {
public:
    TTestProcessorList()
        : TControlSubList(ControlClassOf<TTestProcessor>(), QStringLiteral("Fl")) {}
};

// A processor that can be bypassed and duplicated, numbered "Fl<n>" in the tree.
class TTestProcessor : public TDataProcessor {
public:
    explicit TTestProcessor(const QString& ACaption = QStringLiteral("P")) {
        FCanByPass = true;
        Comment().SetCaption(ACaption);
    }
    bool CanDuplicate() const override { return true; }
    TDataControl* Duplicate() override {
        auto* copy = New<TTestProcessor>();
        copy->Assign(this);
        copy->Comment().SetCaption(Caption() + QStringLiteral("'"));
        return copy;
    }
    QString TreeIDCaption(TIDVisible IDVisible, bool IncludeCaption) const override {
        QString text;
        TControlSubList::ClassTreeIDCaption<TTestProcessorList>(const_cast<TTestProcessor*>(this),
                                                                IDVisible, text, IncludeCaption);
        return text;
    }
};

// A processor class that offers no copy of itself.
class TPlainProcessor : public TDataProcessor {};

class DataProcessor : public ::testing::Test {
protected:
    void SetUp() override { Source = TDataControl::New<TTestSource>(); }
    void TearDown() override { TDataControl::Free(Source); }
    template <typename T, typename... Args> T* Add(TDataServer* AServer, Args&&... AArgs) {
        T* c = TDataControl::New<T>(std::forward<Args>(AArgs)...);
        c->SetDataServer(AServer);
        return c;
    }

    dialogs::TScriptedResponder Boxes;
    dialogs::TScopedMessageService Scope{Boxes};
    TTestSource* Source = nullptr;
};

TEST_F(DataProcessor, ByPassNeedsCanByPass) {
    auto* plain = Add<TPlainProcessor>(Source);
    plain->SetByPass(true);
    EXPECT_FALSE(plain->ByPass());
    auto* bypassable = Add<TTestProcessor>(Source);
    bypassable->SetByPass(true);
    EXPECT_TRUE(bypassable->ByPass());
}

TEST_F(DataProcessor, BaseBlockOperationsReportThatTheyAreMissing) {
    auto* plain = Add<TPlainProcessor>(Source);
    TFile f(QStringLiteral("<none>"));
    EXPECT_EQ(plain->TotalSize(), 0);
    EXPECT_FALSE(plain->Load(f));
    EXPECT_FALSE(plain->Save(f));
    ASSERT_EQ(Boxes.Count(), 3);
    EXPECT_EQ(Boxes.Records()[0].Text,
              QStringLiteral("TDataProcessor.TotalSize not implemented on this level."));
    EXPECT_EQ(Boxes.Records()[1].Text,
              QStringLiteral("TDataProcessor.Load not implemented on this level."));
    EXPECT_EQ(Boxes.Records()[2].Text,
              QStringLiteral("TDataProcessor.Save not implemented on this level."));
    EXPECT_EQ(Boxes.Last().Type, dialogs::TMsgDlgType::mtError);
}

TEST_F(DataProcessor, AssignCopiesFlagsCommentAndUserTexts) {
    auto* a = Add<TTestProcessor>(Source, QStringLiteral("A"));
    a->SetEnabled(false);
    a->SetByPass(true);
    a->UserTexts().AddPair(QStringLiteral("UserText01"), QStringLiteral("x"));
    TOwnedControl<TPlainProcessor> b = MakeControl<TPlainProcessor>();
    b->Assign(a);
    EXPECT_FALSE(b->Enabled());
    EXPECT_TRUE(b->ByPass()); // as stored, without the CanByPass test
    EXPECT_EQ(b->Caption(), QStringLiteral("A"));
    EXPECT_EQ(b->UserTextValue(QStringLiteral("UserText01")), QStringLiteral("x"));
    b->Assign(nullptr);
    EXPECT_EQ(b->Caption(), QStringLiteral("A"));
}

// A processor with an event processor (one sink) and a sink below it, and a
// processor that cannot be copied (with a sink of its own).
TEST_F(DataProcessor, DuplicateClientsCopiesProcessorsAndSkipsThoseWithoutCopy) {
    auto* filter = Add<TTestProcessor>(Source, QStringLiteral("F"));
    auto* events = Add<TEventProcessor>(filter);
    events->EventBuilder().SetChanFunction(4, ecoGuard);
    auto* eventSink = Add<TCountingLeaf>(events, skmEvent);
    auto* directSink = Add<TCountingLeaf>(filter, skmHit);
    auto* plain = Add<TPlainProcessor>(filter);
    Add<TCountingLeaf>(plain, skmHit);

    TTestSource* target = TDataControl::New<TTestSource>();
    std::vector<std::pair<TDataControl*, TDataControl*>> calls;
    TDataControl* copy =
        filter->DuplicateClients(target, [&](TDataControl* NewServer, TDataControl* Client) {
            calls.emplace_back(NewServer, Client);
            Client->SetDataServer(static_cast<TDataServer*>(NewServer)); // moves the sink
        });
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->DataServer(), target);
    EXPECT_EQ(copy->Caption(), QStringLiteral("F'"));
    ASSERT_EQ(calls.size(), 2u);
    auto* eventCopy = dynamic_cast<TEventProcessor*>(calls[0].first);
    ASSERT_NE(eventCopy, nullptr);
    EXPECT_NE(eventCopy, events);
    EXPECT_EQ(eventCopy->DataServer(), copy);
    EXPECT_EQ(eventCopy->EventBuilder().GetChanFunction(4), ecoGuard);
    EXPECT_EQ(calls[0].second, eventSink);
    EXPECT_EQ(calls[1].first, copy);
    EXPECT_EQ(calls[1].second, directSink);
    EXPECT_EQ(directSink->DataServer(), copy);
    // The processor without a copy is skipped with its subtree, after its box.
    ASSERT_EQ(Boxes.Count(), 1);
    EXPECT_TRUE(Boxes.Last().Text.endsWith(QStringLiteral("TPlainProcessor")));
    EXPECT_EQ(static_cast<TDataServer*>(copy)->ClientCount(), 2); // event copy and the moved sink
    EXPECT_EQ(plain->DataServer(), filter);
    TDataControl::Free(target);
}

TEST_F(DataProcessor, SubListNumbersTheLowestFreeCustomID) {
    auto* one = Add<TTestProcessor>(Source, QStringLiteral("one"));
    auto* three = Add<TTestProcessor>(Source, QStringLiteral("three"));
    one->SetCustomID(1);
    three->SetCustomID(3);
    auto* fresh = Add<TTestProcessor>(Source);
    auto* next = Add<TTestProcessor>(Source);
    Add<TPlainProcessor>(Source)->SetCustomID(2); // another class does not count
    Source->BuildControlList();
    TTestProcessorList list;
    EXPECT_EQ(list.GetUpdateCustomID(Source->Controls(), fresh), 2);
    EXPECT_EQ(list.GetUpdateCustomID(Source->Controls(), next), 4);
    EXPECT_EQ(list.GetUpdateCustomID(Source->Controls(), fresh), 2);
    EXPECT_EQ(TControlSubList::GetCount<TTestProcessorList>(Source->Controls()), 4);
}

TEST_F(DataProcessor, TreeIDCaptionPutsADeactivatedControlInParentheses) {
    auto* first = Add<TTestProcessor>(Source, QStringLiteral("caption"));
    auto* below = Add<TTestProcessor>(first, QStringLiteral("B"));
    first->SetCustomID(1);
    Source->BuildControlList();
    EXPECT_EQ(first->TreeIDCaption(idvFull, true), QStringLiteral("Fl1: caption"));
    EXPECT_EQ(below->TreeIDCaption(idvFull, true), QStringLiteral("Fl1\\Fl2: B"));
    EXPECT_EQ(below->TreeIDCaption(idvServerOnly, true), QStringLiteral("Fl1\\"));
    EXPECT_EQ(below->TreeIDCaption(idvNone, true), QString());
    first->SetEnabled(false);
    EXPECT_EQ(first->TreeIDCaption(idvFull, true), QStringLiteral("(Fl1: caption)"));
    EXPECT_EQ(below->TreeIDCaption(idvFull, true), QStringLiteral("(Fl1)\\(Fl2: B)"));
    EXPECT_EQ(below->TreeIDCaption(idvSelfOnly, false), QStringLiteral("(Fl2)"));
}

} // namespace
} // namespace korvex
