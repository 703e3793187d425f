// make_fuzz_seeds FOLDER: writes the seed corpus of every harness into
// FOLDER/<harness>/, made by the fixture writers of the tests and by the
// writers of the suite itself, so that no binary seed is kept in the sources.

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_xml.h"
#include "lib/files/file.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/pri/setup/par_master.h"
#include "lib/text/blocks/huge_comment.h"
#include "lib/text/blocks/huge_string.h"
#include "lib/xml/xml_file_doc_prop.h"
#include "platform/rtl/binary.h"
#include "platform/wordproc/document_builder.h"
#include "processing/core/filter_processor.h"
#include "report/library/files/library_file.h"
#include "tests/support/classifier/scf_fixture_writer.h"
#include "tests/support/pri/pri_fixture_writer.h"
#include "tests/support/prirecords/feature_file_fixture.h"
#include "tests/support/prirecords/kac_fixture.h"
#include "tests/support/prirecords/parameter_records_fixture.h"
#include "tests/support/prirecords/pridta_fixture.h"
#include "tests/support/prirecords/record_files.h"
#include "tests/support/tra/tra_fixture_writer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

using namespace korvex;
using namespace korvex::test;

namespace {

QString gRoot;

QString Seed(const QString& Harness, const QString& Name) {
    const QString folder = gRoot + '/' + Harness;
    QDir().mkpath(folder);
    const QString path = folder + '/' + Name;
    QFile::remove(path);
    return path;
}

void Check(bool Ok, const QString& What) {
    if (!Ok) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", qPrintable(What));
        std::exit(1);
    }
}

void WriteBytes(const QString& Path, const QByteArray& Bytes) {
    QFile file(Path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              file.write(Bytes) == Bytes.size(),
          Path);
}

// A recording of every kind of set over two pages, with labels and a gap.
void PriFile(const QString& Path, const TPriFixtureOptions& Options, bool Gap) {
    TPriFixtureWriter writer(Path, Options);
    writer.Label(QStringLiteral("start"), TPriDate{2024, 3, 1, 12, 0, 0});
    int64_t time = Options.StartTime + 1000;
    for (int i = 0; i < 300; ++i, time += 5000) {
        if (i % 50 == 0)
            writer.Parametric(1, time, uint16_t(i), uint16_t(2 * i), uint16_t(i / 50));
        else if (i % 37 == 0)
            writer.Status(uint8_t(1 + i % 4), time, uint32_t(i));
        else
            writer.Hit(uint8_t(1 + i % 4), time, uint32_t(i), TPriHitFields{0, 40, 60, 10, 200});
        if (i == 120)
            writer.Label(QStringLiteral("Höhe 2"));
        if (i == 150 && Gap)
            writer.Gap(1);
        if (i == 200) {
            writer.Attention(2);
            writer.Dummy();
            writer.Unknown(3, 9);
        }
    }
    Check(writer.Finish(), Path);
}

void PriSeeds() {
    PriFile(Seed("pri_file", "older.pri"), {}, false);
    TPriFixtureOptions newer;
    newer.Hardware = 1;
    newer.FileTag = 0x1234;
    newer.StartTime = int64_t(1) << 33;
    PriFile(Seed("pri_file", "newer-gap.pri"), newer, true);
    TPriFixtureOptions old16;
    old16.Counters16Only = true;
    old16.LaggingSets = 20;
    PriFile(Seed("pri_file", "counters16-lagging.pri"), old16, false);
    TPriFixtureOptions cut;
    cut.TruncateBytes = 3000;
    PriFile(Seed("pri_file", "truncated.pri"), cut, false);
    // The data source reads the same files through its whole tree.
    PriFile(Seed("data_source", "older.pri"), {}, false);
    PriFile(Seed("data_source", "newer-gap.pri"), newer, true);
    PriFile(Seed("data_source", "counters16-lagging.pri"), old16, false);
}

void RecordSeeds() {
    TParameterRecordsFixture plain;
    Check(WriteParameterRecords(Seed("pri_records", "default.pri"), plain), "records");
    TParameterRecordsFixture varied;
    varied.PatternFill = true;
    varied.SpecMode = 1;
    varied.ControlFlags = 1;
    for (int c = 0; c < 32; ++c) {
        varied.Channels[size_t(c)].Gain = 20.0f + float(c);
        varied.Channels[size_t(c)].Flag = uint8_t(c % 3);
        varied.Channels[size_t(c)].GainCode = uint8_t(c % 5);
        varied.Channels[size_t(c)].Threshold = uint8_t(30 + c);
    }
    varied.PaxFactor = {0.5f, 2, 10, 1, 1, 1, 1, -1};
    Check(WriteParameterRecords(Seed("pri_records", "varied.pri"), varied), "records");
}

void SetupSeeds() {
    TKacFixture one;
    Check(WriteKacFixture(Seed("kac", "krym4.kac"), one), "kac");
    TKacFixture older;
    older.SystemType = stTov3;
    older.FirstAESets = {1, 500, 0};
    older.AEChannels = 4;
    older.StartSet = 3;
    older.TermSet = 900;
    older.Caption = QStringLiteral("Behälter 3");
    Check(WriteKacFixture(Seed("kac", "tov3-three-sets.kac"), older), "kac");

    for (TAESystemType type : {stKrym4, stTov3}) {
        TKacFixture fixture;
        fixture.SystemType = type;
        fixture.AEChannels = 3;
        TParMaster master(type);
        BuildKacSetup(fixture, master);
        Check(master.AssignAcqAdmin(), "detection set");
        const QString name =
            type == stKrym4 ? QStringLiteral("krym4.khw") : QStringLiteral("tov3.khw");
        Check(master.SaveHardwareDetectResults(Seed("hardware_settings", name)), name);
    }
}

void FeatureSeeds() {
    TTrfFixture complete;
    complete.Sets = TrfSetsWithIndices({1, 2, 5, 9, 10, 40});
    for (TTrfFixtureSet& set : complete.Sets)
        set.Features = {1, 2, 3, 4, 5, 6, 7};
    Check(WriteTrfFixture(Seed("feature_file", "complete.trf"), complete), "trf");
    TTrfFixture open;
    open.IsComplete = 0;
    open.SetSize = 82;
    open.NoOfFeatures = 16;
    open.Sets = TrfSetsWithIndices({3, 4});
    open.SetsOnFile = 5;
    Check(WriteTrfFixture(Seed("feature_file", "growing.trf"), open), "trf");
}

void PriDtaSeeds() {
    Check(WritePriDtaFixture(Seed("pridta", "on.pridta"), 0x1234, 1), "pridta");
    Check(WritePriDtaFixture(Seed("pridta", "off.pridta"), -7, 0), "pridta");
}

// The bytes with the save date and the program's version replaced by fixed
// ones, so that the seeds (and the replay's mutations of them) do not change
// from build to build.
QByteArray FixedSaveInfo(const QByteArray& Bytes) {
    return QString::fromUtf8(Bytes)
        .replace(QRegularExpression(QStringLiteral("<SaveDate>[^<]*</SaveDate>")),
                 QStringLiteral("<SaveDate>2024-03-01T12:00:00.000Z</SaveDate>"))
        .replace(
            QRegularExpression(QStringLiteral("<Version>[^<]*</Version>(\\s*)</ApplicationInfo>")),
            QStringLiteral("<Version>1.0.0.0</Version>\\1</ApplicationInfo>"))
        .toUtf8();
}

QByteArray ReadBytes(const QString& Path) {
    QFile file(Path);
    Check(file.open(QIODevice::ReadOnly), Path);
    return file.readAll();
}

void XmlSeeds() {
    fuzz::TXmlSettings settings;
    settings.Text = QStringLiteral("Kanal <1> & \"2\"");
    settings.Count = 42;
    settings.Level = -3.25;
    settings.Enabled = true;
    QString error;
    const QString plain = Seed("xml_document", "settings.xml");
    Check(TXMLFileDocProp::cQuickSaveToFile(XMLRef(settings), plain, fuzz::XmlTitle,
                                            fuzz::XmlVersion, QString(), false, false, 0, &error),
          error);
    const QByteArray content = FixedSaveInfo(ReadBytes(plain));
    WriteBytes(plain, content);
    const QString wrapped = Seed("xml_binwrap", "wrapped.xml");
    Check(TXMLFileDocProp::cQuickSaveBinWrap(wrapped, content, true, fuzz::XmlKey, fuzz::XmlTitle,
                                             fuzz::XmlVersion, &error),
          error);
    WriteBytes(wrapped, FixedSaveInfo(ReadBytes(wrapped)));
}

void TextBlockSeeds() {
    const QString texts[] = {QString(), QStringLiteral("one line"),
                             QStringLiteral("Zeile 1\r\nZeile 2 äöü\r\n") + QString(300, 'x')};
    int n = 0;
    for (const QString& text : texts) {
        ++n;
        {
            TFile file(Seed("text_blocks", QStringLiteral("string%1.txb").arg(n)));
            THugeString block;
            block.SetText(text);
            Check(file.OpenCreate() && block.Save(file), "text block");
        }
        TFile file(Seed("text_blocks", QStringLiteral("comment%1.txb").arg(n)));
        THugeComment comment;
        comment.SetText(text);
        Check(file.OpenCreate() && comment.Save(file), "comment block");
    }
}

void IpcSeeds() {
    uint8_t request[48] = {};
    rtl::PutU32(request, 0x5049584B);
    rtl::PutU16(request + 4, 1);
    rtl::PutU16(request + 6, 1);
    rtl::PutI64(request + 8, (int64_t(4242) << 24) | 1);
    rtl::PutI64(request + 16, (int64_t(4343) << 24) | 7);
    rtl::PutU32(request + 24, 0x8001);
    rtl::PutI64(request + 32, 12);
    rtl::PutI64(request + 40, -1);
    WriteBytes(Seed("ipc_request", "message.bin"),
               QByteArray(reinterpret_cast<const char*>(request), sizeof request));
    // Over a connection: the size of the pieces, then the request with target 0
    // (the harness's own endpoint) and an anonymous sender, whole and cut short.
    rtl::PutI64(request + 8, 0);
    rtl::PutI64(request + 16, 0);
    const QByteArray whole(reinterpret_cast<const char*>(request), sizeof request);
    WriteBytes(Seed("ipc_gather", "pieces-of-7.bin"), QByteArray(1, char(6)) + whole);
    WriteBytes(Seed("ipc_gather", "whole.bin"), QByteArray(1, char(63)) + whole);
    WriteBytes(Seed("ipc_gather", "cut-short.bin"), QByteArray(1, char(0)) + whole.left(30));
}

void LibrarySeeds() {
    for (TLibraryType kind : {rKLC, rK2D, rKFL}) {
        const QByteArray payload = "payload of the entry";
        std::vector<uint8_t> bytes =
            MakeLibraryHeader(kind, QStringLiteral("Übersicht %1").arg(int(kind)),
                              QStringLiteral("Prüfstand"), int32_t(payload.size()));
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        Check(WriteRecordFile(Seed("library_entry", QStringLiteral("kind%1.klc").arg(int(kind))),
                              bytes),
              "library entry");
    }
}

// Filter entries as the filter dialog exports them: an empty filter, and two
// passes (A >= 40 and CHAN = 3; A >= 60) with a comment and bypass.
void FilterSeeds() {
    for (bool full : {false, true}) {
        TFilterProcessor* processor = TDataControl::New<TFilterProcessor>();
        if (full) {
            TFilterPass* pass = processor->Filter().AddFilterPass();
            pass->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 40);
            pass->AddCondition()->Setup(A_Channel, frEqual, 3);
            processor->Filter().AddFilterPass()->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 60);
            processor->SetByPass(true);
            processor->Comment().SetCaption(QStringLiteral("Laute Treffer"));
        }
        TLibraryFile entry(rKFL, Seed("filter_entry", full ? "passes.kfl" : "empty.kfl"));
        Check(entry.Save(QStringLiteral("Filter"), QStringLiteral("Prüfstand"),
                         [&](TFile& File) { return processor->Save(File); }, processor->TotalSize()),
              "filter entry");
        TDataControl::Free(processor);
    }
}

void TraSeeds() {
    for (TTraGeneration generation : {TTraGeneration::Tov3, TTraGeneration::Krym4}) {
        TTraFixture fixture;
        fixture.Generation = generation;
        fixture.SamplesPerSet = 64;
        fixture.ParameterSize = 512;
        fixture.Sets = TraSampleSets(4, 10);
        const bool older = generation == TTraGeneration::Tov3;
        Check(WriteTraFixture(Seed("tra_file", older ? "tov3.tra" : "krym4.tra"), fixture), "tra");
    }
}

void ClassifierSeeds() {
    Check(WriteScf(Seed("classifier_file", "two-classes.scf"), TScfSpec()), "scf");
    TScfSpec one;
    one.NoOfClasses = 1;
    one.IsLDATrafo = 0;
    one.Classes.resize(1);
    one.Distances = {1.5};
    Check(WriteScf(Seed("classifier_file", "one-class.scf"), one), "scf");
}

void DocxSeeds() {
    TDocumentBuilder builder;
    builder.AddTitle(QStringLiteral("Prüfbericht"));
    builder.AddParagraph(
        {TTextPiece::Plain(QStringLiteral("Kanal ")), TTextPiece::Field("Chan", "3")});
    builder.AddTable({{{TTextPiece::Plain("a")}, {TTextPiece::Field("Cell")}},
                      {{TTextPiece::Strong("b")}, {TTextPiece::Plain("c")}}},
                     {40, 60}, 1);
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::gray);
    builder.AddPicture({image, 20, 10, QStringLiteral("picture")});
    builder.AddPageBreak();
    builder.AddParagraph(QStringLiteral("end"));
    WriteBytes(Seed("docx", "report.docx"), builder.Package().ToBytes());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    gRoot = QString::fromLocal8Bit(argv[1]);
    fuzz::Setup();
    PriSeeds();
    RecordSeeds();
    SetupSeeds();
    FeatureSeeds();
    PriDtaSeeds();
    XmlSeeds();
    TextBlockSeeds();
    IpcSeeds();
    LibrarySeeds();
    FilterSeeds();
    TraSeeds();
    ClassifierSeeds();
    DocxSeeds();
    return 0;
}
