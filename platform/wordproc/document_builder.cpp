#include "platform/wordproc/document_builder.h"

#include "platform/wordproc/relationships.h"
#include "platform/wordproc/word_error.h"
#include "platform/wordproc/xml_part.h"
#include "platform/wordproc/xml_writer.h"

#include <QBuffer>
#include <QImageWriter>

#include <cmath>

namespace korvex {

namespace {

const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString R =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString WP =
    QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString A = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString PIC = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");

// Five en spaces: what the word processor shows for an empty text form field.
const QString EmptyFieldResult(5, QChar(0x2002));

qint64 Twips(double Millimetres) {
    return qint64(std::nearbyint(Millimetres * 1440 / 25.4));
}
qint64 Emu(double Millimetres) {
    return qint64(std::nearbyint(Millimetres * 36000));
}

// Writes elements into a fragment of the body; the namespace prefixes are
// declared on the document element that Package() wraps around it.
class TFragmentWriter {
public:
    explicit TFragmentWriter(TXmlWriter& Writer) : FWriter(Writer) {}
    void Start(const QString& Name) { FWriter.StartElement(Name); }
    void End() { FWriter.EndElement(); }
    void Empty(const QString& Name,
               std::initializer_list<std::pair<QString, QString>> Attributes = {}) {
        FWriter.StartElement(Name);
        for (const auto& [name, value] : Attributes) {
            FWriter.Attribute(name, value);
        }
        FWriter.EndElement();
    }
    void Attribute(const QString& Name, const QString& Value) { FWriter.Attribute(Name, Value); }
    void Text(const QString& Text) { FWriter.Characters(Text); }
    // An element with one w:val attribute.
    void Val(const QString& Name, const QString& Value) {
        Empty(Name, {{QStringLiteral("w:val"), Value}});
    }

private:
    TXmlWriter& FWriter;
};

const char* const StylesXml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/><w:sz w:val="18"/><w:szCs w:val="18"/><w:lang w:val="en-US"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:after="40"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>
<w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/><w:pPr><w:spacing w:after="120"/></w:pPr><w:rPr><w:b/><w:sz w:val="32"/><w:szCs w:val="32"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/><w:pPr><w:keepNext/><w:spacing w:before="160" w:after="60"/><w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:b/><w:sz w:val="22"/><w:szCs w:val="22"/></w:rPr></w:style>
<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/><w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="85" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/><w:right w:w="85" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>
<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/><w:basedOn w:val="TableNormal"/><w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4" w:space="0" w:color="000000"/><w:left w:val="single" w:sz="4" w:space="0" w:color="000000"/><w:bottom w:val="single" w:sz="4" w:space="0" w:color="000000"/><w:right w:val="single" w:sz="4" w:space="0" w:color="000000"/><w:insideH w:val="single" w:sz="4" w:space="0" w:color="000000"/><w:insideV w:val="single" w:sz="4" w:space="0" w:color="000000"/></w:tblBorders></w:tblPr></w:style>
</w:styles>
)";

} // namespace

TDocumentBuilder::TDocumentBuilder() : FWriter(std::make_unique<TXmlWriter>(FBody)) {}

TDocumentBuilder::~TDocumentBuilder() = default;

void TDocumentBuilder::WriteRun(const QString& Text, bool Bold) {
    TFragmentWriter w(*FWriter);
    w.Start(QStringLiteral("w:r"));
    if (Bold) {
        w.Start(QStringLiteral("w:rPr"));
        w.Empty(QStringLiteral("w:b"));
        w.End();
    }
    const QStringList parts = Text.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            w.Empty(QStringLiteral("w:tab"));
        }
        if (!parts[i].isEmpty()) {
            w.Start(QStringLiteral("w:t"));
            w.Attribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            w.Text(parts[i]);
            w.End();
        }
    }
    w.End();
}

void TDocumentBuilder::WritePieces(const TParagraphPieces& Pieces) {
    for (const TTextPiece& piece : Pieces) {
        if (!piece.IsField()) {
            WriteRun(piece.Text, piece.Bold);
            continue;
        }
        // A legacy text form field, marked by a bookmark of its name as the
        // word processor marks its own.
        const QString id = QString::number(FBookmarks++);
        TFragmentWriter w(*FWriter);
        w.Empty(QStringLiteral("w:bookmarkStart"),
                {{QStringLiteral("w:id"), id}, {QStringLiteral("w:name"), piece.FieldName}});
        w.Start(QStringLiteral("w:r"));
        w.Start(QStringLiteral("w:fldChar"));
        w.Attribute(QStringLiteral("w:fldCharType"), QStringLiteral("begin"));
        w.Start(QStringLiteral("w:ffData"));
        w.Val(QStringLiteral("w:name"), piece.FieldName);
        w.Empty(QStringLiteral("w:enabled"));
        w.Val(QStringLiteral("w:calcOnExit"), QStringLiteral("0"));
        w.Start(QStringLiteral("w:textInput"));
        if (!piece.Text.isEmpty()) {
            w.Val(QStringLiteral("w:default"), piece.Text);
        }
        w.End();
        w.End();
        w.End();
        w.End();
        w.Start(QStringLiteral("w:r"));
        w.Start(QStringLiteral("w:instrText"));
        w.Attribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        w.Text(QStringLiteral(" FORMTEXT "));
        w.End();
        w.End();
        w.Start(QStringLiteral("w:r"));
        w.Empty(QStringLiteral("w:fldChar"),
                {{QStringLiteral("w:fldCharType"), QStringLiteral("separate")}});
        w.End();
        w.Start(QStringLiteral("w:r"));
        w.Start(QStringLiteral("w:t"));
        w.Attribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        w.Text(piece.Text.isEmpty() ? EmptyFieldResult : piece.Text);
        w.End();
        w.End();
        w.Start(QStringLiteral("w:r"));
        w.Empty(QStringLiteral("w:fldChar"),
                {{QStringLiteral("w:fldCharType"), QStringLiteral("end")}});
        w.End();
        w.Empty(QStringLiteral("w:bookmarkEnd"), {{QStringLiteral("w:id"), id}});
    }
}

void TDocumentBuilder::AddTitle(const QString& Text) {
    StartParagraph({}, QStringLiteral("Title"));
    WriteRun(Text, false);
    TFragmentWriter(*FWriter).End();
}

void TDocumentBuilder::AddHeading(const QString& Text) {
    AddHeading({TTextPiece::Plain(Text)});
}

void TDocumentBuilder::AddHeading(const TParagraphPieces& Pieces, const TParagraphFormat& Format) {
    StartParagraph(Format, QStringLiteral("Heading1"));
    WritePieces(Pieces);
    TFragmentWriter(*FWriter).End();
}

void TDocumentBuilder::StartParagraph(const TParagraphFormat& Format, const QString& Style) {
    TFragmentWriter w(*FWriter);
    w.Start(QStringLiteral("w:p"));
    if (Style.isEmpty() && Format.TabStopsMm.isEmpty() && !Format.KeepWithNext &&
        !Format.KeepLines) {
        return;
    }
    // The elements of the paragraph properties in their schema order.
    w.Start(QStringLiteral("w:pPr"));
    if (!Style.isEmpty()) {
        w.Val(QStringLiteral("w:pStyle"), Style);
    }
    if (Format.KeepWithNext) {
        w.Empty(QStringLiteral("w:keepNext"));
    }
    if (Format.KeepLines) {
        w.Empty(QStringLiteral("w:keepLines"));
    }
    if (!Format.TabStopsMm.isEmpty()) {
        w.Start(QStringLiteral("w:tabs"));
        for (const double stop : Format.TabStopsMm) {
            w.Empty(QStringLiteral("w:tab"),
                    {{QStringLiteral("w:val"), QStringLiteral("left")},
                     {QStringLiteral("w:pos"), QString::number(Twips(stop))}});
        }
        w.End();
    }
    w.End();
}

void TDocumentBuilder::AddParagraph(const TParagraphPieces& Pieces,
                                    const TParagraphFormat& Format) {
    StartParagraph(Format);
    WritePieces(Pieces);
    TFragmentWriter(*FWriter).End();
}

void TDocumentBuilder::AddTable(const QList<QList<TParagraphPieces>>& Rows,
                                const QList<double>& ColumnWidthsMm, int HeaderRows,
                                const TParagraphFormat& CellFormat) {
    // Tab stops do not apply in a cell; the keeps do: a table kept with what
    // follows has every cell paragraph kept with the next, and rows that keep
    // their lines do not split over a page.
    const TParagraphFormat cellFormat{{}, CellFormat.KeepWithNext, CellFormat.KeepLines};
    {
        TFragmentWriter w(*FWriter);
        w.Start(QStringLiteral("w:tbl"));
        w.Start(QStringLiteral("w:tblPr"));
        w.Val(QStringLiteral("w:tblStyle"), QStringLiteral("TableGrid"));
        w.Empty(QStringLiteral("w:tblW"), {{QStringLiteral("w:w"), QStringLiteral("0")},
                                           {QStringLiteral("w:type"), QStringLiteral("auto")}});
        w.Empty(QStringLiteral("w:tblLayout"),
                {{QStringLiteral("w:type"), QStringLiteral("fixed")}});
        w.End();
        w.Start(QStringLiteral("w:tblGrid"));
        for (const double width : ColumnWidthsMm) {
            w.Empty(QStringLiteral("w:gridCol"),
                    {{QStringLiteral("w:w"), QString::number(Twips(width))}});
        }
        w.End();
    }
    for (qsizetype r = 0; r < Rows.size(); ++r) {
        const bool header = r < HeaderRows;
        {
            TFragmentWriter w(*FWriter);
            w.Start(QStringLiteral("w:tr"));
            if (header || CellFormat.KeepLines) {
                w.Start(QStringLiteral("w:trPr"));
                if (CellFormat.KeepLines) {
                    w.Empty(QStringLiteral("w:cantSplit"));
                }
                if (header) {
                    w.Empty(QStringLiteral("w:tblHeader"));
                }
                w.End();
            }
        }
        for (qsizetype c = 0; c < ColumnWidthsMm.size(); ++c) {
            {
                TFragmentWriter w(*FWriter);
                w.Start(QStringLiteral("w:tc"));
                w.Start(QStringLiteral("w:tcPr"));
                w.Empty(QStringLiteral("w:tcW"),
                        {{QStringLiteral("w:w"), QString::number(Twips(ColumnWidthsMm[c]))},
                         {QStringLiteral("w:type"), QStringLiteral("dxa")}});
                if (header) {
                    w.Empty(QStringLiteral("w:shd"),
                            {{QStringLiteral("w:val"), QStringLiteral("clear")},
                             {QStringLiteral("w:color"), QStringLiteral("auto")},
                             {QStringLiteral("w:fill"), QStringLiteral("D9D9D9")}});
                }
                w.End();
            }
            StartParagraph(cellFormat);
            TParagraphPieces pieces = c < Rows[r].size() ? Rows[r][c] : TParagraphPieces();
            if (header) {
                for (TTextPiece& piece : pieces) {
                    piece.Bold = !piece.IsField();
                }
            }
            WritePieces(pieces);
            TFragmentWriter w(*FWriter);
            w.End();
            w.End();
        }
        TFragmentWriter(*FWriter).End();
    }
    TFragmentWriter(*FWriter).End();
    // A table is followed by a paragraph, so that two tables never merge.
    StartParagraph(cellFormat);
    TFragmentWriter(*FWriter).End();
}

void TDocumentBuilder::AddPictures(const QList<TPictureSpec>& Pictures,
                                   const TParagraphFormat& Format) {
    StartParagraph(Format);
    for (qsizetype i = 0; i < Pictures.size(); ++i) {
        if (i > 0) {
            WriteRun(Format.TabStopsMm.isEmpty() ? QStringLiteral("  ") : QStringLiteral("\t"),
                     false);
        }
        WritePicture(Pictures[i]);
    }
    TFragmentWriter(*FWriter).End();
}

void TDocumentBuilder::WritePicture(const TPictureSpec& Picture) {
    const QImage& Image = Picture.Image;
    const QString& Description = Picture.Description;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (Image.isNull() || !QImageWriter(&buffer, "png").write(Image)) {
        throw EWordError(QStringLiteral("The picture \"%1\" cannot be stored.").arg(Description));
    }
    const int number = ++FDrawings;
    TMedia media{QStringLiteral("rIdImage%1").arg(number),
                 QStringLiteral("word/media/image%1.png").arg(number), bytes};
    FMedia.push_back(media);
    const QString cx = QString::number(Emu(Picture.WidthMm));
    const QString cy = QString::number(Emu(Picture.HeightMm));
    TFragmentWriter w(*FWriter);
    w.Start(QStringLiteral("w:r"));
    w.Start(QStringLiteral("w:drawing"));
    w.Start(QStringLiteral("wp:inline"));
    for (const char* side : {"distT", "distB", "distL", "distR"}) {
        w.Attribute(QString::fromLatin1(side), QStringLiteral("0"));
    }
    w.Empty(QStringLiteral("wp:extent"), {{QStringLiteral("cx"), cx}, {QStringLiteral("cy"), cy}});
    w.Empty(QStringLiteral("wp:effectExtent"), {{QStringLiteral("l"), QStringLiteral("0")},
                                                {QStringLiteral("t"), QStringLiteral("0")},
                                                {QStringLiteral("r"), QStringLiteral("0")},
                                                {QStringLiteral("b"), QStringLiteral("0")}});
    w.Empty(QStringLiteral("wp:docPr"),
            {{QStringLiteral("id"), QString::number(number)},
             {QStringLiteral("name"), QStringLiteral("Picture %1").arg(number)},
             {QStringLiteral("descr"), Description}});
    w.Start(QStringLiteral("wp:cNvGraphicFramePr"));
    w.Empty(QStringLiteral("a:graphicFrameLocks"),
            {{QStringLiteral("noChangeAspect"), QStringLiteral("1")}});
    w.End();
    w.Start(QStringLiteral("a:graphic"));
    w.Start(QStringLiteral("a:graphicData"));
    w.Attribute(QStringLiteral("uri"), PIC);
    w.Start(QStringLiteral("pic:pic"));
    w.Start(QStringLiteral("pic:nvPicPr"));
    w.Empty(QStringLiteral("pic:cNvPr"),
            {{QStringLiteral("id"), QString::number(number)},
             {QStringLiteral("name"), QStringLiteral("image%1.png").arg(number)}});
    w.Empty(QStringLiteral("pic:cNvPicPr"));
    w.End();
    w.Start(QStringLiteral("pic:blipFill"));
    w.Empty(QStringLiteral("a:blip"), {{QStringLiteral("r:embed"), media.Id}});
    w.Start(QStringLiteral("a:stretch"));
    w.Empty(QStringLiteral("a:fillRect"));
    w.End();
    w.End();
    w.Start(QStringLiteral("pic:spPr"));
    w.Start(QStringLiteral("a:xfrm"));
    w.Empty(QStringLiteral("a:off"), {{QStringLiteral("x"), QStringLiteral("0")},
                                      {QStringLiteral("y"), QStringLiteral("0")}});
    w.Empty(QStringLiteral("a:ext"), {{QStringLiteral("cx"), cx}, {QStringLiteral("cy"), cy}});
    w.End();
    w.Start(QStringLiteral("a:prstGeom"));
    w.Attribute(QStringLiteral("prst"), QStringLiteral("rect"));
    w.Empty(QStringLiteral("a:avLst"));
    w.End();
    w.End();
    w.End(); // pic:pic
    w.End(); // a:graphicData
    w.End(); // a:graphic
    w.End(); // wp:inline
    w.End(); // w:drawing
    w.End(); // w:r
}

void TDocumentBuilder::AddPageBreak() {
    TFragmentWriter w(*FWriter);
    w.Start(QStringLiteral("w:p"));
    w.Start(QStringLiteral("w:r"));
    w.Empty(QStringLiteral("w:br"), {{QStringLiteral("w:type"), QStringLiteral("page")}});
    w.End();
    w.End();
}

TDocxPackage TDocumentBuilder::Package() const {
    TDocxPackage package;
    package.SetPart(
        QStringLiteral("[Content_Types].xml"),
        QByteArrayLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" "
            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Default Extension=\"png\" ContentType=\"image/png\"/>"
            "<Override PartName=\"/word/document.xml\" "
            "ContentType=\"application/"
            "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
            "<Override PartName=\"/word/styles.xml\" "
            "ContentType=\"application/"
            "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
            "</Types>"));
    TRelationships packageRels;
    packageRels.Add(QString::fromLatin1(TRelationships::OfficeDocumentType),
                    QStringLiteral("word/document.xml"));
    package.SetPart(QStringLiteral("_rels/.rels"), packageRels.Serialize());

    QByteArray document(XmlDeclaration);
    document += "<w:document xmlns:w=\"" + W.toUtf8() + "\" xmlns:r=\"" + R.toUtf8() +
                "\" xmlns:wp=\"" + WP.toUtf8() + "\" xmlns:a=\"" + A.toUtf8() + "\" xmlns:pic=\"" +
                PIC.toUtf8() + "\"><w:body>";
    document += FBody;
    // A4 portrait, 20 mm margins.
    document += "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" "
                "w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"567\" "
                "w:footer=\"567\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
    package.SetPart(QStringLiteral("word/document.xml"), document);

    TRelationships rels;
    rels.Add(QString::fromLatin1(TRelationships::StylesType), QStringLiteral("styles.xml"));
    for (const TMedia& media : FMedia) {
        // The body names each picture by the id it was written with.
        rels.Insert(
            {media.Id, QString::fromLatin1(TRelationships::ImageType),
             TRelationships::RelativeTarget(QStringLiteral("word/document.xml"), media.PartName),
             false});
        package.SetPart(media.PartName, media.Bytes);
    }
    package.SetPart(QStringLiteral("word/styles.xml"), QByteArray(StylesXml));
    package.SetPart(QStringLiteral("word/_rels/document.xml.rels"), rels.Serialize());
    return package;
}

} // namespace korvex
