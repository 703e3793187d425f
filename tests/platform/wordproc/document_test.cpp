#include "platform/wordproc/word_document.h"

#include "lib/files/file_utils.h"
#include "platform/wordproc/document_builder.h"
#include "platform/wordproc/word_error.h"
#include "tests/platform/wordproc/word_fixture.h"
#include "tests/support/docxcheck/docx_check.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace korvex {
namespace {

// A form field as the word processor writes it: bookmark, begin with its
// data, instruction, separator, result runs, end.
QByteArray Field(const QByteArray& Name, const QByteArray& ResultRuns) {
    return "<w:bookmarkStart w:id=\"" + Name + "\" w:name=\"" + Name +
           "\"/><w:r><w:rPr><w:b/></w:rPr><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name "
           "w:val=\"" +
           Name +
           "\"/><w:enabled/><w:textInput/></w:ffData></w:fldChar></w:r><w:r><w:instrText "
           "xml:space=\"preserve\"> FORMTEXT </w:instrText></w:r><w:r><w:fldChar "
           "w:fldCharType=\"separate\"/></w:r>" +
           ResultRuns + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:bookmarkEnd w:id=\"" +
           Name + "\"/>";
}

QByteArray Run(const QByteArray& Text, const QByteArray& Properties = {}) {
    return "<w:r>" + (Properties.isEmpty() ? QByteArray() : "<w:rPr>" + Properties + "</w:rPr>") +
           "<w:t xml:space=\"preserve\">" + Text + "</w:t></w:r>";
}

const QByteArray EnSpaces = "\xE2\x80\x82\xE2\x80\x82\xE2\x80\x82\xE2\x80\x82\xE2\x80\x82";

QByteArray FieldsBody() {
    return "<w:p>" + Run("Version: ") + Field("Q5Ver", Run("3", "<w:i/>") + Run(".") + Run("1")) +
           "</w:p><w:p>" + Field("FGID", Run(EnSpaces)) +
           // A result with a blank of its own between the runs.
           Field("FGCal", Run("12") + Run(" ") + Run("kHz")) + "</w:p><w:p>" +
           Field("Multi", Run("first") + "</w:p><w:p>" + Run("second")) +
           "</w:p><w:p><w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"Bare\"/>"
           "<w:textInput/></w:ffData></w:fldChar></w:r><w:r><w:instrText>FORMTEXT</w:instrText>"
           "</w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
           // As LibreOffice writes a converted .doc: the bookmark inside the
           // field's code holds the name, the field data a copy's name.
           "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"AGID_Copy_1\"/>"
           "<w:textInput/></w:ffData></w:fldChar></w:r><w:r><w:instrText> FORMTEXT </w:instrText>"
           "</w:r><w:bookmarkStart w:id=\"9\" w:name=\"AGID\"/><w:r><w:fldChar "
           "w:fldCharType=\"separate\"/></w:r>" +
           Run("AG-1") +
           "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:bookmarkEnd w:id=\"9\"/>"
           // A page field is not a form field.
           "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText>"
           "</w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
           Run("7") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
}

TWordDocument Reopened(const TWordDocument& Document) {
    return TWordDocument(TDocxPackage::FromBytes(Document.Package().ToBytes(), "again.docx"));
}

TEST(WordDocument, ReadsFormFieldsInDocumentOrder) {
    const TWordDocument document(test::MakePackage(FieldsBody()), "fields.docx");
    ASSERT_EQ(document.FormFieldCount(), 6);
    const struct {
        const char* Name;
        const char* Result;
    } rows[] = {
        {"Q5Ver", "3.1"},           // spread over three runs
        {"FGID", ""},               // the blanks of an empty field are trimmed
        {"FGCal", "12 kHz"},        // a blank of its own stays
        {"Multi", "first\rsecond"}, // over two paragraphs
        {"Bare", ""},               // no result part at all
        {"AGID", "AG-1"},           // named by its bookmark
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(document.FormFieldName(i + 1), rows[i].Name);
        EXPECT_EQ(document.FormFieldResult(i + 1), rows[i].Result) << rows[i].Name;
    }
    EXPECT_THROW(document.FormFieldName(7), EWordError);
    EXPECT_FALSE(document.HasFormField("PAGE"));
}

TEST(WordDocument, SetsFormFieldsAndKeepsTheirFormatting) {
    TWordDocument document(test::MakePackage(FieldsBody()), "fields.docx");
    EXPECT_TRUE(document.SetFormFieldResult("Q5Ver", "3.10"));
    EXPECT_TRUE(document.SetFormFieldResult("FGID", "FG 33220A\tSN 17"));
    EXPECT_TRUE(document.SetFormFieldResult("Multi", "one"));
    EXPECT_TRUE(document.SetFormFieldResult("Bare", "now set"));
    EXPECT_TRUE(document.SetFormFieldResult("FGCal", ""));
    EXPECT_TRUE(document.SetFormFieldResult("AGID", "AG-2"));
    EXPECT_FALSE(document.SetFormFieldResult("Missing", "x"));

    const TWordDocument again = Reopened(document);
    ASSERT_EQ(again.FormFieldCount(), 6);
    EXPECT_EQ(again.FormFieldResult(1), "3.10");
    EXPECT_EQ(again.FormFieldResult(2), "FG 33220A\tSN 17");
    EXPECT_EQ(again.FormFieldResult(3), "");
    EXPECT_EQ(again.FormFieldResult(4), "one");
    EXPECT_EQ(again.FormFieldResult(5), "now set");
    // The two paragraphs of the old result became one; the text around stays.
    EXPECT_EQ(again.FormFieldResult(6), "AG-2");
    EXPECT_EQ(again.Text(), "Version: 3.10\rFG 33220A\tSN 17\rone\rnow setAG-27\r");
    // The new result keeps the formatting of the old one's first run.
    const QByteArray xml = again.Package().Part("word/document.xml");
    EXPECT_TRUE(
        xml.contains("<w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">3.10</w:t></w:r>"));
}

// Row 1: a cell over two grid columns and one; row 2: one grid column left
// free, then two cells; row 3: three cells, the first of two paragraphs.
const QByteArray TableBody =
    "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"1000\"/>"
    "<w:gridCol w:w=\"2000\"/></w:tblGrid>"
    "<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr><w:p><w:r><w:t>Wide</w:t></w:r></w:p>"
    "</w:tc><w:tc><w:p><w:r><w:t>C</w:t></w:r></w:p></w:tc></w:tr>"
    "<w:tr><w:trPr><w:gridBefore w:val=\"1\"/></w:trPr><w:tc><w:p/></w:tc><w:tc><w:p><w:r><w:t>"
    "late</w:t></w:r></w:p></w:tc></w:tr>"
    "<w:tr><w:tc><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>"
    " 1 </w:t></w:r></w:p><w:p><w:r><w:t>two</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc><w:tc>"
    "<w:p><w:r><w:t>x</w:t><w:tab/><w:t>y</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
    "<w:p/><w:tbl><w:tr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>";

TEST(WordTable, ReadsCellsByGridColumn) {
    const TWordDocument document(test::MakePackage(TableBody), "tables.docx");
    ASSERT_EQ(document.TableCount(), 2);
    const TWordTable table = document.Table(1);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.ColumnCount(), 3);
    EXPECT_EQ(table.CellText(1, 1), "Wide");
    EXPECT_EQ(table.CellText(1, 3), "C");
    EXPECT_EQ(table.CellText(2, 3), "late");
    EXPECT_EQ(table.CellText(3, 1), " 1 \rtwo");
    EXPECT_EQ(table.CellText(3, 3), "x\ty");
    // No cell starts there: inside a span, in the free grid column, past the end.
    EXPECT_THROW(table.CellText(1, 2), EWordError);
    EXPECT_THROW(table.CellText(2, 1), EWordError);
    EXPECT_THROW(table.CellText(4, 1), EWordError);
    // Without a grid the widest row counts.
    EXPECT_EQ(document.Table(2).ColumnCount(), 2);
    EXPECT_THROW(document.Table(3), EWordError);
}

TEST(WordTable, SetsCellsAndAddsRowsAndColumns) {
    TWordDocument document(test::MakePackage(TableBody), "tables.docx");
    TWordTable table = document.Table(1);
    table.SetCellText(3, 1, "PA0-3\r\nsecond line");
    table.AddRow();
    table.AddColumn();
    table.SetCellText(4, 4, "new");

    const TWordDocument again = Reopened(document);
    const TWordTable read = again.Table(1);
    EXPECT_EQ(read.RowCount(), 4);
    EXPECT_EQ(read.ColumnCount(), 4);
    EXPECT_EQ(read.CellText(3, 1), "PA0-3\rsecond line");
    // The added row is like the last one, empty.
    EXPECT_EQ(read.CellText(4, 1), "");
    EXPECT_EQ(read.CellText(4, 3), "");
    EXPECT_EQ(read.CellText(4, 4), "new");
    EXPECT_EQ(read.CellText(1, 4), "");
    const QByteArray xml = again.Package().Part("word/document.xml");
    // Paragraph and run formatting of the cell stay with the new text.
    EXPECT_TRUE(xml.contains("<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/>"
                             "</w:rPr><w:t xml:space=\"preserve\">PA0-3</w:t></w:r></w:p>"));
    EXPECT_EQ(xml.count("<w:gridCol w:w=\"2000\"/>"), 2);
}

QImage Filled(int Width, int Height, QColor Colour) {
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Colour);
    image.setDotsPerMeterX(10000); // 10 pixels a millimetre
    image.setDotsPerMeterY(10000);
    return image;
}

TDocxPackage TwoPictures() {
    TDocumentBuilder builder;
    builder.AddParagraph({TTextPiece::Plain("Page "), TTextPiece::Field("Chan")});
    builder.AddPictures(
        {{Filled(20, 10, Qt::gray), 55, 20, "one"}, {Filled(20, 10, Qt::gray), 83, 25, "two"}});
    return builder.Package();
}

TEST(WordDocument, ReplacesInlinePicturesByNumber) {
    TWordDocument document(TwoPictures(), "pictures.docx");
    ASSERT_EQ(document.InlinePictureCount(), 2);
    const TInlinePicture before = document.InlinePicture(2);
    EXPECT_EQ(before.Cx, 83 * TWordDocument::EmuPerMillimetre);
    EXPECT_EQ(before.Cy, 25 * TWordDocument::EmuPerMillimetre);
    EXPECT_EQ(before.PartName, "word/media/image2.png");

    document.ReplaceInlinePicture(2, Filled(830, 250, Qt::red));
    const TWordDocument again = Reopened(document);
    const TInlinePicture after = again.InlinePicture(2);
    EXPECT_EQ(after.Cx, 83 * TWordDocument::EmuPerMillimetre);
    EXPECT_EQ(after.Cy, 25 * TWordDocument::EmuPerMillimetre);
    EXPECT_EQ(after.ContentType, "image/png");
    EXPECT_NE(after.PartName, before.PartName);
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(again.Package().Part(after.PartName), "PNG"));
    EXPECT_EQ(stored.size(), QSize(830, 250));
    EXPECT_EQ(stored.pixelColor(5, 5), QColor(Qt::red));
    // The old image went with its relationship; picture 1 is untouched.
    EXPECT_FALSE(again.Package().HasPart(before.PartName));
    EXPECT_FALSE(again.Package()
                     .Part("word/_rels/document.xml.rels")
                     .contains(before.RelationshipId.toUtf8() + "\""));
    EXPECT_EQ(again.InlinePicture(1).PartName, "word/media/image1.png");
    EXPECT_EQ(again.InlinePicture(1).Cx, 55 * TWordDocument::EmuPerMillimetre);
    EXPECT_THROW(document.InlinePicture(3), EWordError);
    EXPECT_THROW(document.ReplaceInlinePicture(0, Filled(1, 1, Qt::red)), EWordError);
}

TEST(WordDocument, InPlaceAPictureTakesItsPlaceholdersSize) {
    TWordDocument document(TwoPictures(), "pictures.docx");
    // 300 dpi, and one of Qt's default 96 dpi:
    // both are placed at 55 x 20 mm, their pixels as they are.
    QImage fine = Filled(650, 236, Qt::green);
    fine.setDotsPerMeterX(11811);
    fine.setDotsPerMeterY(11811);
    QImage plain(650, 236, QImage::Format_RGB32);
    plain.fill(Qt::green);
    for (const QImage& image : {fine, plain}) {
        document.ReplaceInlinePictureInPlace(1, image);
        const TWordDocument again = Reopened(document);
        const TInlinePicture placed = again.InlinePicture(1);
        EXPECT_EQ(placed.Cx, 55 * TWordDocument::EmuPerMillimetre);
        EXPECT_EQ(placed.Cy, 20 * TWordDocument::EmuPerMillimetre);
        QImage stored;
        ASSERT_TRUE(stored.loadFromData(again.Package().Part(placed.PartName), "PNG"));
        EXPECT_EQ(stored.size(), QSize(650, 236));
        EXPECT_EQ(stored.dotsPerMeterX(), image.dotsPerMeterX());
        // The picture's own size in the drawing follows the extent too.
        const QByteArray xml = again.Package().Part("word/document.xml");
        EXPECT_EQ(xml.count("cx=\"1980000\""), 2);
    }
    EXPECT_THROW(document.ReplaceInlinePictureInPlace(3, Filled(1, 1, Qt::red)), EWordError);
}

QStringList Matches(const QByteArray& Xml, const char* Pattern) {
    QStringList found;
    const QRegularExpression expression(QString::fromLatin1(Pattern));
    for (const QRegularExpressionMatch& match : expression.globalMatch(QString::fromUtf8(Xml))) {
        found.append(match.captured(1));
    }
    return found;
}

TEST(WordDocument, AppendsPagesWithSectionBreaks) {
    TWordDocument page(TwoPictures(), "page.docx", true);
    TWordDocument result(TwoPictures());
    result.ClearContent();
    EXPECT_EQ(result.Text(), "");
    for (const char* channel : {"1", "2", "3"}) {
        page.SetFormFieldResult("Chan", channel);
        page.ReplaceInlinePicture(1, Filled(550, 200, Qt::blue));
        result.AppendContent(page, QByteArray(channel) != "1");
    }
    const QString file = QDir(test::FreshDir()).filePath("pages.docx");
    result.SaveAs(file, &ReplaceFileThroughDevice);
    test::ExpectSoundDocx(file);

    const TWordDocument again(TDocxPackage::FromFile(file), file);
    // The pictures' paragraph holds the blanks between them.
    EXPECT_EQ(again.Text(), "Page 1\r  \rPage 2\r  \rPage 3\r  \r");
    EXPECT_EQ(again.InlinePictureCount(), 6);
    EXPECT_EQ(again.FormFieldCount(), 3);
    const QByteArray xml = again.Package().Part("word/document.xml");
    // Two breaks that start new pages, and the body's own last section.
    EXPECT_EQ(xml.count("<w:sectPr>"), 3);
    EXPECT_EQ(xml.count("<w:type w:val=\"nextPage\"/>"), 2);
    // Unique drawing ids; unique bookmarks (the copies' names are in use).
    // (Attributes come in any order.)
    const QStringList drawingIds = Matches(xml, "<wp:docPr[^>]* id=\"(\\d+)\"");
    EXPECT_EQ(drawingIds.size(), 6);
    EXPECT_EQ(QSet<QString>(drawingIds.begin(), drawingIds.end()).size(), 6);
    EXPECT_EQ(Matches(xml, "<w:bookmarkStart[^>]* w:id=\"(\\d+)\"").size(), 1);
    EXPECT_EQ(Matches(xml, "<w:bookmarkEnd w:id=\"(\\d+)\"").size(), 1);
    // Every picture has its own image part, each page's the blue one.
    QSet<QString> parts;
    for (int n = 1; n <= 6; ++n) {
        const TInlinePicture picture = again.InlinePicture(n);
        ASSERT_TRUE(again.Package().HasPart(picture.PartName)) << n;
        parts.insert(picture.PartName);
        if (n % 2 == 1) {
            QImage stored;
            ASSERT_TRUE(stored.loadFromData(again.Package().Part(picture.PartName), "PNG"));
            EXPECT_EQ(stored.pixelColor(1, 1), QColor(Qt::blue));
        }
    }
    EXPECT_EQ(parts.size(), 6);
}

// A paragraph put at the start stands before all content, also before pages
// appended just before, and leaves the fields and pictures where they were.
TEST(WordDocument, AParagraphAtTheStartStandsBeforeAllContent) {
    TWordDocument page(TwoPictures(), "page.docx", true);
    TWordDocument result(TwoPictures());
    result.ClearContent();
    page.SetFormFieldResult("Chan", "1");
    result.AppendContent(page, false);
    result.AppendContent(page, true);
    result.InsertParagraphAtStart("Incomplete report\nsecond line");
    EXPECT_TRUE(result.SetFormFieldResult("Chan", "7"));
    const TWordDocument again = Reopened(result);
    EXPECT_EQ(again.Text(),
              QString("Incomplete report") + QChar(11) + "second line\rPage 7\r  \rPage 1\r  \r");
    EXPECT_EQ(again.InlinePictureCount(), 4);
    EXPECT_EQ(again.FormFieldCount(), 2);
}

// A report's document starts as its template with the content cleared: the
// template's pictures go with the content, so that the pages appended bring
// the only pictures of the package.
TEST(WordDocument, ClearedContentTakesItsPicturesAlong) {
    auto media = [](const TDocxPackage& Package) {
        return Package.PartNames().filter(QRegularExpression("^word/media/"));
    };
    TWordDocument page(TwoPictures(), "page.docx", true);
    TWordDocument result(TwoPictures());
    result.ClearContent();
    EXPECT_TRUE(media(result.Package()).isEmpty());
    EXPECT_FALSE(result.Package().Part("word/_rels/document.xml.rels").contains("/image\""));
    // The styles' relationship is no content's: it stays.
    EXPECT_TRUE(result.Package().Part("word/_rels/document.xml.rels").contains("/styles\""));
    for (const char* channel : {"1", "2"}) {
        page.SetFormFieldResult("Chan", channel);
        result.AppendContent(page, QByteArray(channel) != "1");
    }
    const QString file = QDir(test::FreshDir()).filePath("cleared.docx");
    result.SaveAs(file, &ReplaceFileThroughDevice);
    test::ExpectSoundDocx(file);
    const TWordDocument again(TDocxPackage::FromFile(file), file);
    EXPECT_EQ(again.InlinePictureCount(), 4);
    EXPECT_EQ(media(again.Package()).size(), 4);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(again.Package().HasPart(again.InlinePicture(n).PartName)) << n;
    }
}

// The appended pages are written as they come; reading the document in
// between (its fields, pictures, text) takes them in. Either way the same
// document comes out, and what was taken in can be changed.
TEST(WordDocument, ReadingBetweenAppendsGivesTheSameDocument) {
    TWordDocument page(TwoPictures(), "page.docx", true);
    TWordDocument streamed(TwoPictures());
    TWordDocument read(TwoPictures());
    streamed.ClearContent();
    read.ClearContent();
    const QList<QColor> colours{Qt::blue, Qt::green, Qt::red};
    for (int channel = 1; channel <= 3; ++channel) {
        page.SetFormFieldResult("Chan", QString::number(channel));
        page.ReplaceInlinePicture(1, Filled(550, 200, colours[channel - 1]));
        streamed.AppendContent(page, channel > 1);
        read.AppendContent(page, channel > 1);
        EXPECT_EQ(read.FormFieldCount(), channel);
        EXPECT_EQ(read.InlinePictureCount(), 2 * channel);
    }
    EXPECT_TRUE(read.SetFormFieldResult("Chan", "first"));
    EXPECT_TRUE(streamed.SetFormFieldResult("Chan", "first"));
    const TWordDocument a = Reopened(streamed);
    const TWordDocument b = Reopened(read);
    EXPECT_EQ(a.Text(), "Page first\r  \rPage 2\r  \rPage 3\r  \r");
    EXPECT_EQ(b.Text(), a.Text());
    for (const TWordDocument* document : {&a, &b}) {
        const QByteArray xml = document->Package().Part("word/document.xml");
        EXPECT_EQ(xml.count("<w:sectPr>"), 3);
        EXPECT_EQ(xml.count("<w:type w:val=\"nextPage\"/>"), 2);
        const QStringList drawingIds = Matches(xml, "<wp:docPr[^>]* id=\"(\\d+)\"");
        EXPECT_EQ(QSet<QString>(drawingIds.begin(), drawingIds.end()).size(), 6);
        EXPECT_EQ(Matches(xml, "<w:bookmarkStart[^>]* w:id=\"(\\d+)\"").size(), 1);
        for (int channel = 1; channel <= 3; ++channel) {
            QImage stored;
            ASSERT_TRUE(stored.loadFromData(
                document->Package().Part(document->InlinePicture(2 * channel - 1).PartName),
                "PNG"));
            EXPECT_EQ(stored.pixelColor(1, 1), colours[channel - 1]) << channel;
        }
    }
}

TEST(WordDocument, SaveAsRefusesTheReadOnlyFile) {
    const QString file = QDir(test::FreshDir()).filePath("mine.docx");
    TwoPictures().SaveToFile(file, &ReplaceFileThroughDevice);
    TWordDocument document(TDocxPackage::FromFile(file), file, true);
    EXPECT_THROW(document.SaveAs(file, &ReplaceFileThroughDevice), EWordError);
    const QString copy = QDir(test::FreshDir()).filePath("copy.docx");
    document.SaveAs(copy, &ReplaceFileThroughDevice);
    EXPECT_EQ(document.FileName(), copy);
    EXPECT_FALSE(document.ReadOnly());
}

} // namespace
} // namespace korvex
