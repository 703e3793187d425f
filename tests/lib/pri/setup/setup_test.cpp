#include "lib/pri/setup/par_master.h"

#include "lib/files/file.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/model/acquisition/par_admin_list.h"
#include "lib/text/blocks/huge_comment.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/rtl/binary.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/prirecords/kac_fixture.h"
#include "tests/support/prirecords/record_files.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include <unistd.h>

namespace korvex {
namespace {

using test::TKacFixture;

QString KacPath(const char* name) {
    return QDir(test::FreshDir()).filePath(QString::fromLatin1(name));
}

bool FieldIs(const std::vector<uint8_t>& b, size_t at, const char* text, size_t width) {
    std::vector<uint8_t> expected(width, 0);
    std::memcpy(expected.data(), text, std::strlen(text));
    return std::equal(expected.begin(), expected.end(), b.begin() + long(at));
}

TKacFixture ThreeSets() {
    TKacFixture f;
    f.FirstAESets = {1, 800, 1200};
    f.StartSet = 20;
    f.TermSet = 900;
    f.WrittenBy = wbPastra;
    return f;
}

TEST(ParMaster, SaveToFileWritesTheFixedBlocks) {
    const QString path = KacPath("fixed.kac");
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService scope(boxes);
    TParMaster master(stKrym4);
    test::BuildKacSetup(ThreeSets(), master);
    ASSERT_TRUE(master.SaveToFile(path, wbPastra));
    EXPECT_EQ(boxes.Count(), 0); // the size check found the expected size

    const std::vector<uint8_t> b = test::ReadRecordFile(path);
    ASSERT_EQ(int64_t(b.size()), int64_t(master.TotalSize()) + 256);
    const uint8_t* p = b.data();
    // File header.
    EXPECT_TRUE(FieldIs(b, 0, "Korvex Acquisition Setup\r\n\x1a", 32));
    EXPECT_EQ(rtl::GetU16(p + 32), 256);
    EXPECT_EQ(rtl::GetU16(p + 34), 256);
    EXPECT_EQ(rtl::GetI32(p + 36), int32_t(b.size()));
    EXPECT_EQ(rtl::GetI32(p + 40), 0x5EED);
    EXPECT_TRUE(std::all_of(p + 44, p + 256, [](uint8_t x) { return x == 0; }));
    // Setup header.
    EXPECT_TRUE(FieldIs(b, 256, "IDParMaster", 16));
    EXPECT_EQ(rtl::GetU16(p + 272), 256);
    EXPECT_EQ(rtl::GetU16(p + 274), 256);
    EXPECT_EQ(rtl::GetI32(p + 276), int32_t(b.size()) - 256);
    EXPECT_EQ(p[280], wbPastra);
    EXPECT_EQ(p[281], ffkacKrym4);
    EXPECT_EQ(p[282], stKrym4);
    // The comment block, then "TParBase" and "CritMarkerList".
    EXPECT_TRUE(FieldIs(b, 512, "THugeComment", 16));
    const size_t parBase = 512 + size_t(master.Comment().TotalSize());
    EXPECT_TRUE(FieldIs(b, parBase, "TParBase", 16));
    const uint16_t parBaseWords[] = {256, 128, 128, 0, 0, 256, 64, 128};
    for (size_t k = 0; k < 8; ++k)
        EXPECT_EQ(rtl::GetU16(p + parBase + 16 + 2 * k), parBaseWords[k]) << "TParBase word " << k;
    const size_t markers = parBase + 128;
    EXPECT_TRUE(FieldIs(b, markers, "CritMarkerList", 16));
    EXPECT_EQ(rtl::GetU16(p + markers + 16), 256);
    EXPECT_EQ(rtl::GetU16(p + markers + 18), 256);
    EXPECT_EQ(rtl::GetI32(p + markers + 20), 256);
    EXPECT_EQ(rtl::GetU16(p + markers + 24), 128);
    EXPECT_EQ(rtl::GetU16(p + markers + 26), 0);
    EXPECT_EQ(rtl::GetI32(p + markers + 28), 0);
    EXPECT_EQ(rtl::GetI32(p + markers + 32), 20);
    EXPECT_EQ(rtl::GetI32(p + markers + 36), 900);
    EXPECT_TRUE(std::all_of(p + markers + 40, p + markers + 256, [](uint8_t x) { return x == 0; }));
    EXPECT_TRUE(FieldIs(b, markers + 256, "ParAdminList", 16));
}

// A file whose every write leaves out its last byte while it reports all of them
// written: the saves' size checks see a block of another size than announced.
class TLossyStream : public THandleStream {
public:
    explicit TLossyStream(int AHandle) : THandleStream(AHandle, true) {}
    int64_t Write(const void* Buffer, int64_t Count) override {
        THandleStream::Write(Buffer, Count > 1 ? Count - 1 : Count);
        return Count;
    }
};

class TLossyFile : public TFile {
public:
    using TFile::TFile;
    void LoseBytes() { FStream = std::make_unique<TLossyStream>(::dup(FStream->Handle())); }
};

// A setup to save, with every message box recorded.
class ParMasterSave : public ::testing::Test {
protected:
    ParMasterSave() {
        boxes.SetDefaultAnswer(dialogs::mrOk);
        test::BuildKacSetup(ThreeSets(), master);
    }
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService scope{boxes};
    TParMaster master{stKrym4};
};

// Library saves may run on any thread: a size mismatch is a failed result, and
// no box is shown from them (a box off the window thread would be a fault).
TEST_F(ParMasterSave, LibrarySaveOfAnotherSizeFailsWithoutABox) {
    struct TRow {
        const char* Name;
        std::function<bool(TFile&)> Save;
    };
    const TRow rows[] = {
        {"TParAdmin", [&](TFile& f) { return master.Items(1)->Save(f); }},
        {"TParAdminList", [&](TFile& f) { return master.ParAdminList().Save(f); }},
        {"TParMaster", [&](TFile& f) { return master.Save(f, wbAcq); }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TLossyFile file(KacPath("lossy.kac"));
        ASSERT_TRUE(file.OpenCreate());
        ASSERT_TRUE(row.Save(file)) << "a save of the right size";
        ASSERT_TRUE(file.Seek(0, soBeginning));
        file.LoseBytes();
        bool saved = true;
        std::thread worker([&] { saved = row.Save(file); });
        worker.join();
        EXPECT_FALSE(saved);
        EXPECT_FALSE(row.Save(file)) << "on the window thread too";
        EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().Text.toStdString() : "");
    }
}

// A write that fails (a full disk) fails the file save; the size box is only for
// a file whose writes all went through.
TEST_F(ParMasterSave, SaveToFileOnAFullDiskFailsWithoutTheSizeBox) {
    const QString path = KacPath("full.kac");
    {
        test::TFileSizeLimit full(1000);
        ASSERT_TRUE(full.Active());
        EXPECT_FALSE(master.SaveToFile(path, wbAcq));
    }
    EXPECT_EQ(boxes.Count(), 0);
}

TEST(ParMaster, RoundTrip) {
    const QString path = KacPath("round.kac");
    ASSERT_TRUE(test::WriteKacFixture(path, ThreeSets()));
    TParMaster master(stUnknown);
    ASSERT_TRUE(master.LoadFromFile(path));
    EXPECT_EQ(master.FileName(), path);
    EXPECT_EQ(master.Count(), 3);
    EXPECT_EQ(master.FileTag(), 0x5EED);
    EXPECT_EQ(master.WrittenBy(), wbPastra);
    EXPECT_EQ(master.SystemType(), stKrym4);
    EXPECT_EQ(master.FileFormat(), ffkacKrym4);
    EXPECT_EQ(master.Comment().Caption(), QStringLiteral("Recording"));
    EXPECT_EQ(master.MarkerList().StartSet(), 20);
    EXPECT_EQ(master.MarkerList().TermSet(), 900);
    EXPECT_EQ(master.Count(), 3);
    EXPECT_EQ(master.Items(2)->FirstAESet(), 800);
    EXPECT_EQ(master.LastAdmin()->AECount(), 2);
    EXPECT_EQ(master.LastAdmin()->SystemType(), stKrym4);
    EXPECT_EQ(WrittenByName(master.WrittenBy()), QStringLiteral("Pastra"));
    EXPECT_EQ(WrittenByName(wbAcq), QStringLiteral("Lumar32"));
    EXPECT_EQ(WrittenByName(5), QString());
}

TEST(ParMaster, HeaderValidation) {
    struct TRow {
        const char* Name;
        std::function<void(std::vector<uint8_t>&)> Change;
        bool Loads;
        int32_t FileTag;
    };
    const TRow rows[] = {
        {"as saved", [](std::vector<uint8_t>&) {}, true, 0x5EED},
        {"word at 34 is 255", [](std::vector<uint8_t>& b) { rtl::PutU16(&b[34], 255); }, false, 0},
        {"word at 32 is 255", [](std::vector<uint8_t>& b) { rtl::PutU16(&b[32], 255); }, false, 0},
        {"other identification text", [](std::vector<uint8_t>& b) { b[7] = 'a'; }, false, 0},
        // The text is compared within its 32-byte field, so a text that runs on
        // past its end is no match.
        {"text not ended in its field",
         [](std::vector<uint8_t>& b) { std::fill(b.begin() + 27, b.begin() + 32, uint8_t('X')); },
         false, 0},
        {"setup identifier", [](std::vector<uint8_t>& b) { b[256] = 'X'; }, false, 0x5EED},
        {"setup version", [](std::vector<uint8_t>& b) { rtl::PutU16(&b[272], 257); }, false,
         0x5EED},
        // The writer, the file format and the system type index no table.
        {"writer of a later program", [](std::vector<uint8_t>& b) { b[280] = 5; }, true, 0x5EED},
        {"file format of a later program", [](std::vector<uint8_t>& b) { b[281] = 4; }, true,
         0x5EED},
        {"system type of a later program", [](std::vector<uint8_t>& b) { b[282] = 5; }, true,
         0x5EED},
        {"cut inside the parameter sets", [](std::vector<uint8_t>& b) { b.resize(b.size() - 100); },
         false, 0x5EED},
    };
    const QString good = KacPath("good.kac");
    ASSERT_TRUE(test::WriteKacFixture(good, ThreeSets()));
    const std::vector<uint8_t> saved = test::ReadRecordFile(good);
    const QString path = KacPath("changed.kac");
    for (const TRow& row : rows) {
        std::vector<uint8_t> bytes = saved;
        row.Change(bytes);
        ASSERT_TRUE(test::WriteRecordFile(path, bytes));
        TParMaster master(stUnknown);
        EXPECT_EQ(master.LoadFromFile(path), row.Loads) << row.Name;
        EXPECT_EQ(master.FileTag(), row.FileTag) << row.Name;
    }
}

TEST(ParMaster, HeaderBytesOfALaterWriterAreKeptAsStored) {
    const QString path = KacPath("later.kac");
    ASSERT_TRUE(test::WriteKacFixture(path, ThreeSets()));
    std::vector<uint8_t> bytes = test::ReadRecordFile(path);
    bytes[280] = 9;
    bytes[281] = 7;
    bytes[282] = 9;
    ASSERT_TRUE(test::WriteRecordFile(path, bytes));
    TParMaster master(stKrym5);
    ASSERT_TRUE(master.LoadFromFile(path));
    EXPECT_EQ(int(master.WrittenBy()), 9);
    EXPECT_EQ(WrittenByName(master.WrittenBy()), QString());
    EXPECT_EQ(int(master.FileFormat()), 7);
    EXPECT_EQ(master.SystemType(), stKrym5) << "an unknown system type leaves the one in force";
    EXPECT_EQ(master.StoredSystemType(), 9);
    EXPECT_EQ(AESystemTypeName(master.StoredSystemType()), QStringLiteral("Unknown"));
    EXPECT_EQ(master.Count(), 3);

    const QString again = KacPath("again.kac");
    ASSERT_TRUE(master.SaveToFile(again, wbKACEditor));
    const std::vector<uint8_t> saved = test::ReadRecordFile(again);
    EXPECT_EQ(saved[280], wbKACEditor);
    EXPECT_EQ(saved[281], 7);
    EXPECT_EQ(saved[282], 9);
    master.SetSystemType(stKrym6);
    EXPECT_EQ(master.StoredSystemType(), stKrym6);
}

// The change mark, the audio status and the preamplifier type of an "AEChan"
// record index no table: a setup holding a later writer's value loads. A byte
// that does index a table still refuses the setup.
TEST(ParMaster, ChannelBytesThatIndexNoTableDoNotRefuseTheSetup) {
    const QString good = KacPath("channels.kac");
    ASSERT_TRUE(test::WriteKacFixture(good, ThreeSets()));
    const std::vector<uint8_t> saved = test::ReadRecordFile(good);
    const char text[8] = "AEChan";
    const auto at = std::search(saved.begin(), saved.end(), text, text + 8);
    ASSERT_NE(at, saved.end());
    const size_t record = size_t(at - saved.begin());
    struct TRow {
        const char* Name;
        size_t Offset;
        uint8_t Value;
        bool Loads;
    };
    const TRow rows[] = {
        {"change mark 9", 26, 9, true},
        {"audio status 7", 25, 7, true},
        {"preamplifier type 9", 56, 9, true},
        {"board code beyond the newer board", 24, 3, false},
        {"pulsing mode beyond AST", 57, 3, false},
        {"feedback gain beyond x4", 177, 3, false},
        {"TR data select beyond ADC", 178, 4, false},
    };
    const QString path = KacPath("channels-changed.kac");
    for (const TRow& row : rows) {
        std::vector<uint8_t> bytes = saved;
        bytes[record + row.Offset] = row.Value;
        ASSERT_TRUE(test::WriteRecordFile(path, bytes));
        TParMaster master(stUnknown);
        EXPECT_EQ(master.LoadFromFile(path), row.Loads) << row.Name;
        if (row.Loads) {
            ASSERT_EQ(master.Count(), 3) << row.Name;
            EXPECT_EQ(master.Items(1)->AECount(), 2) << row.Name;
        }
    }
    std::vector<uint8_t> bytes = saved;
    bytes[record + 26] = 9;
    ASSERT_TRUE(test::WriteRecordFile(path, bytes));
    TParMaster master(stUnknown);
    ASSERT_TRUE(master.LoadFromFile(path));
    EXPECT_EQ(master.Items(1)->GetAEChannel(1)->ChanChangeString(),
              QStringLiteral("Unknown change."));
}

TEST(ParMaster, BlocksAfterTheCommentAreChecked) {
    TParMaster probe(stKrym4);
    test::BuildKacSetup(ThreeSets(), probe);
    const size_t parBase = 512 + size_t(probe.Comment().TotalSize());
    const size_t markers = parBase + 128;
    struct TRow {
        const char* Name;
        size_t Offset;
        uint16_t Word;
    };
    const TRow rows[] = {
        {"TParBase version", parBase + 16, 257},
        {"TParBase size", parBase + 18, 127},
        {"TParBase word at 26", parBase + 26, 255},
        {"CritMarkerList version", markers + 16, 255},
        {"CritMarkerList total size below its block", markers + 20, 16},
    };
    const QString good = KacPath("blocks.kac");
    ASSERT_TRUE(test::WriteKacFixture(good, ThreeSets()));
    const std::vector<uint8_t> saved = test::ReadRecordFile(good);
    const QString path = KacPath("blocks-changed.kac");
    for (const TRow& row : rows) {
        std::vector<uint8_t> bytes = saved;
        rtl::PutU16(&bytes[row.Offset], row.Word);
        ASSERT_TRUE(test::WriteRecordFile(path, bytes));
        TParMaster master(stUnknown);
        EXPECT_FALSE(master.LoadFromFile(path)) << row.Name;
        EXPECT_EQ(master.Comment().Caption(), QStringLiteral("Recording")) << row.Name; // kept
    }
}

TEST(ParMaster, StoredSystemTypeZeroKeepsTheOwnOne) {
    const QString path = KacPath("unknown.kac");
    TKacFixture f = ThreeSets();
    f.SystemType = stUnknown;
    ASSERT_TRUE(test::WriteKacFixture(path, f));
    TParMaster master(stTov3);
    ASSERT_TRUE(master.LoadFromFile(path));
    EXPECT_EQ(master.SystemType(), stTov3);
    EXPECT_EQ(master.FileFormat(), ffkacDefault); // as stored
    EXPECT_EQ(master.LastAdmin()->SystemType(), stTov3);
}

TEST(ParMaster, SystemTypeGivesTheFileFormat) {
    const std::pair<TAESystemType, TKACFileFormat> rows[] = {
        {stUnknown, ffkacDefault}, {stTov3, ffkacTov3},   {stKrym4, ffkacKrym4},
        {stKrym5, ffkacKrym5},     {stKrym6, ffkacKrym5},
    };
    for (const auto& [type, format] : rows) {
        TParMaster master(stUnknown);
        master.AddParAdmin();
        master.SetSystemType(type);
        EXPECT_EQ(master.FileFormat(), format) << int(type);
        EXPECT_EQ(master.FirstAdmin()->SystemType(), type);
        EXPECT_EQ(master.AcqAdmin().SystemType(), type);
    }
}

TEST(ParMaster, ParameterSetOperations) {
    TParMaster master(stKrym4);
    EXPECT_FALSE(master.AssignAcqAdmin());
    EXPECT_EQ(master.FindAdminForDataSet(5, false), nullptr);
    master.AcqAdmin().NewAEChannel(7);
    master.CreateFirstAdmin();
    ASSERT_EQ(master.Count(), 1);
    EXPECT_NE(master.FileTag(), 0);
    EXPECT_EQ(master.FirstAdmin()->AECount(), 1);
    master.FirstAdmin()->SetFirstSet(1, 0);

    TParAdmin* second = master.AddParAdmin(); // a copy of the last one, not started
    EXPECT_EQ(second->AECount(), 1);
    EXPECT_EQ(second->FirstAESet(), 0);
    EXPECT_FALSE(master.TRUsed());
    second->SetTRAcqMode(traAETR);
    EXPECT_FALSE(master.TRUsed()); // no first TR set yet
    second->SetFirstSet(50, 60);
    EXPECT_TRUE(master.TRUsed());

    ASSERT_TRUE(master.AssignAcqAdmin());
    EXPECT_EQ(master.AcqAdmin().TRAcqMode(), traAETR);
    EXPECT_EQ(master.AcqAdmin().FirstAESet(), 0);

    const int32_t tag = master.FileTag();
    master.DeleteAdmin(1);
    master.DeleteAdmin(0);
    master.DeleteAdmin(2);
    ASSERT_EQ(master.Count(), 1);
    EXPECT_EQ(master.FirstAdmin()->FirstAESet(), 50);
    EXPECT_EQ(master.FileTag(), tag);
}

TEST(ParMaster, FindAdminForDataSet) {
    struct TRow {
        int32_t DataSet;
        int Expected; // 1-based
    };
    // Parameter sets starting at sets 1, 800 and 1200.
    const TRow rows[] = {{1000, 2}, {800, 2}, {799, 1}, {1200, 3},
                         {5000, 3}, {1, 1},   {0, 1},   {-3, 1}};
    TParMaster master(stKrym4);
    test::BuildKacSetup(ThreeSets(), master);
    for (const TRow& row : rows)
        EXPECT_EQ(master.FindAdminForDataSet(row.DataSet, false), master.Items(row.Expected))
            << row.DataSet;
}

// The setup file that the acquisition program rewrites while it records, and the
// setup that read it.
struct TOnlineSetup {
    QString Path;
    TParMaster Master{stKrym4};

    explicit TOnlineSetup(const char* AName) : Path(KacPath(AName)) {}
    // The file with parameter sets that start at AFirstAESets, AEChannels channels each.
    bool Write(std::vector<int32_t> AFirstAESets, int AEChannels = 2) const {
        TKacFixture f = ThreeSets();
        f.FirstAESets = std::move(AFirstAESets);
        f.AEChannels = AEChannels;
        return test::WriteKacFixture(Path, f);
    }
    bool WriteAndLoad(std::vector<int32_t> AFirstAESets) {
        return Write(std::move(AFirstAESets)) && Master.LoadFromFile(Path);
    }
};

// Online, the setup file on disk has grown by the acquisition program's parameter
// updates: sets of the own list that had not started are replaced by them.
TEST(ParMaster, FindAdminForDataSetTakesOverOnlineUpdates) {
    TOnlineSetup setup("online.kac");
    TParMaster& master = setup.Master;
    ASSERT_TRUE(setup.WriteAndLoad({1, 800, 0}));
    ASSERT_EQ(master.Count(), 3);

    ASSERT_TRUE(setup.Write({1, 800, 1200, 1500}, 4));
    EXPECT_EQ(master.FindAdminForDataSet(1300, false), master.Items(2)); // offline: no merge
    ASSERT_EQ(master.Count(), 3);

    TParAdmin* found = master.FindAdminForDataSet(1300, true);
    ASSERT_EQ(master.Count(), 4);
    EXPECT_EQ(found, master.Items(3));
    EXPECT_EQ(found->FirstAESet(), 1200);
    EXPECT_EQ(found->AECount(), 4);           // taken from the file
    EXPECT_EQ(master.Items(2)->AECount(), 2); // started sets stay as they were
    EXPECT_EQ(master.FindAdminForDataSet(2000, true), master.Items(4));
    EXPECT_EQ(master.Count(), 4);
}

// Read again at every label, the setup file must not replace what is in use: the
// sets that have started, the set in force and its channels keep their objects.
TEST(ParMaster, OnlineUpdatesKeepEverySetThatIsInUse) {
    TOnlineSetup setup("identity.kac");
    TParMaster& master = setup.Master;
    ASSERT_TRUE(setup.WriteAndLoad({1, 800, 0}));
    TParAdmin* const first = master.Items(1);
    TParAdmin* const second = master.Items(2);
    TParAdmin* const waiting = master.Items(3);
    const TAEChannel* const inUse = second->GetAEChannel(1);
    EXPECT_EQ(master.FindAdminForDataSet(900, true), second);

    ASSERT_TRUE(setup.Write({1, 800, 1200, 1500}, 4));
    TParAdmin* fourth = nullptr;
    for (int call = 1; call <= 3; ++call) {
        SCOPED_TRACE(call);
        EXPECT_EQ(master.FindAdminForDataSet(900, true), second); // no new section
        ASSERT_EQ(master.Count(), 4);
        EXPECT_EQ(master.Items(1), first);
        EXPECT_EQ(master.Items(2), second);
        EXPECT_EQ(second->GetAEChannel(1), inUse);
        EXPECT_EQ(second->AECount(), 2);     // started: as it was
        EXPECT_EQ(master.Items(3), waiting); // not started: updated in place
        EXPECT_EQ(waiting->FirstAESet(), 1200);
        EXPECT_EQ(waiting->AECount(), 4);
        if (call == 1)
            fourth = master.Items(4);
        EXPECT_EQ(master.Items(4), fourth);
        EXPECT_EQ(master.FindAdminForDataSet(1300, true), waiting);
    }
}

// The first set is in force before any set has started; when the file starts it,
// or no longer lists the sets behind it, it stays the same object with its channels.
TEST(ParMaster, OnlineUpdatesKeepTheFirstSetInForce) {
    struct TRow {
        const char* Name;
        std::vector<int32_t> Before, After;
        int32_t ExpectFirstAESet;
        int ExpectCount;
    };
    const TRow rows[] = {
        {"the first set starts", {0}, {1, 0}, 1, 2},
        {"the file lists fewer sets", {0, 0, 0}, {0}, 0, 1},
        {"the file lists none", {0, 0}, {}, 0, 1},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TOnlineSetup setup("first.kac");
        TParMaster& master = setup.Master;
        ASSERT_TRUE(setup.WriteAndLoad(row.Before));
        TParAdmin* const inForce = master.FindAdminForDataSet(1, true);
        ASSERT_EQ(inForce, master.Items(1));
        const TAEChannel* const channel = inForce->GetAEChannel(1);

        ASSERT_TRUE(setup.Write(row.After, 3));
        EXPECT_EQ(master.FindAdminForDataSet(1, true), inForce);
        EXPECT_EQ(inForce->GetAEChannel(1), channel);
        EXPECT_EQ(inForce->AECount(), 2);
        EXPECT_EQ(inForce->FirstAESet(), row.ExpectFirstAESet);
        EXPECT_EQ(master.Count(), row.ExpectCount);
    }
}

TEST(ParMaster, DeleteAdminKeepsTheOtherSets) {
    TParMaster master(stKrym4);
    test::BuildKacSetup(ThreeSets(), master);
    TParAdmin* const first = master.Items(1);
    TParAdmin* const third = master.Items(3);
    const TAEChannel* const channel = third->GetAEChannel(1);
    master.DeleteAdmin(2);
    ASSERT_EQ(master.Count(), 2);
    EXPECT_EQ(master.Items(1), first);
    EXPECT_EQ(master.Items(2), third);
    EXPECT_EQ(third->GetAEChannel(1), channel);
    EXPECT_EQ(master.FindAdminForDataSet(1500, false), third);
    // The set handed out is held by its receiver: it stays.
    EXPECT_FALSE(master.DeleteAdmin(2));
    ASSERT_EQ(master.Count(), 2);
    EXPECT_EQ(third->GetAEChannel(1), channel);
    EXPECT_TRUE(master.DeleteAdmin(1));
    EXPECT_EQ(master.Items(1), third);
    EXPECT_FALSE(master.DeleteAdmin(2)); // outside 1..Count
}

TEST(ParMaster, HardwareDetectResults) {
    const QString path = KacPath("detect.khs");
    TParMaster master(stKrym4);
    master.AcqAdmin().NewAEChannel(3);
    master.AcqAdmin().NewAEChannel(4);
    ASSERT_TRUE(master.SaveHardwareDetectResults(path));
    TParMaster other(stKrym4);
    ASSERT_TRUE(other.LoadHardwareDetectResults(path));
    EXPECT_EQ(other.AcqAdmin().AECount(), 2);
}

TEST(MarkerList, SetCriteria) {
    struct TRow {
        int32_t Start, Term, ExpectedStart, ExpectedTerm;
    };
    const TRow rows[] = {
        {0, 0, 1, TMarkerList::LastSet},
        {-5, -1, 1, TMarkerList::LastSet},
        {500, 100, 500, 500},
        {20, 900, 20, 900},
        {7, 0, 7, TMarkerList::LastSet},
    };
    for (const TRow& row : rows) {
        TMarkerList list;
        list.SetCriteria(row.Start, row.Term);
        EXPECT_EQ(list.StartSet(), row.ExpectedStart) << row.Start << " " << row.Term;
        EXPECT_EQ(list.TermSet(), row.ExpectedTerm) << row.Start << " " << row.Term;
    }
    TMarkerList fresh;
    EXPECT_EQ(fresh.StartSet(), 1);
    EXPECT_EQ(fresh.TermSet(), 2147483647);
}

TEST(MarkerList, MarkersInSetOrder) {
    TMarkerList list;
    list.AddEndOfFile();
    list.AddLabel(QStringLiteral("3 valve open"), 400, false);
    list.AddLabel(QStringLiteral("1 start"), 20, true);
    list.AddStartOfFile();
    list.AddDefaultMarker(250);
    ASSERT_EQ(list.Count(), 5);
    const char* captions[] = {"<Start of File>", "L1 start", "Marker at set: 250", "L3 valve open",
                              "<End of File>"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.Items(i)->Caption(), QString::fromLatin1(captions[i])) << i;
    EXPECT_TRUE(list.Items(1)->Fixed());
    EXPECT_FALSE(list.Items(2)->Fixed());
    EXPECT_EQ(list.Items(2)->Kind(), mkMarker);
    EXPECT_EQ(list.Items(4)->GetDataSetString(), QStringLiteral("n/a"));
    EXPECT_EQ(list.Items(3)->GetDataSetString(), QStringLiteral("400"));

    EXPECT_EQ(list.FindMarkerByDataSet(0), list.Items(4)); // the end-of-file marker
    EXPECT_EQ(list.FindMarkerByDataSet(400), list.Items(3));
    EXPECT_EQ(list.FindMarkerByDataSet(401), nullptr);
    EXPECT_EQ(list.GetDatasetText(20), QStringLiteral("Label L1 start"));
    EXPECT_EQ(list.GetDatasetText(21), QStringLiteral("Data set 21"));
    list.SetCriteria(400, 0);
    EXPECT_EQ(list.GetStartLabelText(), QStringLiteral("Label L3 valve open"));
    EXPECT_EQ(list.GetTermLabelText(), QStringLiteral("Label <End of File>"));
}

TEST(MarkerList, InvalidBlockLeavesThePositionAtItsStart) {
    const QString path = KacPath("markers.bin");
    {
        TFile file(path);
        ASSERT_TRUE(file.OpenCreate());
        TMarkerList list;
        list.SetCriteria(3, 9);
        ASSERT_TRUE(file.Write("pad.", 4));
        ASSERT_TRUE(list.Save(file));
    }
    std::vector<uint8_t> bytes = test::ReadRecordFile(path);
    bytes.resize(4 + 300, 0); // room behind the block
    rtl::PutI32(&bytes[4 + 20], 300);
    ASSERT_TRUE(test::WriteRecordFile(path, bytes));
    {
        TFile file(path);
        ASSERT_TRUE(file.OpenRead(fsRead));
        ASSERT_TRUE(file.Seek(4, soBeginning));
        TMarkerList list;
        list.AddStartOfFile();
        ASSERT_TRUE(list.Load(file));
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.StartSet(), 3);
        EXPECT_EQ(list.TermSet(), 9);
        EXPECT_EQ(file.FilePos(), 4 + 300); // moved on by the stored total size
    }
    bytes[4] = 'X';
    ASSERT_TRUE(test::WriteRecordFile(path, bytes));
    TFile file(path);
    ASSERT_TRUE(file.OpenRead(fsRead));
    ASSERT_TRUE(file.Seek(4, soBeginning));
    TMarkerList list;
    EXPECT_FALSE(list.Load(file));
    EXPECT_EQ(file.FilePos(), 4);
    EXPECT_EQ(list.StartSet(), 1);
}

} // namespace
} // namespace korvex
