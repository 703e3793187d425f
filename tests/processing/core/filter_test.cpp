#include "processing/core/filter.h"

#include "lib/dataflow/sets/attribute_list.h"
#include "lib/model/fields/flt_variables.h"
#include "lib/text/blocks/huge_comment.h"
#include "platform/rtl/binary.h"
#include "tests/processing/processing_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korvex {
namespace {

using test::SaveToBytes;
using test::TCountingLeaf;
using test::TTestHit;
using test::TTestSource;

// A leaf under a source whose values come from a table; filters are bound to it.
class FilterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Source = TDataControl::New<TTestSource>();
        Leaf = TDataControl::New<TCountingLeaf>(skmHit);
        Leaf->SetDataServer(Source);
        ASSERT_TRUE(Source->Reset());
    }
    void TearDown() override { TDataControl::Free(Source); }
    // A hit with the given attribute values.
    TDataSetGeneric* Set(std::initializer_list<std::pair<TAttributeID, double>> AValues) {
        Sets.emplace_back();
        for (const auto& [attr, value] : AValues)
            Source->Info().Values[{&Sets.back(), int(attr)}] = value;
        return &Sets.back();
    }
    static void AddCondition(TFilterPass* APass, TAttributeID A, TFilterRelation R, float V) {
        APass->AddCondition()->Setup(A, R, V);
    }
    QString Text(const TCondition& C) const {
        QString t;
        C.GetString(true, true, true, t);
        return t;
    }

    TTestSource* Source = nullptr;
    TCountingLeaf* Leaf = nullptr;
    std::deque<TTestHit> Sets;
};

struct TVerdictRow {
    const char* Name;
    std::function<void(TFilter&)> Build;
    std::vector<std::pair<TAttributeID, double>> Values;
    bool Passes;
};

const std::vector<TVerdictRow> kVerdicts = {
    {"NoPassesPassesEverySet", [](TFilter&) {}, {}, true},
    {"EmptyPassesPassEverySet",
     [](TFilter& F) {
         F.AddFilterPass();
         F.AddFilterPass();
     },
     {},
     true},
    {"SecondPassPasses",
     [](TFilter& F) {
         auto* p1 = F.AddFilterPass();
         p1->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 40);
         p1->AddCondition()->Setup(A_Channel, frEqual, 3);
         F.AddFilterPass()->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 60);
     },
     {{A_Channel, 5}, {A_AmpdB, 65}},
     true},
    {"NeitherPassPasses",
     [](TFilter& F) {
         auto* p1 = F.AddFilterPass();
         p1->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 40);
         p1->AddCondition()->Setup(A_Channel, frEqual, 3);
         F.AddFilterPass()->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 60);
     },
     {{A_Channel, 5}, {A_AmpdB, 50}},
     false},
    {"EqualWithinTolerance",
     [](TFilter& F) { F.AddFilterPass()->AddCondition()->Setup(A_AmpdB, frEqual, 40); },
     {{A_AmpdB, 40.00009}},
     true},
    {"EqualOutsideTolerance",
     [](TFilter& F) { F.AddFilterPass()->AddCondition()->Setup(A_AmpdB, frEqual, 40); },
     {{A_AmpdB, 40.0001}},
     false},
    {"NoEqualIsExact",
     [](TFilter& F) { F.AddFilterPass()->AddCondition()->Setup(A_AmpdB, frNoEqual, 40); },
     {{A_AmpdB, 40.00009}},
     true},
    {"NoEqualOfTheSameValue",
     [](TFilter& F) { F.AddFilterPass()->AddCondition()->Setup(A_AmpdB, frNoEqual, 40); },
     {{A_AmpdB, 40}},
     false},
    {"RelationNoneFails",
     [](TFilter& F) { F.AddFilterPass()->AddCondition()->Setup(A_AmpdB, frNone, 40); },
     {{A_AmpdB, 40}},
     false},
    {"AlwaysTrueNeedsNoValue",
     [](TFilter& F) { F.AddFilterPass()->AddCondition()->SetAlwaysTrue(true); },
     {},
     true},
};

class FilterVerdict : public FilterFixture, public ::testing::WithParamInterface<TVerdictRow> {};

TEST_P(FilterVerdict, DecidesTheSet) {
    TFilter filter;
    GetParam().Build(filter);
    filter.Reset(Leaf);
    TDataSetGeneric* set = Set({});
    for (const auto& [attr, value] : GetParam().Values)
        Source->Info().Values[{set, int(attr)}] = value;
    EXPECT_EQ(filter.Pass(set), GetParam().Passes);
}

INSTANTIATE_TEST_SUITE_P(Table, FilterVerdict, ::testing::ValuesIn(kVerdicts),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FilterFixture, AnAttributeTheSetLacksFailsEveryRelation) {
    TDataSetGeneric* set = Set({{A_Channel, 3}});
    for (int r = 0; r < FilterRelationCount; ++r) {
        TCondition c;
        c.Setup(A_AmpdB, TFilterRelation(r), 0);
        c.SetDataControl(Leaf);
        EXPECT_FALSE(c.Pass(set)) << r;
    }
    TCondition unbound;
    EXPECT_FALSE(unbound.Pass(set));
}

TEST_F(FilterFixture, TextsJoinConditionsByAndAndPassesByOr) {
    TFilter filter;
    EXPECT_TRUE(filter.NoFilter());
    QString text;
    filter.FilterText(text);
    EXPECT_EQ(text, QStringLiteral("No filter"));
    auto* p1 = filter.AddFilterPass();
    AddCondition(p1, A_AmpdB, frGreaterEqual, 40);
    AddCondition(p1, A_Channel, frEqual, 3);
    filter.AddFilterPass(); // empty passes are left out of the text
    AddCondition(filter.AddFilterPass(), A_AmpdB, frGreaterEqual, 60);
    filter.Reset(Leaf);
    const QString c1 = Text(*filter.GetCondition(1, 1));
    const QString c2 = Text(*filter.GetCondition(1, 2));
    const QString c3 = Text(*filter.GetCondition(3, 1));
    const QString amp = Leaf->GetAttrStr(A_AmpdB).trimmed() + QLatin1Char(' ') +
                        Leaf->GetAttrUnitStr(A_AmpdB).trimmed();
    EXPECT_EQ(c1,
              amp + QStringLiteral(" >= ") + Leaf->AttrToCutString(A_AmpdB, 40, true).trimmed());
    EXPECT_TRUE(c2.contains(QStringLiteral(" = ")));
    filter.FilterText(text);
    EXPECT_EQ(text, QLatin1Char('(') + c1 + QStringLiteral(" AND ") + c2 +
                        QStringLiteral(") OR (") + c3 + QLatin1Char(')'));
    EXPECT_EQ(text, QStringLiteral("(A [dB] >= 40 AND CHAN = 3) OR (A [dB] >= 60)"));
    filter.DeleteFilterPassByIndex(3);
    filter.FilterText(text);
    EXPECT_EQ(text, c1 + QStringLiteral(" AND ") + c2);
    QString passText;
    filter.GetPass(2)->FilterText(passText);
    EXPECT_EQ(passText, QStringLiteral("No filter"));

    TCondition none;
    none.Setup(A_AmpdB, frNone, 1);
    none.SetDataControl(Leaf);
    EXPECT_EQ(Text(none), amp);
    TCondition unbound;
    EXPECT_EQ(Text(unbound), QString());
}

TEST_F(FilterFixture, VariableDrivenConditionTakesTheVariableWhenBound) {
    TFltVariables& vars = *Source->Variables();
    vars.GetVariable(2)->SetValue(55);
    vars.GetVariable(2)->SetName(QStringLiteral("Limit"));
    TCondition c;
    c.Setup(A_AmpdB, frGreaterEqual, 10);
    c.SetVarIndex(2);
    c.SetDataControl(Leaf);
    EXPECT_EQ(c.Value(), 55.0f);
    EXPECT_TRUE(Text(c).endsWith(QStringLiteral(" (Limit)")));
    vars.Clear();
    vars.AddVariable();
    TCondition keeps;
    keeps.Setup(A_AmpdB, frGreaterEqual, 10);
    keeps.SetVarIndex(2);
    keeps.SetDataControl(Leaf);
    EXPECT_EQ(keeps.Value(), 10.0f);
    keeps.SetVarIndex(300);
    EXPECT_EQ(keeps.VarIndex(), 255);
}

TEST(FilterCondition, BooleanCheckNormalisesFlagConditions) {
    struct TRow {
        TAttributeID Attr;
        TFilterRelation Rel;
        float Value;
        bool Changed;
        TFilterRelation NewRel;
        float NewValue;
    };
    const TRow rows[] = {
        {A_FlagSat, frGreaterEqual, 0.7f, true, frEqual, 1},
        {A_FlagSat, frEqual, 1, false, frEqual, 1},
        {A_Pulsing, frEqual, 0.3f, true, frEqual, 0},
        {A_NoTRAI, frLower, 0, true, frEqual, 0},
        {A_AmpdB, frGreaterEqual, 0.7f, false, frGreaterEqual, 0.7f},
    };
    for (const TRow& r : rows) {
        TCondition c;
        c.Setup(r.Attr, r.Rel, r.Value);
        EXPECT_EQ(c.BooleanCheck(), r.Changed) << int(r.Attr);
        EXPECT_EQ(c.Relation(), r.NewRel);
        EXPECT_EQ(c.Value(), r.NewValue);
    }
}

TEST(Filter, PackDeletesEmptyPassesAndRepeatedConditions) {
    TFilter filter;
    auto* p = filter.AddFilterPass();
    p->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 40);
    p->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 40.00001f);
    p->AddCondition()->Setup(A_Channel, frEqual, 3);
    filter.AddFilterPass();
    filter.Pack();
    ASSERT_EQ(filter.Count(), 1);
    ASSERT_EQ(filter.GetPass(1)->Count(), 2);
    EXPECT_EQ(filter.GetCondition(1, 1)->Attribute(), A_AmpdB);
    EXPECT_EQ(filter.GetCondition(1, 2)->Attribute(), A_Channel);
    EXPECT_FALSE(filter.ChannelConditionsOnly());
    filter.GetPass(1)->DeleteConditionByIndex(1);
    EXPECT_TRUE(filter.ChannelConditionsOnly());
}

TEST(Filter, MovesRearrangePassesAndConditions) {
    TFilter filter;
    auto* p1 = filter.AddFilterPass();
    auto* p2 = filter.AddFilterPass();
    TCondition* a = p1->AddCondition();
    TCondition* b = p1->AddCondition();
    TCondition* c = p1->AddCondition();
    TCondition* d = p2->AddCondition();
    auto order = [](TFilterPass* P) {
        std::vector<TCondition*> v;
        for (int i = 1; i <= P->Count(); ++i)
            v.push_back(P->GetCondition(i));
        return v;
    };
    filter.MoveCondition(c, a); // within one pass: to a's index
    EXPECT_EQ(order(p1), (std::vector<TCondition*>{c, a, b}));
    filter.MoveCondition(a, d); // across passes: before d
    EXPECT_EQ(order(p1), (std::vector<TCondition*>{c, b}));
    EXPECT_EQ(order(p2), (std::vector<TCondition*>{a, d}));
    filter.MoveConditionToPass(d, p1);
    EXPECT_EQ(order(p1), (std::vector<TCondition*>{d, c, b}));
    filter.MoveConditionToPass(b, p1); // within its own pass: to the front
    EXPECT_EQ(order(p1), (std::vector<TCondition*>{b, d, c}));
    TCondition stranger;
    filter.MoveCondition(&stranger, a);
    filter.MoveConditionToPass(a, nullptr);
    EXPECT_EQ(filter.FindFilterPass(a), p2);
    EXPECT_EQ(filter.FindFilterPass(nullptr), nullptr);

    auto* p3 = filter.AddFilterPass();
    filter.MovePass(p3, p1);
    EXPECT_EQ(filter.IndexOf(p3), 1);
    filter.Exchange(1, 3);
    EXPECT_EQ(filter.IndexOf(p3), 3);
    filter.MoveByIndex(3, 9); // outside: nothing
    filter.Exchange(0, 1);
    EXPECT_EQ(filter.IndexOf(p3), 3);
    filter.MoveByIndex(3, 2);
    EXPECT_EQ(filter.GetPass(2), p3);
    EXPECT_EQ(filter.IndexOf(nullptr), -1);
    EXPECT_EQ(filter.GetCondition(7, 1), nullptr);
    TFilterPass* inserted = filter.InsertFilterPass(1);
    EXPECT_EQ(filter.GetPass(1), inserted);
    std::vector<TCondition*> all;
    filter.BuildConditionList(all);
    EXPECT_EQ(all.size(), 4u);
}

TEST(Filter, ParametricSelection) {
    TFilter filter;
    filter.SetPaxFilterAttr(A_Param0);
    EXPECT_TRUE(filter.IsPaxFilter());
    EXPECT_EQ(filter.PaxFilterAttr(), A_Param0);
    filter.GetCondition(1, 1)->SetRelation(frGreaterEqual);
    filter.Reset(nullptr);
    EXPECT_FALSE(filter.IsPaxFilter());
    EXPECT_EQ(filter.PaxFilterAttr(), A_none);
    TAttributeList attrs;
    filter.AddAttrsToProcess(attrs);
    EXPECT_TRUE(attrs.Has(A_Param0));
}

TEST(FilterPass, SavesTheGoldenRecord) {
    TFilterPass pass;
    pass.AddCondition()->Setup(A_AmpdB, frGreaterEqual, 40);
    TCondition* c = pass.AddCondition();
    c->Setup(A_Channel, frEqual, 3);
    c->SetVarIndex(2);
    const QByteArray bytes = SaveToBytes([&](TFile& f) { return pass.Save(f); });
    EXPECT_EQ(bytes.toHex(), QByteArray("2000"
                                        "0000"
                                        "40000000"
                                        "0200") +
                                 QByteArray(44, '0') +
                                 QByteArray("1000"
                                            "04"
                                            "05"
                                            "00002042"
                                            "00"
                                            "00000000000000") +
                                 QByteArray("1000"
                                            "1c"
                                            "03"
                                            "00004040"
                                            "02"
                                            "00000000000000"));
}

// Two passes of two and three conditions, with a captioned comment.
void BuildTwoPasses(TFilter& F) {
    auto* p1 = F.AddFilterPass();
    p1->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 40);
    p1->AddCondition()->Setup(A_Channel, frEqual, 3);
    auto* p2 = F.AddFilterPass();
    p2->AddCondition()->Setup(A_AmpdB, frLower, 60);
    p2->AddCondition()->Setup(A_Energy, frGreater, 1.5f);
    p2->AddCondition()->Setup(A_Dur, frLowerEqual, 250);
    F.Comment().SetCaption(QStringLiteral("Caption"));
}

TEST(Filter, BlockHoldsHeaderPassesAndComment) {
    TFilter filter;
    BuildTwoPasses(filter);
    const int commentSize = filter.Comment().TotalSize();
    EXPECT_EQ(filter.TotalSize(), 512 + 64 + 80 + commentSize);
    const QByteArray bytes = SaveToBytes([&](TFile& f) { return filter.Save(f); });
    ASSERT_EQ(bytes.size(), filter.TotalSize());
    const auto* raw = reinterpret_cast<const uint8_t*>(bytes.constData());
    EXPECT_EQ(rtl::GetU16(raw), 512);
    EXPECT_EQ(rtl::GetU16(raw + 2), 256);
    EXPECT_EQ(rtl::GetI32(raw + 4), filter.TotalSize());
    EXPECT_EQ(rtl::GetU16(raw + 8), 2);
    EXPECT_EQ(rtl::GetI32(raw + 512 + 4), 64);
    EXPECT_EQ(rtl::GetI32(raw + 512 + 64 + 4), 80);

    TFilter loaded;
    TFile f(test::FreshDir() + QStringLiteral("/load.bin"));
    ASSERT_TRUE(test::WriteAndOpen(f, bytes));
    ASSERT_TRUE(loaded.Load(f));
    EXPECT_TRUE(loaded.Equalto(&filter));
    EXPECT_EQ(loaded.Comment().Caption(), QStringLiteral("Caption"));
}

struct TBrokenFilterRow {
    const char* Name;
    int CutAt;   // file length, -1 to keep it
    int PatchAt; // offset of a byte to change, -1 for none
    uint8_t PatchByte;
    int PassesKept;
};

class FilterBrokenLoad : public ::testing::TestWithParam<TBrokenFilterRow> {};

TEST_P(FilterBrokenLoad, FailsAndKeepsWhatWasRead) {
    const TBrokenFilterRow& row = GetParam();
    TFilter filter;
    BuildTwoPasses(filter);
    QByteArray bytes = SaveToBytes([&](TFile& f) { return filter.Save(f); });
    if (row.CutAt >= 0)
        bytes.truncate(row.CutAt);
    if (row.PatchAt >= 0)
        bytes[row.PatchAt] = char(row.PatchByte);
    TFilter loaded;
    loaded.AddFilterPass();
    TFile f(test::FreshDir() + QStringLiteral("/broken.bin"));
    ASSERT_TRUE(test::WriteAndOpen(f, bytes));
    EXPECT_FALSE(loaded.Load(f));
    EXPECT_EQ(loaded.Count(), row.PassesKept);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FilterBrokenLoad,
    ::testing::Values(TBrokenFilterRow{"InHeader", 100, -1, 0, 0},
                      TBrokenFilterRow{"InSecondPass", 512 + 64 + 40, -1, 0, 1},
                      TBrokenFilterRow{"InComment", 512 + 64 + 80 + 20, -1, 0, 2},
                      TBrokenFilterRow{"WrongVersion", -1, 2, 0x01, 0},
                      TBrokenFilterRow{"RelationOutsideTable", -1, 512 + 32 + 3, 7, 0},
                      TBrokenFilterRow{"ConditionSizeField", -1, 512 + 64 + 32, 15, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace korvex
