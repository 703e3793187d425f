#include "lib/dataflow/sets/data_set_handle.h"
#include "lib/dataflow/userattr/basic_data.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/model/fields/field_evaluator.h"
#include "lib/pri/eval/analysis_info_pri.h"
#include "lib/pri/eval/data_set_pri.h"
#include "lib/pri/file/primary_file_set.h"
#include "lib/pri/setup/marker_list.h"
#include "lib/pri/setup/par_master.h"
#include "lib/sources/data_source_aeq4.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/rtl/datetime.h"
#include "tests/lib/sources/source_test_util.h"
#include "tests/support/prirecords/feature_file_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

#include <map>
#include <set>
#include <stdexcept>

namespace korvex {
namespace {

using test::TOpenedSource;
using test::TPriFixtureOptions;
using test::TPriFixtureWriter;

// The folder of the running test's files (FreshDir empties it, so once per test).
QString TestDir() {
    static QString dir;
    static std::string test;
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (name != test) {
        test = name;
        dir = test::FreshDir();
    }
    return dir;
}

QString Generate(const QString& name, uint8_t hardware, int64_t sets, uint32_t seed,
                 std::vector<test::TPriManifestEntry>* manifest = nullptr) {
    const QString path = TestDir() + '/' + name;
    test::TPriGenerateOptions o;
    o.Sets = sets;
    o.Hardware = hardware;
    o.Seed = seed;
    EXPECT_TRUE(test::GeneratePriFile(path, o, manifest));
    return path;
}

class BothGenerations : public ::testing::TestWithParam<uint8_t> {};

TEST_P(BothGenerations, EveryFileSetReachesTheSinkInFileOrder) {
    std::vector<test::TPriManifestEntry> manifest;
    const QString path = Generate("gen.pri", GetParam(), 1500, 7 + GetParam(), &manifest);
    TOpenedSource s(path, {A_Channel});
    ASSERT_TRUE(s);
    EXPECT_EQ(dynamic_cast<TDataSourceAEQ4*>(s.Source.get()) != nullptr, GetParam() == 1);
    EXPECT_EQ(s.Source->SetsOnFile(), 1500);
    EXPECT_EQ(s.Run(), prEndOfData);
    EXPECT_EQ(test::Deliveries(*s.Sink), test::ExpectedDeliveries(manifest));

    // Sampled attributes: the time of every timed set and the channel of the hits.
    std::map<int64_t, const test::TPriManifestEntry*> bySet;
    for (const auto& e : manifest)
        bySet[e.SetNo] = &e;
    int hits = 0;
    for (const test::TDeliveredSet& d : s.Sink->Sets()) {
        const test::TPriManifestEntry& e = *bySet.at(d.SetNo);
        if (e.Kind == test::TPriFixtureKind::Hit || e.Kind == test::TPriFixtureKind::Status ||
            e.Kind == test::TPriFixtureKind::Parametric) {
            EXPECT_EQ(d.Time, e.Time) << "set " << d.SetNo;
        }
        if (e.Kind == test::TPriFixtureKind::Hit) {
            ++hits;
            ASSERT_TRUE(d.Values[0].has_value()) << "set " << d.SetNo;
            EXPECT_EQ(*d.Values[0], e.Channel) << "set " << d.SetNo;
        }
    }
    EXPECT_GT(hits, 1000);
    EXPECT_EQ(s.Sink->ClosedSections(), 1);
    // A second pass after Reset delivers the same.
    const QStringList first = test::Deliveries(*s.Sink);
    s.Sink->Clear();
    ASSERT_TRUE(s.Source->Reset());
    EXPECT_EQ(s.Run(77), prEndOfData);
    EXPECT_EQ(test::Deliveries(*s.Sink), first);
}

INSTANTIATE_TEST_SUITE_P(Hardware, BothGenerations, ::testing::Values(uint8_t(0), uint8_t(1)),
                         [](const auto& info) { return info.param == 1 ? "Krym4" : "Tov3"; });

// A sink that keeps every third hit it is handed (as a diagram keeps sets for
// repainting) with what it read of it then, and gives them back when its basic
// data changes.
class TKeepingHitSink : public TDataControl {
public:
    // Every attribute the source decodes once per hit, and some that it does not.
    static constexpr TAttributeID Attrs[] = {A_Channel, A_AmpdB,  A_TimeS,  A_TimeH,
                                             A_Energy,  A_Dur,    A_Rise,   A_Thr,
                                             A_Counts,  A_DSetNo, A_RMSSig, A_CascHit};
    using TValues = std::vector<std::pair<bool, double>>;
    static TValues Read(const TBasicData& ABasicData, TDataSetGeneric* ASet) {
        TValues values;
        for (TAttributeID a : Attrs) {
            double v = -1;
            const bool valid = ABasicData.GetDSetValue(ASet, a, v);
            values.emplace_back(valid, v);
        }
        return values;
    }
    struct TKept {
        TDataSetHandle Set;
        TValues Values; // as read while the set was handed on
        int32_t SetNo = 0;
    };
    TSetKindMask RequiredSetKinds() const override { return skmHit; }
    void OnHitData(TDataSetGeneric* ASet) override {
        // A set that a client still holds is never handed on again meanwhile.
        for (const TKept& k : Kept)
            EXPECT_NE(k.Set.Get(), ASet) << "set " << ASet->DataSetNo();
        TValues values = Read(*BasicData(), ASet);
        // Asked again while it is handed on: the same values.
        EXPECT_EQ(Read(*BasicData(), ASet), values) << "set " << ASet->DataSetNo();
        if (++Hits % 3 != 0)
            return;
        TKept k;
        k.Values = std::move(values);
        k.SetNo = ASet->DataSetNo();
        k.Set = TDataSetHandle(*BasicData()->Info(), ASet);
        Kept.push_back(std::move(k));
    }
    std::vector<TKept> Kept;
    int Hits = 0;

protected:
    void BeforeBasicDataChange() override { Kept.clear(); }
};

// Hit sets that no client keeps are used again for the next hits; the kept ones
// stay as they were handed on, with the values read then (decoded once for the
// set while it was handed on, from the evaluator afterwards), and between steps
// only they and the parametric sets they hold are live.
TEST_P(BothGenerations, KeptHitSetsStayTheClientsWhileTheOthersAreReused) {
    // Hits of every field in turn, on channels with and without an AE channel, and
    // a new parametric set every 100 sets.
    const QString path = TestDir() + "/kept.pri";
    {
        TPriFixtureOptions options;
        options.Hardware = GetParam();
        TPriFixtureWriter writer(path, options);
        int64_t t = 0;
        for (int i = 0; i < 1500; ++i) {
            if (i % 100 == 0) {
                writer.Parametric(1, t += 50, test::TPriParametricFields{});
                continue;
            }
            test::TPriHitFields f;
            f.Threshold = uint8_t(20 + i % 30);
            f.Amplitude = uint8_t(i * 7 % 256);
            f.RiseTime = uint16_t(i * 13 % 5000);
            f.Duration = uint16_t(i * 29 % 65536);
            f.Energy = uint16_t(i * 977 % 65536);
            f.RMS = uint16_t(i * 31 % 4000);
            f.Counts = uint16_t(i % 7);
            writer.Hit(uint8_t(1 + i % 9), t += 1 + i % 977, 0, f);
        }
        ASSERT_TRUE(writer.Finish());
    }
    bool exists = false;
    TOwnedControl<TDataSourceAET3> source = OpenPrimaryDataSource(path, exists);
    ASSERT_TRUE(source);
    auto* sink = TDataControl::New<TKeepingHitSink>();
    sink->SetDataServer(source.get());
    source->BuildClientLists();
    ASSERT_TRUE(source->Reset());
    const TAnalysisInfoPRI& info = *source->Info();
    // The kept hits and the parametric sets they hold, and the one in force.
    const auto expectedLive = [&] {
        std::set<const TDataSetGeneric*> live;
        if (info.LastPaxSet())
            live.insert(info.LastPaxSet());
        for (const TKeepingHitSink::TKept& k : sink->Kept) {
            live.insert(k.Set.Get());
            if (const auto* hit = dynamic_cast<const TDataSetPRIHit*>(k.Set.Get());
                hit && hit->LastPaxSet())
                live.insert(hit->LastPaxSet());
        }
        return int(live.size());
    };
    TProcessResult r = prMoreData;
    while (r == prMoreData) {
        r = source->DoNextEx(7, pmRun, 0);
        EXPECT_EQ(info.LiveSetCount(), expectedLive());
    }
    EXPECT_EQ(r, prEndOfData);
    ASSERT_GT(sink->Kept.size(), 300u);
    for (const TKeepingHitSink::TKept& k : sink->Kept) {
        TDataSetGeneric* set = k.Set.Get();
        EXPECT_TRUE(info.IsLive(set));
        EXPECT_EQ(set->DataSetNo(), k.SetNo);
        // Now answered by the evaluator alone.
        EXPECT_EQ(&set->Decoded(), &NoDecodedValues);
        EXPECT_EQ(TKeepingHitSink::Read(*source->BasicData(), set), k.Values) << "set " << k.SetNo;
    }
    sink->Kept.clear();
    EXPECT_EQ(info.LiveSetCount(), info.LastPaxSet() ? 1 : 0);
    // A second pass keeps anew; the reset gives back what the first left.
    ASSERT_TRUE(source->Reset());
    EXPECT_EQ(info.LiveSetCount(), 0);
    sink->Hits = 0;
    while (source->DoNextEx(1000, pmRun, 0) == prMoreData) {
    }
    EXPECT_GT(sink->Kept.size(), 300u);
}

// A client that reads every hit it is handed, and in the hand-over of every
// NestEvery-th hit steps the source itself (the step guard lets steps of one
// thread nest) or throws, keeping that hit; what it read of each hit, by set
// number, is the reference of the pass.
class TNestingHitSink : public TDataControl {
public:
    enum TAct { actRead, actNest, actThrow };
    TSetKindMask RequiredSetKinds() const override { return skmHit; }
    void OnHitData(TDataSetGeneric* ASet) override {
        const TKeepingHitSink::TValues values = TKeepingHitSink::Read(*BasicData(), ASet);
        EXPECT_TRUE(Read.emplace(ASet->DataSetNo(), values).second) << "set " << ASet->DataSetNo();
        if (Act == actRead || Inside || ++Hits % NestEvery != 0)
            return;
        TKeepingHitSink::TKept k;
        k.Values = values;
        k.SetNo = ASet->DataSetNo();
        k.Set = TDataSetHandle(*BasicData()->Info(), ASet);
        Kept.push_back(std::move(k));
        if (Act == actThrow)
            throw std::runtime_error("a client's fault");
        Inside = true;
        const TProcessResult nested = Source->DoNextEx(5, pmRun, 0);
        Inside = false;
        EXPECT_TRUE(nested == prMoreData || nested == prEndOfData);
        // After the nested step the hit in hand answers with its own values.
        EXPECT_EQ(TKeepingHitSink::Read(*BasicData(), ASet), values) << "set " << k.SetNo;
    }
    TDataSourceAET3* Source = nullptr;
    TAct Act = actRead;
    int NestEvery = 37;
    int Hits = 0;
    bool Inside = false;
    std::map<int32_t, TKeepingHitSink::TValues> Read;
    std::vector<TKeepingHitSink::TKept> Kept;

protected:
    void BeforeBasicDataChange() override { Kept.clear(); }
};

// A hit whose hand-over holds a nested step, or ends in a client's exception,
// keeps its own values while it is handed on and afterwards, with the other
// hits decoded meanwhile (under AddressSanitizer: no set is touched after it
// was given back).
TEST_P(BothGenerations, AHitKeepsItsOwnValuesThroughANestedStepOrAThrowingClient) {
    const QString path = Generate("nested.pri", GetParam(), 3000, 11 + GetParam());
    bool exists = false;
    TOwnedControl<TDataSourceAET3> source = OpenPrimaryDataSource(path, exists);
    ASSERT_TRUE(source);
    auto* sink = TDataControl::New<TNestingHitSink>();
    sink->Source = source.get();
    sink->SetDataServer(source.get());
    source->BuildClientLists();
    const auto pass = [&](TNestingHitSink::TAct AAct) {
        sink->Act = AAct;
        sink->Hits = 0;
        sink->Read.clear();
        EXPECT_TRUE(source->Reset());
        TProcessResult r = prMoreData;
        int faults = 0;
        while (r == prMoreData) {
            try {
                r = source->DoNextEx(50, pmRun, 0);
            } catch (const std::runtime_error&) {
                ++faults;
            }
        }
        EXPECT_EQ(r, prEndOfData);
        return faults;
    };
    pass(TNestingHitSink::actRead);
    const std::map<int32_t, TKeepingHitSink::TValues> reference = sink->Read;
    ASSERT_GT(reference.size(), 1000u);
    for (const TNestingHitSink::TAct act : {TNestingHitSink::actNest, TNestingHitSink::actThrow}) {
        SCOPED_TRACE(act == TNestingHitSink::actNest ? "nested step" : "throwing client");
        const int faults = pass(act);
        EXPECT_EQ(faults, act == TNestingHitSink::actThrow ? int(sink->Kept.size()) : 0);
        ASSERT_GT(sink->Kept.size(), 20u);
        // Every hit handed on once, as in the plain pass.
        EXPECT_EQ(sink->Read, reference);
        for (const TKeepingHitSink::TKept& k : sink->Kept) {
            TDataSetGeneric* set = k.Set.Get();
            EXPECT_EQ(set->DataSetNo(), k.SetNo);
            EXPECT_EQ(&set->Decoded(), &NoDecodedValues) << "set " << k.SetNo;
            EXPECT_EQ(k.Values, reference.at(k.SetNo)) << "set " << k.SetNo;
            EXPECT_EQ(TKeepingHitSink::Read(*source->BasicData(), set), k.Values)
                << "set " << k.SetNo;
        }
        sink->Kept.clear();
    }
}

TEST(PriSource, CaptionsAndSystemTypes) {
    TOpenedSource t3(Generate("a.pri", 0, 300, 1));
    TOpenedSource q4(Generate("b.pri", 1, 300, 1));
    ASSERT_TRUE(t3 && q4);
    EXPECT_EQ(t3.Source->Caption(), "Tov3: a.pri");
    EXPECT_EQ(q4.Source->Caption(), "Krym4: b.pri");
    EXPECT_EQ(t3.Source->ParMaster().SystemType(), stTov3);
    EXPECT_EQ(q4.Source->ParMaster().SystemType(), stKrym4);
    EXPECT_EQ(t3.Source->ControlType(), dctSourcePRI);
}

TEST(PriSource, TimesWrapIntoTheHighWordAndTRIndicesOvertakeTheDirectory) {
    const QString path = TestDir() + "/wrap.pri";
    TPriFixtureOptions o;
    o.StartTime = int64_t(1) << 31;
    TPriFixtureWriter w(path, o);
    w.Hit(1, 0xFFFFF000LL, 131073); // page 0: its directory has TR 0, so TR 1
    w.Hit(2, 0x100001000LL, 0);     // Mid word 0 after 0xFFFF: the High word goes up
    w.Gap(0);                       // page 1: its directory has TR 131073 (0x20001)
    w.Hit(3, 0x100002000LL, 131079);
    w.Hit(4, 0x100003000LL, 5); // low word 5 below the 7 before: the next 65536
    ASSERT_TRUE(w.Finish());
    TOpenedSource s(path, {A_TRIndex});
    ASSERT_TRUE(s);
    EXPECT_EQ(s.Run(), prEndOfData);
    ASSERT_EQ(s.Sink->Sets().size(), 4u);
    const int64_t times[] = {0xFFFFF000LL, 0x100001000LL, 0x100002000LL, 0x100003000LL};
    const double trs[] = {1, -1, 131079, 196613}; // a hit without TR index has none
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.Sink->Sets()[i].Time, times[i]) << i;
        EXPECT_EQ(s.Sink->Sets()[i].Values[0].value_or(-1), trs[i]) << i;
    }
}

TEST(PriSource, StepModesEndTheStep) {
    const QString path = TestDir() + "/modes.pri";
    TPriFixtureWriter w(path);
    int64_t t = 100;
    for (int i = 0; i < 2500; ++i)
        w.Hit(uint8_t(1 + i % 4), t += 50);
    w.Label("first");
    for (int i = 0; i < 10; ++i)
        w.Hit(1, t += 50);
    ASSERT_TRUE(w.Finish());

    struct Row {
        const char* name;
        TProcessMode mode;
        size_t delivered;
    } rows[] = {
        {"next hit", pmNextHit, 1},
        {"next 1000 hits", pmNext1e3Hits, 1000},
        {"next label", pmNextLabel, 2501}, // the hits before it and the label
    };
    for (const Row& r : rows) {
        TOpenedSource s(path);
        ASSERT_TRUE(s);
        EXPECT_EQ(s.Source->DoNextEx(100000, r.mode, 0), prTermCriterion) << r.name;
        EXPECT_EQ(s.Sink->Sets().size(), r.delivered) << r.name;
        if (r.mode == pmNextLabel) {
            EXPECT_EQ(test::DeliveredKindName(s.Sink->Sets().back().Kind), "label");
        }
        // The next step goes on from there.
        s.Sink->Clear();
        EXPECT_EQ(s.Source->DoNextEx(100000, r.mode, 0),
                  r.mode == pmNextLabel ? prEndOfData : prTermCriterion)
            << r.name;
        EXPECT_EQ(s.Sink->Sets().empty(), false) << r.name;
    }
}

TEST(PriSource, StartInMidFileTakesTheParametricSetAtMost2000SetsBack) {
    struct Row {
        const char* name;
        int back;
        bool paxFound;
    } rows[] = {
        {"1999 sets back", 1999, true},
        {"2001 sets back", 2001, false},
    };
    for (const Row& r : rows) {
        const QString path = TestDir() + "/mid.pri";
        TPriFixtureWriter w(path);
        int64_t t = 10;
        w.Hit(1, t += 10);
        w.Parametric(1, t += 10, 4321, 17);
        const int64_t paxSet = w.SetsWritten();
        while (w.SetsWritten() < paxSet + r.back - 1)
            w.Hit(2, t += 10);
        w.Hit(3, t += 10); // the start set
        const int64_t start = w.SetsWritten();
        ASSERT_EQ(start - paxSet, r.back);
        ASSERT_TRUE(w.Finish());

        TOpenedSource s(path, {A_PCTD});
        ASSERT_TRUE(s) << r.name;
        s.Source->MarkerList().SetCriteria(int32_t(start), TMarkerList::LastSet);
        ASSERT_TRUE(s.Source->Reset()) << r.name;
        EXPECT_EQ(s.Source->DoNextEx(1, pmRun, 0), prMoreData) << r.name;
        ASSERT_EQ(s.Sink->Sets().size(), 1u)
            << r.name; // the parametric set itself is not handed on
        const test::TDeliveredSet& hit = s.Sink->Sets()[0];
        EXPECT_EQ(hit.SetNo, start) << r.name;
        EXPECT_EQ(hit.Values[0].has_value() && *hit.Values[0] == 4321, r.paxFound) << r.name;
    }
}

TEST(PriSource, FirstSetOfAPassIsClampedToTheFile) {
    const QString path = Generate("clamp.pri", 0, 25, 3);
    TOpenedSource s(path);
    ASSERT_TRUE(s);
    struct Row {
        const char* name;
        int32_t start;
        int32_t first;
    } rows[] = {{"start set 0", 0, 1}, {"start set beyond the file", 1000, 25}, {"inside", 7, 7}};
    for (const Row& r : rows) {
        s.Source->MarkerList().SetCriteria(r.start, TMarkerList::LastSet);
        s.Source->Reset();
        EXPECT_EQ(s.Source->FirstSetNo(), r.first) << r.name;
        EXPECT_EQ(s.Source->LastSetNo(), r.first) << r.name;
    }
}

TEST(PriSource, RunningMessageNeverLowersTheLastValidSet) {
    TOpenedSource s(Generate("valid.pri", 0, 25, 3));
    ASSERT_TRUE(s);
    std::vector<int> seen;
    s.Source->SetOnAcqRunning([&](bool, int n) { seen.push_back(n); });
    s.Source->DoAcqRunning(10);
    s.Source->DoAcqRunning(40);
    EXPECT_EQ(seen, (std::vector<int>{25, 40}));
}

TEST(PriSource, AcquisitionStateOfAnOfflineSource) {
    TOpenedSource s(Generate("state.pri", 0, 25, 3));
    ASSERT_TRUE(s);
    std::vector<QString> events;
    auto log = [&](const char* name) {
        return [&, name](bool online) {
            events.push_back(QString(name) + (online ? " online" : " offline"));
        };
    };
    s.Source->SetOnAcqInvalid(log("invalid"));
    s.Source->SetOnAcqRestart(log("restart"));
    s.Source->SetOnAcqResume(log("resume"));
    s.Source->SetOnAcqSuspend(log("suspend"));
    s.Source->DoAcqInvalid(); // offline: the last valid set stays
    EXPECT_EQ(s.Source->LastValidSet(), 25);
    s.Source->DoAcqRestart();
    s.Source->DoAcqResume();
    s.Source->DoAcqSuspend();
    EXPECT_EQ(s.Source->LastValidSet(), 25);
    EXPECT_EQ(events, (std::vector<QString>{"invalid offline", "restart offline", "resume offline",
                                            "suspend offline"}));
    EXPECT_FALSE(s.Source->Online());
}

TEST(PriSource, SetKindsForAttributes) {
    TOpenedSource s(Generate("kinds.pri", 0, 25, 3));
    ASSERT_TRUE(s);
    struct Row {
        const char* name;
        TAttributes attrs;
        TSetKindMask mask;
    } rows[] = {
        {"amplitude", {A_AmpdB}, skmHit},
        {"PCTD and label", {A_PCTD, A_Label}, TSetKindMask(skmParametric | skmLabel)},
        {"status RMS", {A_RMSStat}, skmStatus},
        {"set number alone",
         {A_DSetNo},
         TSetKindMask(skmHit | skmParametric | skmStatus | skmLabel)},
        {"set number and channel", {A_DSetNo, A_Channel}, skmHit},
        {"channel alone", {A_Channel}, skmHit},
        {"time in seconds", {A_TimeS}, skmParametric},
        // Added to the time group: they were missing, so nothing was delivered.
        {"time in ms", {A_TimeMS}, skmParametric},
        {"time in ms, us and ns", {A_TimeMSUSNS}, skmParametric},
        {"nothing known", {A_none}, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(s.Source->SetKindsForAttributes(r.attrs), r.mask) << r.name;

    const TAttributes all{A_AmpdB, A_PCTD, A_Label, A_RMSStat, A_LocX, A_Events};
    EXPECT_EQ(s.Source->AttributesOfSetKinds(skmHit, all), (TAttributes{A_AmpdB}));
    // Locations count events, events count hits.
    EXPECT_EQ(s.Source->AttributesOfSetKinds(skmLocation, all),
              (TAttributes{A_AmpdB, A_LocX, A_Events}));
}

TEST(PriSource, AvailableAttributesOfTheGenerations) {
    TOpenedSource t3(Generate("t3.pri", 0, 25, 3));
    TOpenedSource q4(Generate("q4.pri", 1, 25, 3));
    ASSERT_TRUE(t3 && q4);
    t3.Source->SetAvailableAttributes();
    q4.Source->SetAvailableAttributes();
    for (TAttributeID id : {A_RiseXdB, A_DurXdB, A_MultiPk, A_BufFull, A_XdBnotOK, A_FEFltRatio}) {
        EXPECT_TRUE(t3.Source->AttrsAvailable().Contains(id)) << int(id);
        EXPECT_FALSE(q4.Source->AttrsAvailable().Contains(id)) << int(id);
    }
    EXPECT_TRUE(q4.Source->AttrsAvailable().Contains(A_AmpdB));
    EXPECT_FALSE(q4.Source->AttrsAvailable().Contains(A_IFreq));
}

TEST(PriSource, PriDtaMakesTheFrequencyAvailable) {
    struct Row {
        const char* name;
        int tag;
        bool ifreq;
    } rows[] = {{"matching tag", 9, true}, {"other tag", 8, false}};
    for (const Row& r : rows) {
        const QString dir = test::FreshDir();
        TPriFixtureOptions o;
        o.Hardware = 1;
        o.FileTag = 9;
        TPriFixtureWriter w(dir + "/dta.pri", o);
        w.Hit(1, 100);
        ASSERT_TRUE(w.Finish());
        QFile f(dir + "/dta.pridta");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[ReplaceAttr]\nFileTag=" + QByteArray::number(r.tag) +
                "\nIFreq_Against_RiseXdB=1\n");
        f.close();
        TOpenedSource s(dir + "/dta.pri");
        ASSERT_TRUE(s) << r.name;
        auto* q4 = dynamic_cast<TDataSourceAEQ4*>(s.Source.get());
        ASSERT_NE(q4, nullptr);
        EXPECT_EQ(q4->PriDtaIFreqAgainstRiseXdB(), r.ifreq) << r.name;
        q4->SetAvailableAttributes();
        EXPECT_EQ(q4->AttrsAvailable().Contains(A_IFreq), r.ifreq) << r.name;
    }
}

TEST(PriSource, FeatureDataAttachUntilTheFeatureFileHasNoMore) {
    const QString dir = test::FreshDir();
    TPriFixtureWriter w(dir + "/feat.pri");
    for (int tr = 1; tr <= 6; ++tr)
        w.Hit(uint8_t(1 + tr % 4), 1000 * tr, uint32_t(tr));
    ASSERT_TRUE(w.Finish());
    test::TTrfFixture trf;
    trf.Features[0] = A_AmpdB;
    trf.Features[1] = A_Energy;
    trf.NoOfFeatures = 2;
    trf.IsComplete = 1;
    // TR 3 has no set but later ones do; nothing comes after TR 4 (complete file).
    trf.Sets = test::TrfSetsWithIndices({1, 2, 4});
    ASSERT_TRUE(test::WriteTrfFixture(dir + "/feat.trf", trf));

    TOpenedSource s(dir + "/feat.pri");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s.Source->UseFeatureFile());
    EXPECT_EQ(s.Run(), prEndOfData);
    ASSERT_EQ(s.Sink->Sets().size(), 6u);
    const bool expected[] = {true, true, false, true, false, false};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(s.Sink->Sets()[i].HasFeatures, expected[i]) << "TR " << i + 1;
    EXPECT_FLOAT_EQ(s.Sink->Sets()[1].Features[0], 0.5f * 2);
    EXPECT_FALSE(s.Source->UseFeatureFile());

    // Not enabled: never used.
    TOpenedSource off(dir + "/feat.pri");
    off.Source->SetFeatureFileEnb(false);
    off.Source->Reset();
    EXPECT_FALSE(off.Source->UseFeatureFile());
}

TEST(PriSource, ParameterSetSwitchesAtALabel) {
    const QString dir = test::FreshDir();
    TPriFixtureWriter w(dir + "/two.pri");
    int64_t t = 0;
    for (int i = 0; i < 20; ++i)
        w.Hit(1, t += 100);
    w.Label("second setup");
    const int32_t labelSet = int32_t(w.SetsWritten());
    for (int i = 0; i < 20; ++i)
        w.Hit(2, t += 100);
    ASSERT_TRUE(w.Finish());
    {
        TParMaster kac(stTov3);
        TParAdmin* a = kac.AddParAdmin();
        a->SetFirstSet(1, 0);
        TParAdmin* b = kac.AddParAdmin();
        b->SetFirstSet(labelSet, 0);
        ASSERT_TRUE(kac.SaveToFile(dir + "/two.kac", wbAcq));
    }
    TOpenedSource s(dir + "/two.pri");
    ASSERT_TRUE(s);
    ASSERT_EQ(s.Source->ParMaster().Count(), 2);
    EXPECT_EQ(s.Source->ParAdmin(), s.Source->ParMaster().Items(1));
    EXPECT_EQ(s.Run(), prEndOfData);
    EXPECT_EQ(s.Source->ParAdmin(), s.Source->ParMaster().Items(2));
    // One section closed at the switch and one at the end.
    EXPECT_EQ(s.Sink->ClosedSections(), 2);
}

// A label followed by a date-time set pairs PRI time and calendar time for the
// parameter set in force at that label; an undated label gives nothing.
TEST(PriSource, DatedLabelGivesItsTimeSyncToTheParameterSetInForce) {
    const QString dir = test::FreshDir();
    TPriFixtureWriter w(dir + "/dated.pri");
    int64_t t = 0;
    for (int i = 0; i < 10; ++i)
        w.Hit(1, t += 100);
    w.Label("dated", test::TPriDate{2024, 3, 5, 10, 20, 30});
    const int64_t labelTime = t;
    for (int i = 0; i < 10; ++i)
        w.Hit(1, t += 100);
    w.Label("undated");
    const int32_t secondLabel = int32_t(w.SetsWritten());
    for (int i = 0; i < 10; ++i)
        w.Hit(1, t += 100);
    ASSERT_TRUE(w.Finish());
    {
        TParMaster kac(stTov3);
        kac.AddParAdmin()->SetFirstSet(1, 0);
        kac.AddParAdmin()->SetFirstSet(secondLabel, 0);
        ASSERT_TRUE(kac.SaveToFile(dir + "/dated.kac", wbAcq));
    }
    TOpenedSource s(dir + "/dated.pri");
    ASSERT_TRUE(s);
    ASSERT_EQ(s.Source->ParMaster().Count(), 2);
    const TPRITimeSync& first = s.Source->ParMaster().Items(1)->DateTimeSync();
    EXPECT_TRUE(first.Valid);
    EXPECT_EQ(first.PRITime.Time, labelTime);
    EXPECT_NEAR(double(first.DateTime), double(rtl::EncodeDateTime(2024, 3, 5, 10, 20, 30, 0)),
                1e-9);
    EXPECT_FALSE(s.Source->ParMaster().Items(2)->DateTimeSync().Valid);
    // The default name of the last text output follows the file.
    EXPECT_EQ(s.Source->LastTxtFile(), dir + "/dated.txt");
}

TEST(PriSource, EvaluatorFieldsOfTheFile) {
    const QString path = Generate("fields.pri", 0, 25, 3);
    TOpenedSource s(path);
    ASSERT_TRUE(s);
    s.Source->SetSetupFileName(TestDir() + "/setup.glm");
    TFieldEvaluator evaluator;
    TFileDataSource::AddEvaluatorFields(nullptr, evaluator);
    EXPECT_EQ(evaluator.FieldCount(), 0);
    TFileDataSource::AddEvaluatorFields(s.Source.get(), evaluator);
    EXPECT_EQ(evaluator.FieldCount(), 4 + 6); // the default fields and the file's
    EXPECT_EQ(evaluator.EvaluateString(nullptr, "=[FileName]|=[FileName /E]|=[FileName /P]"),
              "fields.pri|fields|" + s.Source->FileName());
    EXPECT_EQ(evaluator.EvaluateString(nullptr, "=[FileNameSetup]|=[FileNameSetup /P]"),
              "setup.glm|" + TestDir() + "/setup.glm");
    EXPECT_EQ(s.Source->ParMasterFileName(), TestDir() + "/fields.kac");
    EXPECT_EQ(s.Source->FeatureFileName(), TestDir() + "/fields.trf");
}

TEST(PriSource, CheckPrimaryDataFileTexts) {
    const QString dir = TestDir();
    QFile junk(dir + "/junk.pri");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(300, 'x'));
    junk.close();
    const QString t3 = Generate("ok3.pri", 0, 30, 2);
    const QString q4 = Generate("ok4.pri", 1, 30, 2);
    // Another program rewrites this one in place (as Zuntel does).
    const QString held = Generate("held.pri", 0, 30, 2);
    TFile holder(held);
    ASSERT_TRUE(holder.OpenWrite(fsNone));
    struct Row {
        const char* name;
        QString file;
        int type;
        QString text;
    } rows[] = {
        {"missing", dir + "/missing.pri", 0, dir + "/missing.pri not found."},
        {"not a PRI file", dir + "/junk.pri", 0,
         dir + "/junk.pri is not a valid Primary Data File."},
        {"in use by another program", held, 0, held + " is in use: another program is writing it."},
        {"older generation", t3, stTov3, ""},
        {"newer generation", q4, stKrym4, ""},
    };
    for (const Row& r : rows) {
        dialogs::TScriptedResponder responder;
        responder.SetDefaultAnswer(dialogs::mrOk);
        dialogs::TScopedMessageService scope(responder);
        EXPECT_EQ(CheckPrimaryDataFile(r.file, false), r.type) << r.name;
        EXPECT_EQ(CheckPrimaryDataFile(r.file, true), r.type) << r.name;
        if (r.text.isEmpty()) {
            EXPECT_EQ(responder.Count(), 0) << r.name;
        } else {
            ASSERT_EQ(responder.Count(), 1) << r.name; // the silent call shows nothing
            EXPECT_EQ(responder.Last().Text, r.text) << r.name;
            EXPECT_EQ(responder.Last().Type, dialogs::TMsgDlgType::mtError) << r.name;
        }
    }
    bool exists = true;
    EXPECT_EQ(CreatePrimaryDataSource(dir + "/missing.pri", false, exists), nullptr);
    EXPECT_FALSE(exists);
    EXPECT_EQ(CreatePrimaryDataSource(dir + "/junk.pri", false, exists), nullptr);
    EXPECT_TRUE(exists);
}

} // namespace
} // namespace korvex
