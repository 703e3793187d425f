// A PRI fixture file through the PRI source and a filter processor (A >= 60 dB)
// to a recording sink: quiet hits stay behind, parametric and status sets pass.
// The newer generation stores the amplitude linearly: 0.376287494 dB per step
// above 43.878 dB on the fixture's channel 2.

#include "processing/core/filter_processor.h"
#include "tests/lib/sources/source_test_util.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace korvex {
namespace {

using test::TOpenedSource;
using test::TPriFixtureWriter;
using test::TRecordingSink;

class PriFilterChain : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = test::FreshDir() + "/filter.pri";
        test::TPriFixtureOptions options;
        options.Hardware = 1;
        TPriFixtureWriter w(path, options);
        const auto hit = [&](int64_t t, uint8_t raw) {
            test::TPriHitFields f;
            f.Amplitude = raw;
            w.Hit(2, t, 0, f);
        };
        hit(1000, 17); // 50.3 dB
        hit(2000, 56); // 65.0 dB
        w.Status(2, 3000);
        w.Parametric(2, 4000, 10, 1);
        hit(5000, 42); // 59.7 dB
        hit(6000, 43); // 60.1 dB
        ASSERT_TRUE(w.Finish());

        Chain = std::make_unique<TOpenedSource>(path);
        ASSERT_TRUE(*Chain);
        Processor = TDataControl::New<TFilterProcessor>();
        Processor->SetDataServer(Chain->Source.get());
        Processor->Filter().AddFilterPass()->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 60);
        Sink = TDataControl::New<TRecordingSink>();
        Sink->SetRecordedAttributes({A_Channel, A_AmpdB}); // Values[1]: amplitude
        Sink->SetDataServer(Processor);
        Chain->Source->BuildClientLists();
        ASSERT_TRUE(Chain->Source->Reset());
    }
    QStringList Delivered() const {
        QStringList out;
        for (const test::TDeliveredSet& s : Sink->Sets())
            out << Sink->Line(s);
        return out;
    }

    std::unique_ptr<TOpenedSource> Chain;
    TFilterProcessor* Processor = nullptr; // owned by the source
    TRecordingSink* Sink = nullptr;        // owned by the processor
};

TEST_F(PriFilterChain, QuietHitsAreBlockedAndParametricAndStatusSetsArrive) {
    EXPECT_EQ(Chain->Run(), prEndOfData);
    // The sink beside the filter sees every set.
    EXPECT_EQ(Chain->Sink->Sets().size(), 6u);
    const QStringList kinds = [&] {
        QStringList k;
        for (const test::TDeliveredSet& s : Sink->Sets())
            k << test::DeliveredKindName(s.Kind) + ' ' +
                     QString::number(s.Values[1].value_or(-1), 'f', 1);
        return k;
    }();
    EXPECT_EQ(kinds, (QStringList{"hit 65.0", "status -1.0", "parametric -1.0", "hit 60.1"}))
        << Delivered().join('\n').toStdString();
    EXPECT_EQ(Sink->ClosedSections(), 1);
}

TEST_F(PriFilterChain, BypassLetsEveryHitThrough) {
    Processor->SetByPass(true);
    ASSERT_TRUE(Chain->Source->Reset());
    EXPECT_EQ(Chain->Run(), prEndOfData);
    EXPECT_EQ(Sink->Sets().size(), 6u);
}

} // namespace
} // namespace korvex
