#include "tests/lib/dataflow/dataflow_fixture.h"

#include "lib/dataflow/source/stream_writer.h"
#include "lib/dataflow/source/text_encoding.h"
#include "lib/dataflow/source/text_file_dialog.h"
#include "lib/ui/core/tick_clock.h"
#include "platform/dialogs/messages/scripted_responder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace korvex {
namespace {

using test::TRecordingLeaf;
using test::TScript;
using test::TStubProcessor;
using test::TStubSource;

class TFakeClock : public ITickClock {
public:
    uint32_t Now = 1000;
    uint32_t TickCount() const override { return Now; }
};

class SourceTest : public test::TTreeFixture {
protected:

    void Script(int AHits, TScript AKind = TScript::Hit) {
        for (int i = 0; i < AHits; ++i)
            Source->Script.push_back(AKind);
    }
};

struct TModeRow {
    const char* Name;
    TProcessMode Mode;
    std::initializer_list<TScript> Script;
    int Counter;
    TProcessResult Result;
    int Delivered;
};

TEST_F(SourceTest, ProcessModesEndTheStep) {
    using S = TScript;
    const TModeRow rows[] = {
        {"run reads to the counter", pmRun, {S::Hit, S::Label, S::Hit, S::Hit}, 3, prMoreData, 3},
        {"run to the end of the data", pmRun, {S::Hit, S::Hit}, 5, prEndOfData, 2},
        {"next label", pmNextLabel, {S::Hit, S::Label, S::Hit}, 10, prTermCriterion, 2},
        {"next location", pmNextLocation, {S::Event, S::Location, S::Hit}, 10, prTermCriterion, 2},
        {"next event ends at an event", pmNextEvent, {S::Hit, S::Event, S::Hit}, 10, prTermCriterion, 2},
        {"next event ends at a location", pmNextEvent, {S::Location, S::Hit}, 10, prTermCriterion, 1},
        {"next hit", pmNextHit, {S::Pax, S::Hit, S::Hit}, 10, prTermCriterion, 2},
        {"ten hits", pmNext1e1Hits, {S::Hit, S::Hit, S::Hit}, 10, prEndOfData, 3},
        {"waiting for online data", pmRun, {S::Hit, S::Wait, S::Hit}, 10, prWaitOnline, 1},
        {"counter 0 reads nothing", pmRun, {S::Hit}, 0, prMoreData, 0},
    };
    for (const TModeRow& row : rows) {
        SCOPED_TRACE(row.Name);
        auto source = MakeControl<TStubSource>();
        source->Reset();
        source->Script.assign(row.Script.begin(), row.Script.end());
        EXPECT_EQ(source->DoNextEx(row.Counter, row.Mode, 0), row.Result);
        EXPECT_EQ(source->Delivered, row.Delivered);
    }
}

TEST_F(SourceTest, HitCountRunsOnAcrossSteps) {
    // pmNext1e2Hits: three steps of 40 hits each; the third ends at its 20th hit.
    Source->Reset();
    Script(200);
    EXPECT_EQ(Source->DoNextEx(40, pmNext1e2Hits, 0), prMoreData);
    EXPECT_EQ(Source->DoNextEx(40, pmNext1e2Hits, 0), prMoreData);
    EXPECT_EQ(Source->DoNextEx(40, pmNext1e2Hits, 0), prTermCriterion);
    EXPECT_EQ(Source->Delivered, 100);
    EXPECT_EQ(Source->Hits(), 0); // restarted
}

TEST_F(SourceTest, MaxTimeEndsTheStepWithMoreData) {
    TFakeClock clock;
    Source->SetTickClock(&clock);
    Source->Reset();
    Script(50);
    Source->AfterEachSet = [&] { clock.Now += 10; };
    EXPECT_EQ(Source->DoNextEx(1000, pmRun, 35), prMoreData);
    EXPECT_EQ(Source->Delivered, 4); // 40 ms after the fourth set
    EXPECT_EQ(Source->DoNextEx(5, pmRun, 0), prMoreData); // no time limit
    EXPECT_EQ(Source->Delivered, 9);
    Source->AfterEachSet = [&] { clock.Now -= 5; }; // a clock running backwards
    EXPECT_EQ(Source->DoNextEx(1000, pmRun, 100), prMoreData);
    EXPECT_EQ(Source->Delivered, 10);
}

TEST_F(SourceTest, CloseSectionPassesDownOnceAtTheTermination) {
    TStubProcessor* p = TDataControl::New<TStubProcessor>();
    p->SetDataServer(Source.get());
    auto* leaf = TDataControl::New<TRecordingLeaf>(&Log, QStringLiteral("L"), 0x02);
    leaf->SetDataServer(p);
    Source->Reset();
    Script(10);
    Source->TermAfter = 3;
    EXPECT_EQ(Source->DoNext(100), prTermCriterion);
    EXPECT_EQ(Source->DoNext(100), prTermCriterion);
    EXPECT_EQ(Source->Delivered, 3);
    EXPECT_EQ(Source->CloseSections, 1);
    EXPECT_EQ(Log.count(QStringLiteral("L:close")), 1);
}

TEST_F(SourceTest, EndOfDataClosesOnceAndIsNoUserBreak) {
    Source->Reset();
    Script(3);
    EXPECT_EQ(Source->DoNext(10), prEndOfData);
    EXPECT_EQ(Source->DoNext(10), prEndOfData);
    Source->SetUserBreak(true);
    EXPECT_EQ(Source->DoNext(10), prEndOfData); // nothing was read to break after
    EXPECT_EQ(Source->CloseSections, 1);
    // More data after the end (a recording that went on): one set, the break.
    Script(2);
    EXPECT_EQ(Source->DoNext(10), prUserBreak);
    Source->SetUserBreak(false);
    EXPECT_EQ(Source->DoNext(10), prEndOfData);
    EXPECT_EQ(Source->Delivered, 5);
    EXPECT_EQ(Source->CloseSections, 2); // once per end of data
}

TEST_F(SourceTest, UserBreakFromAnotherThreadEndsTheStep) {
    Source->Reset();
    Script(1000);
    std::atomic<bool> stepping{false};
    std::atomic<bool> broken{false};
    Source->AfterEachSet = [&] {
        stepping = true;
        while (Source->Delivered == 10 && !broken)
            std::this_thread::yield(); // wait for the other thread at the tenth set
    };
    std::thread breaker([&] {
        while (!stepping)
            std::this_thread::yield();
        Source->SetUserBreak(true);
        broken = true;
    });
    EXPECT_EQ(Source->DoNext(1000), prUserBreak);
    breaker.join();
    EXPECT_LE(Source->Delivered, 10);
    Source->Reset();
    EXPECT_FALSE(Source->UserBreak());
}

TEST_F(SourceTest, GrabClientsMovesThemInOrderAndIgnoresItself) {
    auto other = MakeControl<TStubSource>();
    TRecordingLeaf* leaves[3];
    for (int i = 0; i < 3; ++i) {
        leaves[i] = TDataControl::New<TRecordingLeaf>(&Log, QStringLiteral("l%1").arg(i), 0);
        leaves[i]->SetDataServer(other.get());
    }
    Source->GrabClients(other.get());
    EXPECT_EQ(other->ClientCount(), 0);
    ASSERT_EQ(Source->ClientCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Source->GetDataClient(i), leaves[i]);
    Source->GrabClients(Source.get()); // terminates, changes nothing
    Source->GrabClients(nullptr);
    EXPECT_EQ(Source->GetDataClient(0), leaves[0]);
}

TEST_F(SourceTest, RebuildServerStructureCopiesTheProcessors) {
    auto* leaf = TDataControl::New<TRecordingLeaf>(&Log, QStringLiteral("direct"), 0);
    leaf->SetDataServer(Source.get());
    auto target = MakeControl<TStubSource>();
    EXPECT_EQ(target->RebuildServerStructure(leaf), target.get());
    EXPECT_EQ(target->ClientCount(), 0);

    TStubProcessor* p = TDataControl::New<TStubProcessor>(QStringLiteral("P"));
    p->SetDataServer(Source.get());
    TStubProcessor* q = TDataControl::New<TStubProcessor>(QStringLiteral("Q"));
    q->SetDataServer(p);
    auto* deep = TDataControl::New<TRecordingLeaf>(&Log, QStringLiteral("deep"), 0);
    deep->SetDataServer(q);
    TDataServer* under = target->RebuildServerStructure(deep);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->Caption(), QStringLiteral("Q'"));
    EXPECT_EQ(under->DataServer()->Caption(), QStringLiteral("P'"));
    EXPECT_EQ(under->DataServer()->DataServer(), target.get());
}

TEST_F(SourceTest, FileNameShowsTheSetupFileOnlyWhenItDiffers) {
    class TNamedSource : public TStubSource {
    public:
        void Name(const QString& ABase, const QString& ASetup) {
            FBaseFileName = ABase;
            SetSetupFileName(ASetup);
        }
    };
    auto named = MakeControl<TNamedSource>();
    named->Name(QStringLiteral("/data/Run1.pri"), QStringLiteral("/data/RUN1.kac"));
    EXPECT_EQ(named->GetFileNamePRI_Glm(), QStringLiteral("File: /data/Run1.pri"));
    named->Name(QStringLiteral("/data/Run1.pri"), QStringLiteral("/data/other.kac"));
    EXPECT_EQ(named->GetFileNamePRI_Glm(), QStringLiteral("File: /data/Run1.pri, Glm: /data/other.kac"));
    EXPECT_EQ(Source->Caption(), QStringLiteral("TDataSource"));
    EXPECT_EQ(Source->TraFile(), QStringLiteral("<none>"));
}

TEST_F(SourceTest, FatalErrorBoxNamesThePlace) {
    TDataSource::ShowFatalError(QStringLiteral("here"));
    ASSERT_EQ(Boxes.Count(), 1);
    EXPECT_TRUE(Boxes.Last().Text.startsWith(QStringLiteral("An unexpected fatal error occurred in here.\r\n\r\n")));
    EXPECT_EQ(Boxes.Last().Type, dialogs::TMsgDlgType::mtError);
}

class TScriptedFileDialog : public ITextFileDialog {
public:
    bool Accept = false;
    TTextFileChoice Choice;
    TTextFileDialogRequest Seen;
    bool Execute(const TTextFileDialogRequest& ARequest, TTextFileChoice& AChoice) override {
        Seen = ARequest;
        if (Accept)
            AChoice = Choice;
        return Accept;
    }
};

TEST_F(SourceTest, AskForTextFileUsesTheChosenEncoding) {
    QTemporaryDir dir;
    TScriptedFileDialog dialog;
    SetTextFileDialog(&dialog);
    std::unique_ptr<TStreamWriter> writer;
    EXPECT_FALSE(Source->AskForTextFile(writer)); // cancelled
    EXPECT_EQ(Source->LastTxtFile(), QStringLiteral("TEXT.TXT"));
    EXPECT_EQ(dialog.Seen.Encoding, teUTF8);
    EXPECT_EQ(dialog.Seen.Encodings.size(), 6);

    dialog.Accept = true;
    dialog.Choice = {dir.filePath(QStringLiteral("out.txt")), teBigEndianUnicode};
    ASSERT_TRUE(Source->AskForTextFile(writer));
    EXPECT_EQ(Source->LastTxtFile(), dialog.Choice.FileName);
    writer->WriteLine(QStringLiteral("A"));
    writer.reset();
    QFile f(dialog.Choice.FileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xFE\xFF\0A\0\r\0\n", 8));

    dialog.Choice = {dir.filePath(QStringLiteral("missing/out.txt")), teUTF8};
    EXPECT_FALSE(Source->AskForTextFile(writer));
    EXPECT_EQ(writer, nullptr);
    ASSERT_EQ(Boxes.Count(), 1);
    EXPECT_EQ(Boxes.Last().Text, QStringLiteral("Error opening file: \r") + dialog.Choice.FileName);
    SetTextFileDialog(nullptr);
}

struct TEncodingRow {
    const char* Name;
    TTextEncoding Encoding;
    QString Text;
    QByteArray Bytes; // preamble included
};

TEST(TextEncoding, Table) {
    const QString smile = QString(QChar(0x263A));
    const QString euro = QString(QChar(0x20AC));
    const TEncodingRow rows[] = {
        {"ANSI is Windows-1252", teANSI, euro + "e", QByteArray("\x80" "e")},
        {"ASCII replaces", teASCII, euro + "e", QByteArray("?e")},
        {"UTF-16 LE with BOM", teUnicode, "Ab", QByteArray("\xFF\xFE" "A\0b\0", 6)},
        {"UTF-16 BE with BOM", teBigEndianUnicode, euro, QByteArray("\xFE\xFF\x20\xAC", 4)},
        {"UTF-8 with BOM", teUTF8, euro, QByteArray("\xEF\xBB\xBF\xE2\x82\xAC")},
        {"UTF-7 direct", teUTF7, "Hi Mom", QByteArray("Hi Mom")},
        {"UTF-7 plus", teUTF7, "1+1", QByteArray("1+-1")},
        {"UTF-7 shifted before a minus", teUTF7, "Hi Mom -" + smile + "-!", QByteArray("Hi Mom -+Jjo--+ACE-")},
        {"UTF-7 two units", teUTF7, QString(QChar(0x65E5)) + QChar(0x672C), QByteArray("+ZeVnLA-")},
    };
    for (const TEncodingRow& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(TextEncodingPreamble(row.Encoding) + EncodeText(row.Text, row.Encoding), row.Bytes);
    }
}

TEST(TextEncoding, WriterKeepsSurrogatePairsWhole) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("pairs.txt"));
    const QString pair = QString::fromUtf16(u"\U0001F600");
    {
        TStreamWriter writer(name, teASCII, 3);
        ASSERT_TRUE(writer.Opened());
        // The buffer fills at the high half of the pair.
        writer.Write(QStringLiteral("ab") + pair.at(0));
        writer.Write(pair.at(1) + QStringLiteral("c"));
    }
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ab?c"));
}

TEST(DataSourceDeathTest, SourceWithoutBasicDataEndsTheProgram) {
    class TBareSource : public TDataSource {
    public:
        TProcessResult DoNextEx(int, TProcessMode, int) override { return prEndOfData; }
        void CreateEventSet(PEvent, const TOnDataSet&) override {}
        void CreateLocSet(PLocationResult, const TOnDataSet&) override {}
    };
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService scope(boxes);
    EXPECT_DEATH(TDataControl::New<TBareSource>(), "");
}

} // namespace
} // namespace korvex
