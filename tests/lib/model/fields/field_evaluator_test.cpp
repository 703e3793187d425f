#include "lib/model/fields/field_evaluator.h"
#include "lib/model/fields/msg_list.h"

#include "platform/rtl/datetime.h"
#include "platform/rtl/format_settings.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

struct EvalRow {
    const char* name;
    QString source;
    QString expected;
};

TEST(FieldEvaluator, EvaluateStringTable) {
    auto ev = TFieldEvaluator::Create();
    ev->AddField(QStringLiteral("=[Name]"), QStringLiteral("name"), QStringLiteral("Tank 3"));
    // A value that holds its own macro: replaced once, the inserted text is not scanned again.
    ev->AddField(QStringLiteral("=[Self]"), QStringLiteral("self"), QStringLiteral("<=[Self]>"));
    // Replacement values may be longer or shorter than the macro.
    ev->AddField(QStringLiteral("=[Short]"), QString(), QStringLiteral("x"));
    // A non-ASCII letter before the macro: lower-casing keeps all positions.
    const EvalRow rows[] = {
        {"no macro start: unchanged", QStringLiteral("[Date] and [Name]"),
         QStringLiteral("[Date] and [Name]")},
        {"constant value", QStringLiteral("Test =[Name]!"), QStringLiteral("Test Tank 3!")},
        {"case-insensitive", QStringLiteral("=[NAME]/=[name]"), QStringLiteral("Tank 3/Tank 3")},
        {"unknown macro stays", QStringLiteral("=[Nobody]"), QStringLiteral("=[Nobody]")},
        {"self-containing value terminates", QStringLiteral("a=[Self]b=[self]"),
         QStringLiteral("a<=[Self]>b<=[Self]>")},
        {"shorter value, two in a row", QStringLiteral("=[Short]=[Short]=[Name]"),
         QStringLiteral("xxTank 3")},
        {"non-ASCII text around", QStringLiteral("İİ=[Name]ẞ"), QStringLiteral("İİTank 3ẞ")},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ev->EvaluateString(nullptr, r.source), r.expected) << r.name;
}

TEST(FieldEvaluator, DefaultFieldsUseTheirOwnMacro) {
    auto ev = TFieldEvaluator::Create();
    EXPECT_EQ(ev->FieldCount(), 4);
    rtl::TFormatSettings user = rtl::TFormatSettings::Invariant();
    user.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    rtl::TScopedUserFormatSettings scope(user);
    const QString date = rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), rtl::Date());
    EXPECT_EQ(ev->EvaluateString(nullptr, QStringLiteral("=[date]")), date)
        << "lower-case text matched, evaluated with the field's macro";
    EXPECT_EQ(TFieldEvaluator::DefaultEvaluate(nullptr, QStringLiteral("=[date]")),
              QStringLiteral("[n/a]"));
}

TEST(FieldEvaluator, RedefinedMacroMovesToTheEnd) {
    auto ev = TFieldEvaluator::Create();
    ev->AddField(QStringLiteral("=[time]"), QStringLiteral("fixed"), QStringLiteral("noon"));
    ASSERT_EQ(ev->FieldCount(), 4);
    EXPECT_EQ(ev->Field(3)->Macro(), QStringLiteral("=[time]"));
    EXPECT_EQ(ev->EvaluateString(nullptr, QStringLiteral("=[Time]")), QStringLiteral("noon"));
    EXPECT_EQ(ev->AddField(QString(), QString(), QStringLiteral("v")), nullptr);
    ev->AddFieldSeparator();
    ev->AddFieldSeparator();
    EXPECT_EQ(ev->FieldCount(), 6) << "separators are always appended";
}

TEST(FieldEvaluator, FirstAddFillsDefaultsAndHotFieldsAreFound) {
    TFieldEvaluator ev;
    EXPECT_EQ(ev.FieldCount(), 0);
    int calls = 0;
    ev.AddFieldHot(QStringLiteral("=[Hits]"), QStringLiteral("hits"), [&](void*, const QString& m) {
        ++calls;
        return m + QString::number(calls);
    });
    EXPECT_EQ(ev.FieldCount(), 5);
    EXPECT_TRUE(ev.CheckIfHot(QStringLiteral("n: =[HITS]")));
    EXPECT_FALSE(ev.CheckIfHot(QStringLiteral("=[Date]")));
    EXPECT_FALSE(ev.CheckIfHot(QStringLiteral("[Hits]")));
    EXPECT_EQ(ev.EvaluateString(nullptr, QStringLiteral("=[Hits] =[Hits]")),
              QStringLiteral("=[Hits]1 =[Hits]2"))
        << "computed anew for each occurrence";
}

TEST(MsgList, AddMsgKeepsValues) {
    TMsgList list;
    int owner = 0;
    TMsgInfo* m = list.AddMsg(QStringLiteral("no input"), &owner, 3, -4, msWarning);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(0), m);
    EXPECT_EQ(m->Obj, &owner);
    EXPECT_EQ(m->Info2, -4);
    EXPECT_EQ(m->MType, msWarning);
    EXPECT_EQ(list.Item(1), nullptr);
}

} // namespace
} // namespace korvex
