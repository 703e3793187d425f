#include "value_source.h"

#include "lib/dataflow/userattr/evaluator.h"
#include "lib/dataflow/userattr/u_attr_state.h"
#include "lib/dataflow/userattr/user_attr_handler.h"
#include "lib/dataflow/userattr/user_attr_mapper.h"
#include "lib/files/file.h"
#include "platform/rtl/binary.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::TValueSource;

class UserAttrTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Path() const { return Dir.filePath(QStringLiteral("attrs.bin")); }

    QByteArray SaveBytes(TUserAttribute& AAttr) {
        {
            TFile f(Path());
            EXPECT_TRUE(f.OpenCreate());
            EXPECT_TRUE(AAttr.Save(f));
        }
        QFile q(Path());
        EXPECT_TRUE(q.open(QIODevice::ReadOnly));
        return q.readAll();
    }
    bool LoadBytes(const QByteArray& ABytes, TUserAttribute& AAttr) {
        {
            QFile q(Path());
            EXPECT_TRUE(q.open(QIODevice::WriteOnly | QIODevice::Truncate));
            q.write(ABytes);
        }
        TFile f(Path());
        EXPECT_TRUE(f.OpenRead(fsRead));
        return AAttr.Load(f);
    }
    static void PutU16(QByteArray& ABytes, int AOffset, uint16_t AValue) {
        rtl::PutU16(reinterpret_cast<uint8_t*>(ABytes.data()) + AOffset, AValue);
    }
    // A handler of ACount generic attributes, registered and mapped.
    void Registered(TUserAttrHandler& AHandler, TUserAttrMapper& AMapper, int ACount) {
        for (int i = 0; i < ACount; ++i)
            AHandler.NewAttrGeneric();
        AMapper.RegisterUserAttrs(AHandler);
        AMapper.UpdateJumpMap();
    }
};

TEST_F(UserAttrTest, RegisteringNumbersTheAttributes) {
    TUserAttrHandler handler;
    TUserAttrMapper mapper;
    Registered(handler, mapper, 3);
    EXPECT_EQ(handler.Item(0)->UsrAttrID(), A_User01);
    EXPECT_EQ(handler.Item(1)->UsrAttrID(), A_User02);
    EXPECT_EQ(handler.Item(2)->UsrAttrID(), A_User03);
    EXPECT_EQ(mapper.GetUserIdxMap()[A_User03], 2);
    EXPECT_EQ(mapper.FindUserAttr(A_User02), handler.Item(1));

    TUserAttrHandler second;
    second.NewAttrGeneric()->SetUsrAttrID(A_User02); // taken
    mapper.RegisterUserAttrs(second);
    EXPECT_EQ(second.Item(0)->UsrAttrID(), A_User04);

    mapper.Clear();
    EXPECT_EQ(mapper.FindUserAttr(A_User01), nullptr); // before UpdateJumpMap
    second.Clear();
}

TEST_F(UserAttrTest, HandlerOutlivingItsMapperForgetsIt) {
    TUserAttrHandler handler;
    handler.NewAttrGeneric();
    {
        TUserAttrMapper mapper;
        mapper.RegisterUserAttrs(handler);
        mapper.Clear(); // the mapper no longer lists the attributes
    }
    EXPECT_EQ(handler.Mapper(), nullptr);
    handler.Clear(); // must not reach the mapper that is gone
}

TEST_F(UserAttrTest, BasicDataValuesAndTimes) {
    TValueSource source;
    TBasicData& basic = *source.BasicData();
    TDataSetGeneric* set = source.NewSet();
    source.Set(set, A_AmpdB, 40);
    const TAttributeID both[] = {A_AmpdB, A_Energy};
    double values[2] = {-1, -1};
    float singles[2] = {-1, -1};
    EXPECT_FALSE(basic.GetDSetValues(set, both, values));
    EXPECT_EQ(values[0], 40);
    EXPECT_FALSE(basic.GetDSetValuesSingle(set, both, singles));
    EXPECT_EQ(singles[0], 40);
    EXPECT_EQ(singles[1], -1); // only valid values are written
    source.Set(set, A_Energy, 2);
    EXPECT_TRUE(basic.GetDSetValues(set, both, values));
    QString text;
    EXPECT_FALSE(basic.GetDSetValueAsString(set, A_Dur, text));

    basic.Info()->FTimeBase = 1000;
    basic.Info()->FFirstTime = 500;
    TDataSetGeneric* later = source.NewSet();
    later->SetNumberAndTime(1, 2500);
    EXPECT_DOUBLE_EQ(basic.GetTimeOfSetAbs(later), 2.5);
    EXPECT_DOUBLE_EQ(basic.GetTimeOfSetRel(later), 2.0);
    EXPECT_DOUBLE_EQ(basic.GetTimeDifSec(set, later), 2.5);
    EXPECT_DOUBLE_EQ(basic.GetFirstTime(), 0.5);
    EXPECT_NEAR(basic.GetBaseClockUS(), 0.1, 1e-12); // 100 x 10^-9 s
    EXPECT_NEAR(basic.GetBaseClockMS(), 0.0001, 1e-15);
    basic.Info()->FTimeBase = 0; // a broken time base gives 0, not infinity
    EXPECT_EQ(basic.GetTimeOfSetAbs(later), 0);
}

TEST_F(UserAttrTest, AllNumbersTakenLeavesANewAttributeWithoutOne) {
    TUserAttrHandler handler;
    for (int i = 0; i < UserAttributeCount + 1; ++i)
        handler.NewAttrGeneric();
    TUserAttrMapper mapper;
    mapper.RegisterUserAttrs(handler);
    EXPECT_EQ(handler.Item(62)->UsrAttrID(), A_User63);
    EXPECT_EQ(handler.Item(63)->UsrAttrID(), A_none);
    EXPECT_EQ(handler.UserAttrsAvailable().Count(), 63);
}

TEST_F(UserAttrTest, CyclicDefinitionsTerminate) {
    TUserAttrHandler handler;
    TUserAttrMapper mapper;
    Registered(handler, mapper, 2);
    TUserAttribute* a = handler.Item(0);
    TUserAttribute* b = handler.Item(1);
    a->SetAttrType(uatDevide);
    a->SetVar(1, b->UsrAttrID());
    b->SetAttrType(uatLinMXT);
    b->SetVar(1, a->UsrAttrID());
    EXPECT_FALSE(a->IsStatistical());
    EXPECT_EQ(mapper.GetAllUsedTypes(a), TUserAttrTypes({uatDevide, uatLinMXT}));
    b->SetAttrType(uatMean);
    b->SetVar(1, a->UsrAttrID());
    EXPECT_TRUE(mapper.CheckIfStatistical(a)); // through b
}

TEST_F(UserAttrTest, UsedBasicAttributesFollowTheDefinitions) {
    TUserAttrHandler handler;
    TUserAttrMapper mapper;
    Registered(handler, mapper, 2);
    TUserAttribute* low = handler.Item(0);
    TUserAttribute* high = handler.Item(1);
    low->SetAttrType(uatMean);
    low->SetVar(1, A_Energy);
    low->SetGrpAttrID(A_Channel);
    high->SetAttrType(uatDevide);
    high->SetVar(1, low->UsrAttrID());
    high->SetVar(2, A_Dur);
    high->SetAEDataType(aedtHit);
    const TAttributes used =
        mapper.GetUsedBasicAttrsFromUserAttrs(TAttributes{high->UsrAttrID(), A_AmpdB});
    EXPECT_EQ(used, (TAttributes{A_AmpdB, A_Dur, A_Hits, A_Energy, A_Channel}));
}

TEST_F(UserAttrTest, GroupValuesPickTheirOwnEvaluator) {
    TValueSource source;
    auto attr = TUserAttribute::Create(uatSum);
    attr->SetVar(1, A_AmpdB);
    attr->SetGrpAttrID(A_Channel);
    attr->Reset(&source);
    ASSERT_TRUE(attr->HasGroupList());
    struct TRow {
        double Group;
        int Slot; // -1: none
    };
    const TRow rows[] = {{2.5, 2}, {3.5, 4}, {-0.2, -1}, {1023.7, -1}, {1023.4, 1023}};
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Group);
        TDataSetGeneric* set = source.NewSet();
        source.Set(set, A_Channel, row.Group);
        TEvaluator* e = attr->GetGroupEvaluator(set);
        if (row.Slot < 0)
            EXPECT_EQ(e, nullptr);
        else
            EXPECT_EQ(e, attr->GroupEvaluator(row.Slot));
    }
    TDataSetGeneric* noGroup = source.NewSet();
    EXPECT_EQ(attr->GetGroupEvaluator(noGroup), nullptr);
}

TEST_F(UserAttrTest, EvaluateIntoSetWritesResultsByMapperPosition) {
    TValueSource source;
    TUserAttrHandler handler;
    TUserAttribute* sum = handler.NewAttrGeneric();
    sum->SetAttrType(uatSum);
    sum->SetVar(1, A_AmpdB);
    TUserAttribute* hitsOnly = handler.NewAttrGeneric();
    hitsOnly->SetAttrType(uatMax);
    hitsOnly->SetVar(1, A_AmpdB);
    hitsOnly->SetAEDataType(aedtHit);
    TUserAttribute* external = handler.NewAttrGeneric();
    external->SetAttrType(uatExternalEval);
    external->SetExternalValid(false);
    TUserAttrMapper mapper;
    mapper.RegisterUserAttrs(handler);
    mapper.UpdateJumpMap();
    handler.Reset(&source);

    TDataSetGeneric* status = source.NewSet(gsid_PRI_Status);
    source.Set(status, A_AmpdB, 7);
    handler.EvaluateIntoSet(status, TUserAttrTypes::All());
    ASSERT_TRUE(status->UsrAttrResult());
    const TAttrResultArray& r = *status->UsrAttrResult();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].Valid);
    EXPECT_EQ(r[0].Value, 7);
    EXPECT_FALSE(r[1].Valid); // a status set and a hit attribute
    EXPECT_EQ(r[1].Value, 0);
    EXPECT_EQ(r[2].AttrID, external->UsrAttrID());
    EXPECT_FALSE(r[2].Valid);

    // A result array from an earlier, smaller mapping is updated within its bounds.
    TDataSetGeneric* hit = source.NewSet(gsid_PRI_Hit);
    source.Set(hit, A_AmpdB, 5);
    hit->SetUsrAttrResult(std::make_shared<TAttrResultArray>(1));
    handler.EvaluateIntoSet(hit, TUserAttrTypes::All());
    ASSERT_EQ(hit->UsrAttrResult()->size(), 1u);
    EXPECT_EQ((*hit->UsrAttrResult())[0].Value, 12);

    // An attribute without a number has no entry at all.
    TUserAttrHandler unnumbered;
    unnumbered.NewAttrGeneric()->SetAttrType(uatSum);
    mapper.RegisterUserAttrs(unnumbered);
    unnumbered.Item(0)->SetUsrAttrID(A_none);
    TDataSetGeneric* other = source.NewSet();
    unnumbered.EvaluateIntoSet(other, TUserAttrTypes::All());
    EXPECT_FALSE(other->UsrAttrResult());
}

// One handler in the chains of two data sources: its attributes are listed by both
// mappers. Whichever of the three goes first, nothing is left pointing at it, and
// the ones that stay are used after each step (AddressSanitizer sees any stale link).
TEST_F(UserAttrTest, HandlerInTwoMappersFreedInAnyOrder) {
    enum TWho { Handler, MapperA, MapperB };
    struct TRow {
        const char* Name;
        TWho Order[3];
    };
    const TRow rows[] = {
        {"handler, A, B", {Handler, MapperA, MapperB}},
        {"handler, B, A", {Handler, MapperB, MapperA}},
        {"A, handler, B", {MapperA, Handler, MapperB}},
        {"A, B, handler", {MapperA, MapperB, Handler}},
        {"B, handler, A", {MapperB, Handler, MapperA}},
        {"B, A, handler", {MapperB, MapperA, Handler}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        auto handler = std::make_unique<TUserAttrHandler>();
        TUserAttribute* mean = handler->NewAttrGeneric();
        mean->SetAttrType(uatMean);
        mean->SetVar(1, A_AmpdB);
        TUserAttribute* ratio = handler->NewAttrGeneric();
        ratio->SetAttrType(uatDevide);
        auto a = std::make_unique<TUserAttrMapper>();
        auto b = std::make_unique<TUserAttrMapper>();
        TUserAttrHandler other; // B numbers the shared attributes after one of its own
        other.NewAttrGeneric();
        b->RegisterUserAttrs(other);
        a->RegisterUserAttrs(*handler);
        a->UpdateJumpMap();
        b->RegisterUserAttrs(*handler);
        b->UpdateJumpMap();
        ratio->SetVar(1, mean->UsrAttrID()); // statistical through the mapper
        ASSERT_EQ(handler->Mapper(), b.get());

        auto use = [&] {
            for (TUserAttrMapper* m : {a.get(), b.get()}) {
                if (!m)
                    continue;
                m->UpdateJumpMap();
                for (int id = A_User01; id <= A_User63; ++id) {
                    if (const TUserAttribute* found = m->FindUserAttr(TAttributeID(id))) {
                        EXPECT_EQ(found->UsrAttrID(), id);
                    }
                }
                for (int i = 0; i < m->Count(); ++i)
                    (void)m->Item(i)->IsStatistical();
                (void)m->GetUsedBasicAttrsFromUserAttrs(TAttributes{A_User01, A_User02, A_User03});
            }
            if (handler) {
                TUserAttrMapper* now = handler->Mapper();
                EXPECT_TRUE(now == nullptr || now == a.get() || now == b.get());
                for (int i = 0; i < handler->Count(); ++i) {
                    TUserAttrMapper* held = handler->Item(i)->Mapper();
                    EXPECT_TRUE(held == nullptr || held == a.get() || held == b.get());
                    (void)handler->Item(i)->IsStatistical();
                }
            }
        };
        for (TWho who : row.Order) {
            if (who == Handler)
                handler.reset();
            else
                (who == MapperA ? a : b).reset();
            use();
        }
        other.Clear();
    }
}

TEST_F(UserAttrTest, ClearedMapperIsNoLongerReachedFromItsAttributes) {
    TUserAttrHandler handler;
    auto mapper = std::make_unique<TUserAttrMapper>();
    Registered(handler, *mapper, 2);
    TUserAttribute* ratio = handler.Item(1);
    ratio->SetAttrType(uatDevide);
    ratio->SetVar(1, handler.Item(0)->UsrAttrID());
    ASSERT_EQ(ratio->Mapper(), mapper.get());

    mapper->Clear();
    EXPECT_EQ(mapper->Count(), 0);
    EXPECT_EQ(ratio->Mapper(), nullptr);
    EXPECT_EQ(handler.Mapper(), nullptr);
    EXPECT_EQ(mapper->GetUserIdxMap()[A_User02], 1); // kept until UpdateJumpMap
    mapper.reset();
    EXPECT_FALSE(ratio->IsStatistical());
    handler.Clear(); // reaches no mapper
    handler.NewAttrGeneric();
    EXPECT_EQ(handler.Item(0)->Mapper(), nullptr);
}

TEST_F(UserAttrTest, ClearedMapperHoldsNoAttributeOfAFreedHandler) {
    TUserAttrMapper mapper;
    {
        TUserAttrHandler gone;
        Registered(gone, mapper, 1);
        mapper.Clear();
    } // freed after the mapper let go of it
    TUserAttrHandler next;
    next.NewAttrGeneric()->SetUsrAttrID(A_User02);
    mapper.RegisterUserAttrs(next);
    EXPECT_EQ(mapper.FindUserAttr(A_User01), nullptr); // before UpdateJumpMap
    EXPECT_EQ(mapper.FindUserAttr(A_User02), nullptr);
    mapper.UpdateJumpMap();
    EXPECT_EQ(mapper.FindUserAttr(A_User02), next.Item(0));
}

TEST_F(UserAttrTest, HandlerRegisteredTwiceIsForgottenWhole) {
    TUserAttrMapper mapper;
    {
        TUserAttrHandler twice;
        Registered(twice, mapper, 1);
        mapper.RegisterUserAttrs(twice);
        mapper.UpdateJumpMap();
        ASSERT_EQ(mapper.Count(), 2);
    }
    EXPECT_EQ(mapper.Count(), 0);
    mapper.UpdateJumpMap();
    for (int id = A_User01; id <= A_User63; ++id)
        EXPECT_EQ(mapper.FindUserAttr(TAttributeID(id)), nullptr) << id;
}

TEST_F(UserAttrTest, ListAccessorsCheckTheirIndex) {
    TUserAttrHandler handler;
    TUserAttrMapper mapper;
    Registered(handler, mapper, 2);
    EXPECT_EQ(mapper.Item(1), handler.Item(1));
    for (int bad : {-1, 2}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(handler.Item(bad), std::out_of_range);
        EXPECT_THROW(mapper.Item(bad), std::out_of_range);
    }
    try {
        (void)mapper.Item(5);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (5)");
    }
}

TEST_F(UserAttrTest, SetAttrTypeAmpCorrSetsItsVariables) {
    auto attr = TUserAttribute::Create(uatDevide);
    attr->SetVar(1, A_Energy);
    attr->SetArg(1, 4);
    attr->SetAttrType(uatAmpCorr);
    EXPECT_EQ(attr->GetVar(1), A_AmpdB);
    EXPECT_EQ(attr->GetVar(2), A_Dist1HC);
    EXPECT_EQ(attr->NumArgs(), 4);
    EXPECT_EQ(attr->GetArg(1), 4); // kept where it fits
}

TEST_F(UserAttrTest, DefaultTextsComeFromTheControl) {
    TValueSource source;
    auto attr = TUserAttribute::Create(uatMean);
    attr->SetVar(1, A_AmpdB);
    attr->SetDefaultText(); // no control: nothing
    EXPECT_EQ(attr->ShortName(), QStringLiteral("User"));
    attr->Reset(&source);
    attr->SetDefaultText();
    EXPECT_EQ(attr->ShortName(), QStringLiteral("ua4"));
    EXPECT_EQ(attr->LongName(), QStringLiteral("mean(A4)"));
    EXPECT_EQ(attr->Description(), QStringLiteral("Mean of A4 (Average)"));
}

TEST_F(UserAttrTest, BasicDataNamesMappedUserAttributes) {
    TValueSource source;
    TUserAttrHandler handler;
    handler.NewAttrGeneric()->SetShortName(QStringLiteral("uAmp"));
    TUserAttrMapper& mapper = source.BasicData()->UserAttrMapper();
    mapper.RegisterUserAttrs(handler);
    mapper.UpdateJumpMap();
    EXPECT_EQ(source.BasicData()->GetAttrStr(A_User01), QStringLiteral("uAmp"));
    EXPECT_EQ(source.BasicData()->GetAttrStr(A_User02), QStringLiteral("n/a"));
    EXPECT_EQ(source.BasicData()->GetAttrLongUnitStr(A_User02), QStringLiteral("n/a"));
    handler.Clear();
}

struct TLoadRow {
    const char* Name;
    TUserAttrType Kind;
    uint16_t Number;
    TAttributeID Group;
    float Factor;
    TAttributeID ExpectNumber;
    TAttributeID ExpectGroup;
    float ExpectFactor;
};

TEST_F(UserAttrTest, LoadingARecordChecksEveryField) {
    const TLoadRow rows[] = {
        {"number 100", uatMin, 100, A_Channel, 0, A_none, A_Channel, 0},
        {"number 255", uatMin, 255, A_Channel, 0, A_none, A_Channel, 0},
        {"user number", uatMin, 200, A_none, 0, TAttributeID(200), A_none, 0},
        {"scales cannot group", uatLinMXT, 192, A_Channel, 3, A_User01, A_none, 3},
        {"ratio factor 0 becomes 1", uatDevide, 192, A_none, 0, A_User01, A_none, 1},
        {"product factor 0 becomes 1", uatMulp, 192, A_none, 0, A_User01, A_none, 1},
    };
    for (const TLoadRow& row : rows) {
        SCOPED_TRACE(row.Name);
        auto attr = TUserAttribute::Create(row.Kind);
        attr->SetArg(1, row.Factor);
        QByteArray bytes = SaveBytes(*attr);
        ASSERT_EQ(bytes.size(), 512);
        PutU16(bytes, 18, row.Number);
        PutU16(bytes, 400, row.Group);
        auto loaded = TUserAttribute::Create(uatNone);
        ASSERT_TRUE(LoadBytes(bytes, *loaded));
        EXPECT_EQ(loaded->AttrType(), row.Kind);
        EXPECT_EQ(loaded->UsrAttrID(), row.ExpectNumber);
        EXPECT_EQ(loaded->GrpAttrID(), row.ExpectGroup);
        EXPECT_EQ(loaded->GetArg(1), row.ExpectFactor);
    }
}

TEST_F(UserAttrTest, CountsComeFromTheKindAndBadHeadersAreRejected) {
    auto attr = TUserAttribute::Create(uatPower);
    attr->SetVar(1, A_Energy);
    attr->SetArg(2, 1.5f);
    attr->SetShortName(QStringLiteral("pow"));
    QByteArray bytes = SaveBytes(*attr);
    PutU16(bytes, 204, 5);
    PutU16(bytes, 206, 7);
    PutU16(bytes, 16, 99); // beyond uatLogN? set below
    PutU16(bytes, 16, uatPower);
    auto loaded = TUserAttribute::Create(uatNone);
    ASSERT_TRUE(LoadBytes(bytes, *loaded));
    EXPECT_EQ(loaded->NumVars(), 1);
    EXPECT_EQ(loaded->NumArgs(), 2);
    EXPECT_EQ(loaded->GetVar(1), A_Energy);
    EXPECT_EQ(loaded->GetArg(2), 1.5f);
    EXPECT_EQ(loaded->ShortName(), QStringLiteral("pow"));

    QByteArray unknownKind = bytes;
    PutU16(unknownKind, 16, 99);
    ASSERT_TRUE(LoadBytes(unknownKind, *loaded));
    EXPECT_EQ(loaded->AttrType(), uatNone);

    QByteArray badVersion = bytes;
    PutU16(badVersion, 8, 257);
    loaded->SetShortName(QStringLiteral("keep"));
    EXPECT_FALSE(LoadBytes(badVersion, *loaded));
    EXPECT_EQ(loaded->ShortName(), QStringLiteral("keep"));
    EXPECT_FALSE(LoadBytes(bytes.left(100), *loaded));
}

TEST_F(UserAttrTest, StateRangeComesBackAsAPlainAttribute) {
    const float limits[] = {0, 10, 10, 20};
    auto state = TUserAttribute::Create<TUAttrState>(A_AmpdB, limits, 2);
    auto loaded = TUserAttribute::Create(uatMean);
    ASSERT_TRUE(LoadBytes(SaveBytes(*state), *loaded));
    EXPECT_EQ(loaded->AttrType(), uatNone);
    EXPECT_EQ(loaded->NumVars(), 0);
    EXPECT_EQ(loaded->NumArgs(), 0);
    EXPECT_FALSE(loaded->IsStateRange());
}

TEST_F(UserAttrTest, ManyStagesAreNotWrittenPastTheRecord) {
    std::vector<float> limits(40 * 2, 1.0f);
    auto state = TUserAttribute::Create<TUAttrState>(A_AmpdB, limits, 40);
    EXPECT_EQ(SaveBytes(*state).size(), 512);
}

TEST_F(UserAttrTest, HandlerBlockRoundTrip) {
    TUserAttrHandler handler;
    handler.NewAttrGeneric()->SetAttrType(uatMean);
    TUserAttribute* second = handler.NewAttrGeneric();
    second->SetAttrType(uatLinMXT);
    second->SetArg(1, 2.5f);
    second->SetUsrAttrID(A_User07);
    {
        TFile f(Path());
        ASSERT_TRUE(f.OpenCreate());
        ASSERT_TRUE(handler.Save(f));
        EXPECT_EQ(f.Size(), 1152);
    }
    TUserAttrHandler loaded;
    {
        TFile f(Path());
        ASSERT_TRUE(f.OpenRead(fsRead));
        ASSERT_TRUE(loaded.Load(f));
    }
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Item(0)->AttrType(), uatMean);
    EXPECT_EQ(loaded.Item(0)->UsrAttrID(), A_none);
    EXPECT_EQ(loaded.Item(1)->UsrAttrID(), A_User07);
    EXPECT_EQ(loaded.Item(1)->GetArg(1), 2.5f);
    EXPECT_EQ(loaded.Item(1)->Handler(), &loaded);

    TUserAttrHandler copy;
    copy.Assign(handler);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Item(1)->GetArg(1), 2.5f);
}

TEST_F(UserAttrTest, AssignCopiesAStateRangeAsOne) {
    TUserAttrHandler handler;
    const float limits[] = {0, 5};
    handler.NewStateRangeAttr(A_AmpdB, 1, limits);
    TUserAttrHandler copy;
    copy.Assign(handler);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_TRUE(copy.Item(0)->IsStateRange());
    EXPECT_EQ(copy.Item(0)->GetArg(2), 5);
}

} // namespace
} // namespace korvex
