// A PRI fixture file through the PRI source, the event processor and a leaf that
// records the events it receives: the events, their hits and time differences,
// the step ends of pmNextEvent, and every set given back to its pool.

#include "lib/dataflow/userattr/basic_data.h"
#include "lib/pri/eval/analysis_info_pri.h"
#include "processing/core/event_processor.h"
#include "tests/lib/sources/source_test_util.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace korvex {
namespace {

using test::TOpenedSource;
using test::TPriFixtureWriter;

// Records every event set as "setno: n hits, channels ..., dT us ...", and the
// other sets it sees by kind.
class TEventLeaf : public TDataControl {
public:
    QStringList Events;
    QStringList Others;
    int Closed = 0;

    TSetKindMask RequiredSetKinds() const override { return skmEvent | skmLabel; }
    void OnEventData(TDataSetGeneric* ASet) override {
        QString line = QString::number(ASet->DataSetNo()) + ':';
        const int hits = int(Value(ASet, A_SigsEvnt));
        line += ' ' + QString::number(hits) + " hits, channels";
        for (int k = 0; k < hits; ++k)
            line += ' ' + QString::number(Value(ASet, TAttributeID(A_1HitC + k)));
        line += ", dT us";
        for (int k = 1; k < hits; ++k)
            line += ' ' + QString::number(Value(ASet, TAttributeID(A_dT1_2 + k - 1)));
        Events << line;
    }
    void OnLabelData(TDataSetGeneric* ASet) override {
        Others << "label " + QString::number(ASet->DataSetNo()) +
                      (ASet->FWithinEvent ? " within" : " outside");
    }
    void OnCloseSection() override { ++Closed; }

private:
    double Value(TDataSetGeneric* ASet, TAttributeID AAttr) const {
        double v = -1;
        return BasicData()->GetDSetValue(ASet, AAttr, v) ? v : -1;
    }
};

// The older generation counts 5 ticks per microsecond.
constexpr int64_t kTicksPerUS = 5;

class PriEventChain : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = test::FreshDir() + "/events.pri";
        TPriFixtureWriter w(path);
        const auto us = [](int64_t t) { return t * kTicksPerUS; };
        // Event 1: three channels within 200 us; the hit of channel 4, which has
        // no function, is not part of it.
        w.Hit(1, us(20000));
        w.Hit(2, us(20080));
        w.Hit(4, us(20100));
        w.Hit(3, us(20200));
        // Quiet for longer than DTNX-Max: the parametric set closes event 1.
        w.Parametric(1, us(30000), 10, 1);
        // Event 2: channels 2 and 1; a label inside it is marked so.
        w.Hit(2, us(60000));
        w.Label("inside");
        w.Hit(1, us(60150));
        // Event 3: closed by the end of the data.
        w.Hit(3, us(90000));
        ASSERT_TRUE(w.Finish());

        Chain = std::make_unique<TOpenedSource>(path, std::vector<TAttributeID>{A_Channel});
        ASSERT_TRUE(*Chain);
        TDataSourceAET3& source = *Chain->Source;
        Processor = TDataControl::New<TEventProcessor>();
        Processor->SetDataServer(&source);
        Leaf = TDataControl::New<TEventLeaf>();
        Leaf->SetDataServer(Processor);
        TEventBuilder& b = Processor->EventBuilder();
        for (int ch = 1; ch <= 3; ++ch)
            b.SetChanFunction(ch, ecoNorm);
        b.SetFHCDT(1);      // ms of quiet before the first hit
        b.SetDT1XMax(2);    // ms after the first hit
        b.SetDTNXMax(0.5f); // ms after the previous hit
        source.BuildClientLists();
        ASSERT_TRUE(source.Reset());
    }

    // Sets of the pools still out: only the parametric set in force is kept.
    int SetsOut() const {
        const TAnalysisInfoPRI& info = *Chain->Source->Info();
        return info.LiveSetCount() - (info.LastPaxSet() ? 1 : 0);
    }

    std::unique_ptr<TOpenedSource> Chain;
    TEventProcessor* Processor = nullptr; // owned by the source
    TEventLeaf* Leaf = nullptr;
};

const QStringList kEvents = {
    "2: 3 hits, channels 1 2 3, dT us 80 200",
    "7: 2 hits, channels 2 1, dT us 150",
    "10: 1 hits, channels 3, dT us",
};

TEST_F(PriEventChain, EventsOfTheFileReachTheLeafAndEverySetGoesBack) {
    EXPECT_EQ(Chain->Run(), prEndOfData);
    EXPECT_EQ(Leaf->Events, kEvents);
    EXPECT_EQ(Leaf->Others, QStringList{"label 8 within"});
    EXPECT_EQ(Leaf->Closed, 1);
    // The sink beside the processor sees every set of the file.
    EXPECT_EQ(Chain->Sink->Sets().size(), 9u);
    EXPECT_EQ(Processor->Event().Count, 0);
    EXPECT_EQ(SetsOut(), 0);
    // A second pass gives the same, and a reset gives back the last one too.
    ASSERT_TRUE(Chain->Source->Reset());
    EXPECT_EQ(Chain->Source->Info()->LiveSetCount(), 0);
    Leaf->Events.clear();
    EXPECT_EQ(Chain->Run(7), prEndOfData);
    EXPECT_EQ(Leaf->Events, kEvents);
    EXPECT_EQ(SetsOut(), 0);
}

TEST_F(PriEventChain, NextEventEndsTheStepAtEachEvent) {
    const TProcessResult results[] = {prTermCriterion, prTermCriterion, prEndOfData};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Chain->Source->DoNextEx(1000, pmNextEvent, 0), results[i]);
        ASSERT_EQ(Leaf->Events.size(), qsizetype(i + 1));
        EXPECT_EQ(Leaf->Events.back(), kEvents[i]);
    }
    // The first step ended with the parametric set that closed event 1.
    EXPECT_EQ(Chain->Sink->Sets().size(), 9u);
    EXPECT_EQ(Chain->Source->DoNextEx(1000, pmNextEvent, 0), prEndOfData);
    EXPECT_EQ(Leaf->Events.size(), 3);
    EXPECT_EQ(Leaf->Closed, 1);
    EXPECT_EQ(SetsOut(), 0);
}

} // namespace
} // namespace korvex
