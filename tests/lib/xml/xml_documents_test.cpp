#include "lib/files/memory_stream.h"
#include "lib/files/stream_utils.h"
#include "lib/xml/xml_engine.h"
#include "lib/xml/xml_file_doc_prop.h"
#include "lib/xml/xml_nodes.h"
#include "lib/xml/xml_text.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/rtl/datetime.h"
#include "platform/shell/desktop/help_service.h"
#include "tests/lib/xml/print_qstring.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace korvex {

namespace {

const QString kTitle = QStringLiteral("Test Settings");

// A small content class for the documents.
struct TNote {
    QString Text;
    int Count = 0;
    static const TXMLTypeInfo& StaticXMLType() {
        static const TXMLTypeInfo info = TXMLTypeBuilder<TNote>("TNote")
                                             .Attribute({"Note"})
                                             .Field("Text", &TNote::Text, {"Text"})
                                             .Field("Count", &TNote::Count, {"@Count"})
                                             .Build();
        return info;
    }
};

// A class whose second member raises while it is written.
struct TFaulty {
    int FGood = 1;
    int Bad() const { throw std::runtime_error("no value"); }
    static const TXMLTypeInfo& StaticXMLType() {
        static const TXMLTypeInfo info = TXMLTypeBuilder<TFaulty>("TFaulty")
                                             .Attribute({"Faulty"})
                                             .Field("FGood", &TFaulty::FGood, {"Good"})
                                             .ReadOnlyProperty("Bad", &TFaulty::Bad, {"Bad"})
                                             .Build();
        return info;
    }
};

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString SaveNote(const QString& name, uint16_t version, bool wrap, bool compress, uint16_t key = 0,
                 const QString& title = kTitle) {
    const QString path = test::FreshDir() + u'/' + name;
    TNote note{QStringLiteral("hello"), 3};
    QString error;
    EXPECT_TRUE(TXMLFileDocProp::cQuickSaveToFile(XMLRef(note), path, title, version, QString(),
                                                  wrap, compress, key, &error))
        << error.toStdString();
    return path;
}

} // namespace

TEST(XMLDocument, PropertiesFormTheDocumentHead) {
    TXMLFileDocProp doc;
    TNote note{QStringLiteral("n"), 1};
    doc.XMLOut(note);
    const QByteArray bytes = doc.QuickSaveToString(false, false, 0, kTitle, 0x0100);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(
        bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"));
    QDomDocument parsed;
    ASSERT_TRUE(parsed.setContent(bytes));
    const QDomElement root = parsed.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("Korvex_XML"));
    EXPECT_EQ(root.firstChildElement().tagName(), QStringLiteral("DocumentProperties"));
    EXPECT_EQ(ReadNodeValueDef(root, QStringLiteral("DocumentProperties/Title"), {}), kTitle);
    EXPECT_EQ(ReadNodeValueDef(root, QStringLiteral("DocumentProperties/Version"), {}),
              QStringLiteral("01.00"));
    const QString date =
        ReadNodeValueDef(root, QStringLiteral("DocumentProperties/SaveInfo/SaveDate"), {});
    EXPECT_TRUE(date.endsWith(u'Z') && date.size() == 24) << date.toStdString();
    EXPECT_FALSE(
        ReadNodeValueDef(root,
                         QStringLiteral("DocumentProperties/SaveInfo/ApplicationInfo/Version"), {})
            .isEmpty());
    EXPECT_TRUE(
        GetNodeByPath(root, QStringLiteral("DocumentProperties/SaveInfo/Author"), false).isNull())
        << "empty texts leave their element out";
    EXPECT_EQ(ReadNodeValueDef(root, QStringLiteral("Note/Text"), {}), QStringLiteral("n"));
}

TEST(XMLDocument, EmptyPropertiesWriteAnEmptyElement) {
    TXMLFileDocProp doc;
    QByteArray bytes;
    ASSERT_TRUE(doc.SaveToString(bytes));
    EXPECT_EQ(bytes,
              QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                "<Korvex_XML>\n  <DocumentProperties/>\n</Korvex_XML>\n"));
}

struct TLoadRow {
    const char* Name;
    uint16_t SavedVersion;
    bool Wrap, Compress;
    uint16_t Key;
    const char* SavedTitle;
    bool LoadWrap, LoadDecompress;
    uint16_t LoadKey;
    const char* Message; // empty: the load succeeds
};

class XMLQuickLoad : public ::testing::TestWithParam<TLoadRow> {};

TEST_P(XMLQuickLoad, Row) {
    const TLoadRow& r = GetParam();
    const QString path = SaveNote(QStringLiteral("note.xml"), r.SavedVersion, r.Wrap, r.Compress,
                                  r.Key, QString::fromUtf8(r.SavedTitle));
    TNote back;
    QString error;
    const bool ok =
        TXMLFileDocProp::cQuickLoadAndCheck(XMLRef(back), path, kTitle, 0x0100, QString(),
                                            r.LoadWrap, r.LoadDecompress, r.LoadKey, &error);
    const QString expect = QString::fromUtf8(r.Message);
    EXPECT_EQ(ok, expect.isEmpty());
    if (expect.isEmpty()) {
        EXPECT_EQ(error, QString());
        EXPECT_EQ(back.Text, QStringLiteral("hello"));
        EXPECT_EQ(back.Count, 3);
    } else {
        EXPECT_EQ(error, QStringLiteral("File \"%1\": %2").arg(path, expect));
        EXPECT_EQ(back.Count, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, XMLQuickLoad,
    ::testing::Values(
        TLoadRow{"Plain", 0x0100, false, false, 0, "Test Settings", false, false, 0, ""},
        TLoadRow{"TitleInOtherCase", 0x0100, false, false, 0, "TEST settings", false, false, 0, ""},
        TLoadRow{"OtherVersion", 0x0101, false, false, 0, "Test Settings", false, false, 0,
                 "version mismatch (version expected 01.00, found 01.01)"},
        TLoadRow{"OtherTitle", 0x0100, false, false, 0, "Other", false, false, 0,
                 "unexpected format"},
        TLoadRow{"CompressedReadWithoutDecompress", 0x0100, false, true, 0, "Test Settings", false,
                 false, 0, "invalid format"},
        TLoadRow{"Compressed", 0x0100, false, true, 0, "Test Settings", false, true, 0, ""},
        TLoadRow{"WrappedAndCompressed", 0x0100, true, true, 0, "Test Settings", true, true, 0, ""},
        TLoadRow{"WrappedScrambled", 0x0100, true, true, 0x5A3C, "Test Settings", true, true,
                 0x5A3C, ""},
        TLoadRow{"PlainReadAsWrapped", 0x0100, false, false, 0, "Test Settings", true, false, 0,
                 "error decoding content"},
        TLoadRow{"WrappedWithoutDecompress", 0x0100, true, true, 0, "Test Settings", true, false, 0,
                 "invalid format"},
        TLoadRow{"WrappedOtherVersion", 0x0101, true, true, 0, "Test Settings", true, true, 0,
                 "version mismatch (version expected 01.00, found 01.01)"}),
    [](const ::testing::TestParamInfo<TLoadRow>& info) { return std::string(info.param.Name); });

TEST(XMLDocument, MissingFileIsNotFound) {
    const QString path = test::FreshDir() + QStringLiteral("/none.xml");
    TXMLFileDocProp doc;
    EXPECT_FALSE(doc.QuickLoadAndCheck(path, false, false, 0, kTitle, 0x0100));
    EXPECT_EQ(doc.ErrorMessage(), QStringLiteral("File \"%1\": not found.").arg(path));
}

TEST(XMLDocument, WrappedCompressedSaveCarriesTheSameProperties) {
    const QString path = SaveNote(QStringLiteral("wrapped.xml"), 0x0100, true, true);
    TXMLFileDocProp outer;
    ASSERT_TRUE(outer.LoadFromFile(path, true));
    EXPECT_EQ(outer.DocumentProperties().Title(), kTitle);
    EXPECT_EQ(outer.DocumentProperties().Version(), 0x0100);
    EXPECT_TRUE(GetNodeByPath(outer.RootNode(), QStringLiteral("Note"), false).isNull());
    const QByteArray inner = outer.QuickGetBinWrap(path, true, 0, kTitle, 0x0100);
    TXMLFileDocProp doc;
    ASSERT_TRUE(doc.LoadFromString(inner));
    EXPECT_EQ(doc.DocumentProperties().Title(), kTitle);
    EXPECT_EQ(ReadNodeValueDef(doc.RootNode(), QStringLiteral("Note/Text"), {}),
              QStringLiteral("hello"));
}

TEST(XMLDocument, MemberErrorFailsTheQuickSaveAndKeepsTheOldFile) {
    const QString path = test::FreshDir() + QStringLiteral("/faulty.xml");
    WriteFile(path, "previous");
    TFaulty faulty;
    QString error;
    EXPECT_FALSE(TXMLFileDocProp::cQuickSaveToFile(XMLRef(faulty), path, kTitle, 0x0100, QString(),
                                                   false, false, 0, &error));
    EXPECT_EQ(error, QStringLiteral("Error in TFaulty.Bad: no value"));
    EXPECT_EQ(ReadFile(path), QByteArray("previous"));

    TXMLFileDocProp doc;
    doc.XMLOut(faulty);
    EXPECT_FALSE(doc.QuickSaveToFile(path, false, false, 0, kTitle, 0x0100));
    EXPECT_EQ(doc.ErrorMessage(), QStringLiteral("Error in TFaulty.Bad: no value"));
    EXPECT_EQ(ReadFile(path), QByteArray("previous"));
}

TEST(XMLDocument, SaveToFileReplacesTheFileThroughARename) {
    const QString dir = test::FreshDir();
    const QString path = dir + QStringLiteral("/doc.xml");
    WriteFile(path, "old content");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    TXMLStream doc;
    doc.RootNode();
    ASSERT_TRUE(doc.SaveToFile(path));
    // The handle opened before still reads the old file: the new text went into
    // another file that took over the name.
    EXPECT_EQ(old.readAll(), QByteArray("old content"));
    EXPECT_TRUE(ReadFile(path).contains("<Korvex_XML/>"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("doc.xml")});
    EXPECT_FALSE(doc.SaveToFile(dir + QStringLiteral("/missing-folder/doc.xml")));
}

TEST(XMLDocument, ExternalEntitiesAreNotResolved) {
    const QString dir = test::FreshDir();
    WriteFile(dir + QStringLiteral("/secret.txt"), "SECRET-TEXT");
    const QByteArray xml =
        "<?xml version=\"1.0\"?><!DOCTYPE Korvex_XML [<!ENTITY x SYSTEM \"file://" + dir.toUtf8() +
        "/secret.txt\">]><Korvex_XML><A>&x;</A></Korvex_XML>";
    TXMLStream doc;
    doc.LoadFromString(xml);
    EXPECT_FALSE(doc.XMLString().contains("SECRET-TEXT"));
}

// Nesting deeper than any document of the suite is refused before the parse
// (whose time grows with the square of the depth); 200 levels still load.
TEST(XMLDocument, DeeplyNestedDocumentsAreRefused) {
    auto nested = [](int Depth) {
        QByteArray xml = "<Korvex_XML>";
        for (int i = 1; i < Depth; ++i)
            xml += "<A>";
        for (int i = 1; i < Depth; ++i)
            xml += "</A>";
        return xml + "</Korvex_XML>";
    };
    TXMLStream doc;
    EXPECT_TRUE(doc.LoadFromString(nested(200)));
    EXPECT_FALSE(doc.LoadFromString(nested(100000)));
    EXPECT_TRUE(doc.XMLDoc().documentElement().isNull());
    EXPECT_FALSE(doc.LoadFromString(nested(257)));
    EXPECT_TRUE(doc.LoadFromString(nested(256)));
}

TEST(XMLDocument, LoadFailureLeavesAnEmptyDocument) {
    TXMLStream doc;
    ASSERT_TRUE(doc.LoadFromString("<Korvex_XML><A/></Korvex_XML>"));
    EXPECT_FALSE(doc.LoadFromString("<Korvex_XML><A></Korvex_XML>"));
    EXPECT_TRUE(doc.XMLDoc().documentElement().isNull());
    EXPECT_EQ(doc.RootNode().tagName(), QStringLiteral("Korvex_XML"));
    EXPECT_FALSE(doc.RootNode().hasChildNodes());
}

TEST(XMLDocument, PropertyChecks) {
    TXMLDocProps p;
    EXPECT_TRUE(p.IsEmpty());
    p.Setup(kTitle, 0x0102);
    EXPECT_TRUE(p.Check(QStringLiteral("test SETTINGS"), 0x0102));
    EXPECT_TRUE(p.Check(kTitle, {0x0100, 0x0102}));
    EXPECT_FALSE(p.Check(kTitle, {0x0100, 0x0101}));
    EXPECT_TRUE(p.Check(kTitle, 0x0100, 0x0102));
    EXPECT_FALSE(p.Check(kTitle, 0x0103, 0x01FF));
    EXPECT_GT(p.SaveInfo.SaveDate, 0.0);
    TXMLDocProps q;
    q.Assign(p);
    EXPECT_EQ(q.Title(), kTitle);
    EXPECT_EQ(q.SaveInfo.SaveDate, p.SaveInfo.SaveDate);

    dialogs::TScriptedResponder responder;
    responder.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService scope(responder);
    EXPECT_FALSE(p.CheckMessage(kTitle, 0x0100));
    ASSERT_EQ(responder.Count(), 1);
    EXPECT_EQ(responder.Last().Type, dialogs::TMsgDlgType::mtInformation);
    EXPECT_EQ(responder.Last().Text,
              QStringLiteral("version mismatch (version expected 01.00, found 01.02)"));
}

TEST(XMLDocument, MissingEngineIsReportedOnce) {
    dialogs::TScriptedResponder responder;
    responder.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService scope(responder);
    TRecordingHelpService help;
    TScopedHelpService helpScope(help);
    SetXMLEngineProbe([] { return false; });
    EXPECT_FALSE(CheckXMLEngine(true));
    EXPECT_EQ(responder.Count(), 0);
    EXPECT_FALSE(CheckXMLEngine(false));
    EXPECT_FALSE(CheckXMLEngine(false));
    ASSERT_EQ(responder.Count(), 1);
    EXPECT_EQ(responder.Last().Type, dialogs::TMsgDlgType::mtError);
    EXPECT_TRUE(responder.Last().Text.startsWith(QStringLiteral("XML engine not available. ")));
    TXMLStream doc;
    EXPECT_FALSE(doc.HasDocument());
    EXPECT_FALSE(doc.LoadFromString("<Korvex_XML/>"));
    QByteArray bytes;
    EXPECT_FALSE(doc.SaveToString(bytes));
    SetXMLEngineProbe({});
    EXPECT_TRUE(CheckXMLEngine(false));
    EXPECT_EQ(responder.Count(), 1);
    // The box points to the help page, which is opened with it.
    ASSERT_EQ(help.Calls().size(), 1);
    EXPECT_EQ(help.Calls().front().Topic, QStringLiteral("common/korvex/KorvexXMLParser"));
}

// A help service whose browser fails at once or only after it has answered.
class TFailingHelpService : public IHelpService {
public:
    explicit TFailingHelpService(bool Late) : FLate(Late) {}
    TLateFailure Kept;

protected:
    THelpResult DoShowTopic(const QString&, const TLateFailure& Late) override {
        if (!FLate)
            return THelpResult::NoViewer;
        Kept = Late;
        return THelpResult::Shown;
    }

private:
    bool FLate;
};

TEST(XMLDocument, MissingEngineHelpThatNoBrowserShowsIsTold) {
    const QString folder = test::FreshDir();
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("common/korvex")));
    const QString page = folder + QStringLiteral("/common/korvex/KorvexXMLParser.html");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TScopedHelpFolder helpFolder(folder);
    const QString noViewer = QStringLiteral("No program is available to show the help page \"") +
                             QDir::toNativeSeparators(page) + QStringLiteral("\".\rOpen it in a web browser.");
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "fails late" : "fails at once");
        dialogs::TScriptedResponder responder;
        responder.SetDefaultAnswer(dialogs::mrOk);
        dialogs::TScopedMessageService scope(responder);
        TFailingHelpService service(late);
        TScopedHelpService helpScope(service);
        SetXMLEngineProbe([] { return false; });
        EXPECT_FALSE(CheckXMLEngine(false));
        if (late) {
            ASSERT_EQ(responder.Count(), 1);
            service.Kept.Tell(3);
            service.Kept.Tell(3);
        }
        ASSERT_EQ(responder.Count(), 2);
        EXPECT_TRUE(responder.Records()[0].Text.startsWith(QStringLiteral("XML engine not available. Check for 'XML' in help")));
        EXPECT_EQ(responder.Last().Type, dialogs::TMsgDlgType::mtError);
        EXPECT_EQ(responder.Last().Text, noViewer);
        SetXMLEngineProbe({});
    }
}

// Pasted office text brings vertical tabs and form feeds; other characters that
// XML 1.0 cannot hold arrive from binary sources. Every save loads again.
struct TCharRow {
    const char* Name;
    QString Saved;
    QString Loaded;
};

void PrintTo(const TCharRow& r, std::ostream* os) {
    *os << r.Name;
}

class XMLUnholdableChars : public ::testing::TestWithParam<TCharRow> {};

TEST_P(XMLUnholdableChars, SaveLoadsAgainWithTheTextInEveryPlace) {
    const TCharRow& r = GetParam();
    const QString path = test::FreshDir() + QStringLiteral("/chars.xml");
    {
        TXMLFileDocProp doc;
        QDomElement root = doc.RootNode();
        root.appendChild(doc.XMLDoc().createComment(r.Saved));
        WriteNodeValue(root, QStringLiteral("Comment/@Text"), r.Saved);
        WriteNodeValue(root, QStringLiteral("Body"), r.Saved);
        ASSERT_TRUE(doc.QuickSaveToFile(path, false, false, 0, kTitle, 0x0100))
            << doc.ErrorMessage().toStdString();
    }
    TXMLFileDocProp doc;
    ASSERT_TRUE(doc.QuickLoadAndCheck(path, false, false, 0, kTitle, 0x0100))
        << doc.ErrorMessage().toStdString();
    const QDomElement root = doc.RootNode();
    QString comment;
    for (QDomNode n = root.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isComment())
            comment = n.nodeValue();
    EXPECT_EQ(comment, r.Loaded);
    EXPECT_EQ(ReadNodeValueDef(root, QStringLiteral("Comment/Text"), {}), r.Loaded);
    EXPECT_EQ(ReadNodeValueDef(root, QStringLiteral("Body"), {}), r.Loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, XMLUnholdableChars,
    ::testing::Values(
        TCharRow{"VerticalTabAndFormFeedBreakTheLine",
                 QStringLiteral("a\x0B"
                                "b\x0C"
                                "c"),
                 QStringLiteral("a\nb\nc")},
        TCharRow{"OtherControlsNulAndNonCharactersAreReplaced",
                 QStringLiteral("s\x1A"
                                "u") +
                     QChar(u'\0') + QStringLiteral("b") + QChar(0xFFFF) + QChar(0xFFFE),
                 QStringLiteral("s\uFFFDu\uFFFDb\uFFFD\uFFFD")},
        TCharRow{"LoneSurrogatesAreReplacedPairsKept",
                 QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00) +
                     QStringLiteral("\U0001F600"),
                 QStringLiteral("\uFFFDx\uFFFD\U0001F600")},
        TCharRow{"TabsAndLineBreaksStay", QStringLiteral("a\tb\nc"), QStringLiteral("a\tb\nc")}),
    [](const ::testing::TestParamInfo<TCharRow>& info) { return std::string(info.param.Name); });

TEST(XMLDocument, CommentDashesAreKeptApart) {
    TXMLStream doc;
    doc.RootNode().appendChild(doc.XMLDoc().createComment(QStringLiteral("a--b-")));
    TXMLStream back;
    ASSERT_TRUE(back.LoadFromString(doc.XMLString()));
    EXPECT_EQ(back.RootNode().firstChild().nodeValue(), QStringLiteral("a- -b- "));
}

TEST(XMLDocument, SaveThatWouldNotLoadFailsAndKeepsTheOldFile) {
    const QString path = test::FreshDir() + QStringLiteral("/doc.xml");
    WriteFile(path, "previous");
    TXMLFileDocProp doc;
    doc.RootNode().appendChild(doc.XMLDoc().createElement(QStringLiteral("two words")));
    EXPECT_FALSE(doc.SaveToFile(path));
    EXPECT_TRUE(
        doc.SaveError().startsWith(QStringLiteral("the document would not load again (line ")))
        << doc.SaveError().toStdString();
    EXPECT_FALSE(doc.QuickSaveToFile(path, false, false, 0, kTitle, 0x0100));
    EXPECT_TRUE(doc.ErrorMessage().startsWith(
        QStringLiteral("error saving document: the document would not load")))
        << doc.ErrorMessage().toStdString();
    EXPECT_EQ(ReadFile(path), QByteArray("previous"));
}

TEST(XMLDocument, ReusedDocumentRefusesAFileWithoutProperties) {
    const QString good = SaveNote(QStringLiteral("good.xml"), 0x0100, false, false);
    const QString wrong = QFileInfo(good).path() + QStringLiteral("/wrong.xml");
    WriteFile(wrong, "<?xml version=\"1.0\"?><Korvex_XML><Other/></Korvex_XML>");
    TXMLFileDocProp doc;
    ASSERT_TRUE(doc.QuickLoadAndCheck(good, false, false, 0, kTitle, 0x0100));
    EXPECT_FALSE(doc.QuickLoadAndCheck(wrong, false, false, 0, kTitle, 0x0100));
    EXPECT_EQ(doc.ErrorMessage(), QStringLiteral("File \"%1\": unexpected format").arg(wrong));

    ASSERT_TRUE(doc.LoadFromFile(good, true));
    ASSERT_TRUE(doc.LoadFromFile(wrong, true));
    EXPECT_TRUE(doc.DocumentProperties().IsEmpty());
    EXPECT_FALSE(doc.Check(kTitle, 0x0100, true));
    ASSERT_TRUE(doc.LoadFromFile(good, true));
    EXPECT_FALSE(doc.LoadFromFile(wrong + QStringLiteral(".missing"), true));
    EXPECT_FALSE(doc.Check(kTitle, 0x0100, true));
    ASSERT_TRUE(doc.QuickLoadAndCheck(good, false, false, 0, kTitle, 0x0100));
    EXPECT_FALSE(
        doc.QuickLoadAndCheck(wrong + QStringLiteral(".missing"), false, false, 0, kTitle, 0x0100));
    EXPECT_FALSE(doc.Check(kTitle, 0x0100, true));
}

TEST(XMLDocument, MemberErrorIsKeptOverALaterXMLOutUntilANewDocument) {
    const QString path = test::FreshDir() + QStringLiteral("/kept.xml");
    WriteFile(path, "previous");
    TXMLFileDocProp doc;
    TFaulty faulty;
    TNote note{QStringLiteral("n"), 1};
    doc.XMLOut(faulty);
    doc.XMLOut(note);
    EXPECT_EQ(doc.Serializer().Error(), QString());
    EXPECT_EQ(doc.WriteError(), QStringLiteral("Error in TFaulty.Bad: no value"));
    EXPECT_FALSE(doc.QuickSaveToFile(path, false, false, 0, kTitle, 0x0100));
    EXPECT_EQ(doc.ErrorMessage(), QStringLiteral("Error in TFaulty.Bad: no value"));
    EXPECT_FALSE(doc.SaveToFile(path));
    EXPECT_EQ(ReadFile(path), QByteArray("previous"));

    doc.StartXMLDoc();
    doc.XMLOut(note);
    EXPECT_TRUE(doc.QuickSaveToFile(path, false, false, 0, kTitle, 0x0100))
        << doc.ErrorMessage().toStdString();
}

} // namespace korvex
