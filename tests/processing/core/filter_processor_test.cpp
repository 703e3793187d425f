#include "processing/core/filter_processor.h"

#include "lib/model/fields/msg_list.h"
#include "lib/text/blocks/huge_comment.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/rtl/binary.h"
#include "report/library/files/library_file.h"
#include "tests/processing/processing_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace korvex {
namespace {

using test::SaveToBytes;
using test::TCountingLeaf;
using test::TTestSource;

bool LoadFromBytes(const QByteArray& ABytes, const std::function<bool(TFile&)>& ALoad) {
    TFile f(test::FreshDir() + QStringLiteral("/load.bin"));
    return test::WriteAndOpen(f, ABytes) && ALoad(f);
}

class FilterProcessor : public ::testing::Test {
protected:
    void SetUp() override {
        Source = TDataControl::New<TTestSource>();
        Processor = TDataControl::New<TFilterProcessor>();
        Processor->SetDataServer(Source);
        Leaf = TDataControl::New<TCountingLeaf>(skmHit | skmEvent | skmParametric | skmStatus);
        Leaf->SetDataServer(Processor);
    }
    void TearDown() override { TDataControl::Free(Source); }
    // Hits of the given amplitudes (their times), each followed by a status and a
    // parametric set.
    void Script(std::initializer_list<int> AAmplitudes) {
        for (int amp : AAmplitudes) {
            Source->Script.push_back({gsid_PRI_Hit, 1, amp});
            Source->Script.push_back({gsid_PRI_Status, 1, amp});
            Source->Script.push_back({gsid_PRI_Pax, 1, amp});
        }
    }

    dialogs::TScriptedResponder Boxes;
    dialogs::TScopedMessageService Scope{Boxes};
    TTestSource* Source = nullptr;
    TFilterProcessor* Processor = nullptr; // owned by the source
    TCountingLeaf* Leaf = nullptr;         // owned by the processor
};

TEST_F(FilterProcessor, StartsAsAnEmptyBypassableFilter) {
    EXPECT_TRUE(Processor->CanByPass());
    EXPECT_FALSE(Processor->ByPass());
    EXPECT_EQ(Processor->ControlType(), dctFilter);
    EXPECT_EQ(Processor->Filter().Count(), 0);
    EXPECT_EQ(Processor->Caption(), QStringLiteral("Filter Processor"));
    EXPECT_FALSE(Processor->CanDelete()); // it has a client
    EXPECT_TRUE(MakeControl<TFilterProcessor>()->CanDelete());
}

TEST_F(FilterProcessor, BypassPassesEveryHitAndWarns) {
    Processor->Filter().AddFilterPass()->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 60);
    Processor->SetByPass(true);
    Processor->SetCustomID(1);
    Source->BuildControlList();
    ASSERT_TRUE(Source->Reset());
    Script({50, 70, 20});
    EXPECT_EQ(Source->DoNext(1000), prEndOfData);
    EXPECT_EQ(Leaf->Hits, 3);
    EXPECT_EQ(Processor->TreeIDCaption(idvSelfOnly, false), QStringLiteral("[Fl1]"));
    EXPECT_EQ(Processor->TreeIDCaption(idvFull, false), QStringLiteral("Fl1"));
    TMsgList warnings;
    Processor->GetWarnings(warnings);
    ASSERT_EQ(warnings.Count(), 1);
    EXPECT_EQ(warnings.Item(0)->Msg, QStringLiteral("Filter Fl1: Filter Bypass enabled."));
    EXPECT_EQ(warnings.Item(0)->Obj, Processor);
    EXPECT_EQ(warnings.Item(0)->MType, msWarning);

    // Disabled: no warning, and the brackets go with the activated chain.
    Processor->SetEnabled(false);
    warnings.Clear();
    Processor->GetWarnings(warnings);
    EXPECT_EQ(warnings.Count(), 0);
    EXPECT_EQ(Processor->TreeIDCaption(idvSelfOnly, false), QStringLiteral("(Fl1)"));
}

TEST_F(FilterProcessor, HandlersAskTheFilterForHitsAndEvents) {
    Processor->Filter().AddFilterPass()->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 60);
    ASSERT_TRUE(Source->Reset());
    test::TTestHit loud, quiet;
    Source->Info().Values[{&loud, int(A_AmpdB)}] = 65;
    Source->Info().Values[{&quiet, int(A_AmpdB)}] = 50;
    Processor->OnHitData(&loud);
    Processor->OnHitData(&quiet);
    Processor->OnEventData(&loud);
    Processor->OnEventData(&quiet);
    EXPECT_EQ(Leaf->Hits, 1);
    EXPECT_EQ(Leaf->Events, 1);
}

TEST_F(FilterProcessor, ListingCriticalConditions) {
    TFilter& f = Processor->Filter();
    f.AddFilterPass()->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 60);
    EXPECT_FALSE(Processor->HasListingCriticalConditions());
    for (TAttributeID a : {A_CalHit, A_CalReceiver, A_GradeHist, A_GradeSev, A_GradeValue,
                           A_GradeCount, A_ClsID, A_ClsMembers, A_GradeMaxHist}) {
        f.AddFilterPass()->AddCondition()->Setup(a, frEqual, 1);
        EXPECT_TRUE(Processor->HasListingCriticalConditions()) << int(a);
        f.DeleteFilterPassByIndex(2);
    }
}

TEST_F(FilterProcessor, DuplicateCopiesSettings) {
    Processor->Filter().AddFilterPass()->AddCondition()->Setup(A_Channel, frEqual, 3);
    Processor->SetByPass(true);
    Processor->SetAllowEditProp(true);
    Processor->Comment().SetCaption(QStringLiteral("Mine"));
    TOwnedControl<TDataControl> copy(Processor->Duplicate());
    auto* fp = dynamic_cast<TFilterProcessor*>(copy.get());
    ASSERT_NE(fp, nullptr);
    EXPECT_TRUE(fp->Filter().Equalto(&Processor->Filter()));
    EXPECT_TRUE(fp->ByPass());
    EXPECT_TRUE(fp->AllowEditProp());
    EXPECT_EQ(fp->Caption(), QStringLiteral("Mine"));
}

// A 32-bit value as little-endian hex.
QByteArray HexLE32(int32_t AValue) {
    uint8_t b[4];
    rtl::PutI32(b, AValue);
    return QByteArray(reinterpret_cast<const char*>(b), 4).toHex();
}

TEST_F(FilterProcessor, EmptyFilterSavesTheGoldenBlock) {
    Processor->SetID(7);
    Source->SetID(3);
    const QByteArray comment = SaveToBytes([&](TFile& f) { return Processor->Comment().Save(f); });
    const QByteArray filter = SaveToBytes([&](TFile& f) { return Processor->Filter().Save(f); });
    ASSERT_EQ(filter.size(), 512 + Processor->Filter().Comment().TotalSize());
    const int32_t total = 256 + int32_t(comment.size()) + int32_t(filter.size());
    EXPECT_EQ(Processor->TotalSize(), total);

    const QByteArray bytes = SaveToBytes([&](TFile& f) { return Processor->Save(f); });
    ASSERT_EQ(bytes.size(), total);
    // Tag, version 256, header size 256, total size, ID 7, ServerID 3, ByPass 0.
    EXPECT_EQ(bytes.left(256).toHex(), QByteArray("54447446696c74657200000000000000"
                                                  "0001"
                                                  "0001") +
                                           HexLE32(total) +
                                           QByteArray("07000000"
                                                      "03000000"
                                                      "00") +
                                           QByteArray(2 * 223, '0'));
    EXPECT_EQ(bytes.mid(256, comment.size()), comment);
    EXPECT_EQ(bytes.mid(256 + comment.size()), filter);
    EXPECT_EQ(Boxes.Count(), 0);

    auto loaded = MakeControl<TFilterProcessor>();
    ASSERT_TRUE(LoadFromBytes(bytes, [&](TFile& f) { return loaded->Load(f); }));
    EXPECT_EQ(loaded->ID(), 7);
    EXPECT_EQ(loaded->ServerID(), 3);
    EXPECT_EQ(loaded->Filter().Count(), 0);
    EXPECT_EQ(loaded->Caption(), QStringLiteral("Filter Processor"));
}

// Patches of the header of a processor block or a list block holding one processor.
struct THeaderRow {
    const char* Name;
    bool List;       // patch the list block, else the processor block
    const char* Tag; // nullptr: keep
    int Version;     // -1: keep
    int HeaderSize;  // -1: keep
    bool Loads;
};

const THeaderRow kHeaderRows[] = {
    {"ProcessorAsSaved", false, nullptr, -1, -1, true},
    {"ProcessorWithTheListTag", false, "TDtFilterList", -1, -1, false},
    {"ProcessorOfVersion255", false, nullptr, 255, -1, false},
    {"ProcessorWithHeaderSize128", false, nullptr, -1, 128, false},
    {"ListAsSaved", true, nullptr, -1, -1, true},
    {"ListOfVersion255", true, nullptr, 255, -1, true},
    {"ListOfVersion257", true, nullptr, 257, -1, false},
    {"ListWithHeaderSize128", true, nullptr, -1, 128, false},
    {"ListWithTheProcessorTag", true, "TDtFilter", -1, -1, false},
};

class FilterProcessorHeader : public FilterProcessor,
                              public ::testing::WithParamInterface<THeaderRow> {};

TEST_P(FilterProcessorHeader, IsCheckedOnLoad) {
    const THeaderRow& row = GetParam();
    Processor->Filter().AddFilterPass()->AddCondition()->Setup(A_AmpdB, frGreater, 45);
    TFilterProcessorList list;
    list.Add(Processor);
    QByteArray bytes = row.List ? SaveToBytes([&](TFile& f) { return list.Save(f); })
                                : SaveToBytes([&](TFile& f) { return Processor->Save(f); });
    ASSERT_EQ(bytes.size(), row.List ? list.TotalSize() : Processor->TotalSize());
    auto* raw = reinterpret_cast<uint8_t*>(bytes.data());
    if (row.Tag) {
        std::fill(raw, raw + 16, 0);
        std::copy(row.Tag, row.Tag + std::strlen(row.Tag), raw);
    }
    if (row.Version >= 0)
        rtl::PutU16(raw + 16, uint16_t(row.Version));
    if (row.HeaderSize >= 0)
        rtl::PutU16(raw + 18, uint16_t(row.HeaderSize));
    if (row.List) {
        TFilterProcessorList loaded;
        EXPECT_EQ(LoadFromBytes(bytes, [&](TFile& f) { return loaded.Load(f); }), row.Loads);
        ASSERT_EQ(loaded.Count(), row.Loads ? 1 : 0);
        if (row.Loads) {
            EXPECT_TRUE(loaded.GetFilterProcessor(0)->Filter().Equalto(&Processor->Filter()));
        }
    } else {
        auto loaded = MakeControl<TFilterProcessor>();
        EXPECT_EQ(LoadFromBytes(bytes, [&](TFile& f) { return loaded->Load(f); }), row.Loads);
        EXPECT_EQ(loaded->Filter().Equalto(&Processor->Filter()), row.Loads);
    }
    EXPECT_EQ(Boxes.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, FilterProcessorHeader, ::testing::ValuesIn(kHeaderRows),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FilterProcessor, ListKeepsTheProcessorsReadBeforeABrokenOne) {
    auto* second = TDataControl::New<TFilterProcessor>();
    second->SetDataServer(Source);
    second->SetByPass(true);
    second->Filter().AddFilterPass()->AddCondition()->Setup(A_Channel, frEqual, 2);
    TFilterProcessorList list;
    list.Add(Processor);
    list.Add(second);
    EXPECT_EQ(list.TotalSize(), 256 + Processor->TotalSize() + second->TotalSize());
    QByteArray bytes = SaveToBytes([&](TFile& f) { return list.Save(f); });
    ASSERT_EQ(bytes.size(), list.TotalSize());

    TFilterProcessorList loaded;
    ASSERT_TRUE(LoadFromBytes(bytes, [&](TFile& f) { return loaded.Load(f); }));
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_TRUE(loaded.GetFilterProcessor(1)->ByPass());
    EXPECT_TRUE(loaded.GetFilterProcessor(1)->Filter().Equalto(&second->Filter()));
    // A server takes the first one: the list does not free it.
    loaded.GetFilterProcessor(0)->SetDataServer(Source);

    bytes.truncate(bytes.size() - 10);
    ASSERT_FALSE(LoadFromBytes(bytes, [&](TFile& f) { return loaded.Load(f); }));
    EXPECT_EQ(loaded.Count(), 1);
}

TEST_F(FilterProcessor, LibraryEntryLoadsBackEqual) {
    Processor->Filter().AddFilterPass()->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 60);
    Processor->SetByPass(true);
    Processor->Comment().SetCaption(QStringLiteral("Loud hits"));
    const QString path = test::FreshDir() + QStringLiteral("/entry.kfl");
    TLibraryFile entry(rKFL, path);
    ASSERT_TRUE(entry.Save(
        QStringLiteral("Loud"), QStringLiteral("me"), [&](TFile& f) { return Processor->Save(f); },
        Processor->TotalSize()));

    auto target = MakeControl<TFilterProcessor>();
    target->SetID(12);
    EXPECT_EQ(LoadFilterLibraryEntry(path, *target), QString());
    EXPECT_TRUE(target->Filter().Equalto(&Processor->Filter()));
    EXPECT_TRUE(target->ByPass());
    EXPECT_EQ(target->Caption(), QStringLiteral("Loud hits"));
    EXPECT_EQ(target->ID(), 12);
}

TEST_F(FilterProcessor, BrokenLibraryEntriesAreRefusedWithAReason) {
    const QString dir = test::FreshDir();
    auto target = MakeControl<TFilterProcessor>();
    target->Filter().AddFilterPass()->AddCondition()->Setup(A_Channel, frEqual, 4);
    auto check = [&](const QString& APath, const QString& AReason) {
        EXPECT_EQ(LoadFilterLibraryEntry(APath, *target), AReason.arg(APath));
        ASSERT_EQ(target->Filter().Count(), 1); // unchanged
        EXPECT_EQ(target->Filter().GetCondition(1, 1)->Attribute(), A_Channel);
    };
    check(dir + QStringLiteral("/missing.kfl"),
          QStringLiteral("The filter entry \"%1\" does not exist."));

    const QString listing = dir + QStringLiteral("/listing.kls");
    TLibraryFile other(rKLS, listing);
    ASSERT_TRUE(other.Save(
        QStringLiteral("L"), QString(), [&](TFile& f) { return Processor->Save(f); },
        Processor->TotalSize()));
    check(listing,
          QStringLiteral("The file \"%1\" is not a filter entry of the settings library."));

    const QString cut = dir + QStringLiteral("/cut.kfl");
    TLibraryFile entry(rKFL, cut);
    ASSERT_TRUE(entry.Save(
        QStringLiteral("Cut"), QString(),
        [&](TFile& f) { return f.WriteBytes(std::vector<uint8_t>(300, 0)); }, 300));
    check(cut, QStringLiteral("The filter settings in \"%1\" could not be read."));
}

} // namespace
} // namespace korvex
