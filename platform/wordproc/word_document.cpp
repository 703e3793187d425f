#include "platform/wordproc/word_document.h"

#include "platform/wordproc/word_error.h"
#include "platform/wordproc/xml_part.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace korvex {

namespace {

const QString MainNs =
    QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString W_BODY = QStringLiteral("w:body");
const QString W_P = QStringLiteral("w:p");
const QString W_PPR = QStringLiteral("w:pPr");
const QString W_RPR = QStringLiteral("w:rPr");
const QString W_SECTPR = QStringLiteral("w:sectPr");
const QString W_FLDCHAR = QStringLiteral("w:fldChar");
const QString W_FLDCHARTYPE = QStringLiteral("w:fldCharType");
const QString W_ID = QStringLiteral("w:id");
const QString W_NAME = QStringLiteral("w:name");
const QString WP_INLINE = QStringLiteral("wp:inline");
const QChar EnSpace(0x2002);

// The elements of Root's subtree (Root included) in document order.
QList<QDomElement> Elements(const QDomElement& Root) {
    QList<QDomElement> elements;
    for (QDomElement element = Root; !element.isNull(); element = NextElement(element, Root)) {
        elements.append(element);
    }
    return elements;
}

// Relationship references are the attributes in the relationships namespace,
// which documents write with the prefix "r" (r:id, r:embed, r:link, ...).
bool IsRelationshipAttribute(const QString& Name) {
    return Name.startsWith(QLatin1String("r:"));
}

QStringList RelationshipReferences(const QDomElement& Root) {
    QStringList ids;
    for (const QDomElement& element : Elements(Root)) {
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            if (IsRelationshipAttribute(attribute.name())) {
                ids.append(attribute.value());
            }
        }
    }
    return ids;
}

// Declares Type for the part: nothing when the package already gives it that
// type, a default for a new extension, else an override.
void SetPartType(TDocxPackage& Package, const QString& PartName, const QString& Type) {
    if (Type.isEmpty()) {
        return;
    }
    const QString current = Package.ContentType(PartName);
    if (current == Type) {
        return;
    }
    if (current.isEmpty()) {
        Package.SetDefaultContentType(PartName.mid(PartName.lastIndexOf(u'.') + 1), Type);
    } else {
        Package.SetOverrideContentType(PartName, Type);
    }
}

qint64 NumberAttribute(const QDomElement& Element, const QString& Name) {
    bool ok = false;
    const qint64 value = Element.attribute(Name).toLongLong(&ok);
    return ok ? value : 0;
}

QByteArray PngOfPicture(int N, const QImage& Image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (Image.isNull() || !writer.write(Image)) {
        throw EWordError(
            QStringLiteral("The picture for inline picture %1 cannot be stored.").arg(N));
    }
    return bytes;
}

} // namespace

TWordDocument::TWordDocument(TDocxPackage Package, const QString& FileName, bool ReadOnly)
    : FPackage(std::move(Package)), FFileName(FileName), FReadOnly(ReadOnly) {
    const QString name = FileName.isEmpty() ? QStringLiteral("(new document)") : FileName;
    const QString packageRels = TRelationships::RelsPartName(QString());
    if (FPackage.HasPart(packageRels)) {
        const TRelationships rels = TRelationships::Parse(FPackage.Part(packageRels), packageRels);
        for (const TRelationship& item : rels.Items()) {
            if (item.Type == QLatin1String(TRelationships::OfficeDocumentType) && !item.External) {
                FMainPart = TRelationships::ResolveTarget(QString(), item.Target);
                break;
            }
        }
    }
    if (FMainPart.isEmpty() || !FPackage.HasPart(FMainPart)) {
        throw EWordError(QStringLiteral("The document \"%1\" has no main part.").arg(name));
    }
    FDocument = ParseXmlPart(FPackage.Part(FMainPart), FMainPart);
    const QDomElement root = FDocument.documentElement();
    if (root.tagName() != QLatin1String("w:document") ||
        root.attribute(QStringLiteral("xmlns:w")) != MainNs || Body().isNull()) {
        throw EWordError(
            QStringLiteral("The document \"%1\" is not a word-processing document of the "
                           "transitional format.")
                .arg(name));
    }
    const QString rels = TRelationships::RelsPartName(FMainPart);
    if (FPackage.HasPart(rels)) {
        FRelationships = TRelationships::Parse(FPackage.Part(rels), rels);
    }
}

TDocxPackage TWordDocument::Package() const {
    TDocxPackage package = FPackage;
    package.SetPart(FMainPart, SerializeXmlPart(FDocument));
    package.SetPart(TRelationships::RelsPartName(FMainPart), FRelationships.Serialize());
    return package;
}

void TWordDocument::SaveAs(const QString& FileName, const TFileWriter& Writer) {
    if (FReadOnly && !FFileName.isEmpty() &&
        QFileInfo(FileName).absoluteFilePath() == QFileInfo(FFileName).absoluteFilePath()) {
        throw EWordError(
            QStringLiteral("The document \"%1\" is open read-only and cannot be saved over "
                           "its own file.")
                .arg(FileName));
    }
    Package().SaveToFile(FileName, Writer);
    FFileName = FileName;
    FReadOnly = false;
    FModified = false;
}

QDomElement TWordDocument::Body() const {
    return FDocument.documentElement().firstChildElement(W_BODY);
}

QDomElement TWordDocument::BodySectionProperties() const {
    const QDomElement last = Body().lastChildElement();
    return last.tagName() == W_SECTPR ? last : QDomElement();
}

// ---- form fields ----

std::vector<TWordDocument::TField> TWordDocument::Fields() const {
    struct TOpen {
        TField Field;
        bool IsForm = false;
        size_t Order = 0;
        QString Bookmark; // the first bookmark that starts in the field's code
    };
    std::vector<TOpen> open;
    std::vector<std::pair<size_t, TField>> done;
    size_t order = 0;
    const QDomElement body = Body();
    for (const QDomElement& element : Elements(body)) {
        if (element.tagName() == QLatin1String("w:bookmarkStart")) {
            if (!open.empty() && open.back().Field.Separate.isNull() &&
                open.back().Bookmark.isEmpty()) {
                open.back().Bookmark = element.attribute(QStringLiteral("w:name"));
            }
            continue;
        }
        if (element.tagName() != W_FLDCHAR) {
            continue;
        }
        const QString type = element.attribute(W_FLDCHARTYPE);
        if (type == QLatin1String("begin")) {
            TOpen field;
            field.Field.Begin = element;
            const QDomElement data = element.firstChildElement(QStringLiteral("w:ffData"));
            field.IsForm = !data.isNull();
            field.Field.Name = data.firstChildElement(W_NAME).attribute(QStringLiteral("w:val"));
            field.Order = order++;
            open.push_back(field);
        } else if (type == QLatin1String("separate") && !open.empty()) {
            open.back().Field.Separate = element;
        } else if (type == QLatin1String("end") && !open.empty()) {
            TOpen field = open.back();
            open.pop_back();
            field.Field.End = element;
            // A form field is known by its bookmark; LibreOffice keeps the
            // name there and gives the field data a copy's name ("Q5Ver_Copy_1").
            if (!field.Bookmark.isEmpty()) {
                field.Field.Name = field.Bookmark;
            }
            if (field.IsForm) {
                done.emplace_back(field.Order, field.Field);
            }
        }
    }
    std::sort(done.begin(), done.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TField> fields;
    for (auto& [position, field] : done) {
        fields.push_back(field);
    }
    return fields;
}

std::optional<TWordDocument::TField> TWordDocument::FieldByName(const QString& Name) const {
    for (const TField& field : Fields()) {
        if (field.Name == Name) {
            return field;
        }
    }
    return std::nullopt;
}

QString TWordDocument::FieldResult(const TField& Field) const {
    if (Field.Separate.isNull()) {
        return {};
    }
    const QDomElement body = Body();
    const QDomNode endRun = Field.End.parentNode();
    QString text;
    for (QDomElement element = NextElementAfter(Field.Separate.parentNode(), body);
         !element.isNull() && element != endRun && element != Field.End;
         element = NextElement(element, body)) {
        const QString tag = element.tagName();
        if (tag == W_P) {
            text += QChar(13);
        } else if (tag == QLatin1String("w:t")) {
            text += element.text();
        } else if (tag == QLatin1String("w:tab") &&
                   element.parentNode().toElement().tagName() != QLatin1String("w:tabs")) {
            text += u'\t';
        } else if (tag == QLatin1String("w:br") || tag == QLatin1String("w:cr")) {
            text += QChar(11);
        }
    }
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == EnSpace) {
        ++first;
    }
    while (last > first && text[last - 1] == EnSpace) {
        --last;
    }
    return text.mid(first, last - first);
}

int TWordDocument::FormFieldCount() const {
    return int(Fields().size());
}

QString TWordDocument::FormFieldName(int Index) const {
    const std::vector<TField> fields = Fields();
    if (Index < 1 || Index > int(fields.size())) {
        throw EWordError(QStringLiteral("The document has no form field %1.").arg(Index));
    }
    return fields[size_t(Index - 1)].Name;
}

QString TWordDocument::FormFieldResult(int Index) const {
    const std::vector<TField> fields = Fields();
    if (Index < 1 || Index > int(fields.size())) {
        throw EWordError(QStringLiteral("The document has no form field %1.").arg(Index));
    }
    return FieldResult(fields[size_t(Index - 1)]);
}

bool TWordDocument::HasFormField(const QString& Name) const {
    return FieldByName(Name).has_value();
}

bool TWordDocument::SetFormFieldResult(const QString& Name, const QString& Text) {
    const std::optional<TField> field = FieldByName(Name);
    if (!field) {
        return false;
    }
    QDomElement beginRun = field->Begin.parentNode().toElement();
    QDomElement endRun = field->End.parentNode().toElement();
    QDomElement runProperties = beginRun.firstChildElement(W_RPR);
    QDomElement separateRun;
    if (field->Separate.isNull()) {
        separateRun = FDocument.createElement(QStringLiteral("w:r"));
        if (!runProperties.isNull()) {
            separateRun.appendChild(runProperties.cloneNode());
        }
        QDomElement separate = FDocument.createElement(W_FLDCHAR);
        separate.setAttribute(W_FLDCHARTYPE, QStringLiteral("separate"));
        separateRun.appendChild(separate);
        endRun.parentNode().insertBefore(separateRun, endRun);
    } else {
        separateRun = field->Separate.parentNode().toElement();
    }
    QDomNode paragraph = separateRun.parentNode();
    QDomNode endParagraph = endRun.parentNode();
    if (paragraph != endParagraph) {
        // The old result runs over paragraphs: the field's end and what
        // follows it move into the paragraph of the separator.
        if (paragraph.parentNode() != endParagraph.parentNode()) {
            throw EWordError(
                QStringLiteral("The form field \"%1\" cannot be set: its result crosses a table.")
                    .arg(Name));
        }
        for (QDomNode node = paragraph.nextSibling(); !node.isNull() && node != endParagraph;) {
            const QDomNode next = node.nextSibling();
            paragraph.parentNode().removeChild(node);
            node = next;
        }
        for (QDomNode node = endParagraph.firstChild(); !node.isNull() && node != endRun;) {
            const QDomNode next = node.nextSibling();
            endParagraph.removeChild(node);
            node = next;
        }
        for (QDomNode node = separateRun.nextSibling(); !node.isNull();) {
            const QDomNode next = node.nextSibling();
            if (node.toElement().tagName() == QLatin1String("w:r") &&
                !node.firstChildElement(W_RPR).isNull() && runProperties.isNull()) {
                runProperties = node.firstChildElement(W_RPR);
            }
            paragraph.removeChild(node);
            node = next;
        }
        for (QDomNode node = endRun; !node.isNull();) {
            const QDomNode next = node.nextSibling();
            paragraph.appendChild(node);
            node = next;
        }
        endParagraph.parentNode().removeChild(endParagraph);
    } else {
        bool first = true;
        for (QDomNode node = separateRun.nextSibling(); !node.isNull() && node != endRun;) {
            const QDomNode next = node.nextSibling();
            const QDomElement properties = node.firstChildElement(W_RPR);
            if (first && node.toElement().tagName() == QLatin1String("w:r") &&
                !properties.isNull()) {
                runProperties = properties;
                first = false;
            }
            paragraph.removeChild(node);
            node = next;
        }
    }
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    QString text = Text;
    text.replace(lineBreak, QString(QChar(11)));
    if (!text.isEmpty()) {
        paragraph.insertAfter(MakeTextRun(FDocument, text, runProperties), separateRun);
    }
    FModified = true;
    return true;
}

// ---- tables ----

int TWordDocument::TableCount() const {
    int count = 0;
    const QDomElement body = Body();
    for (QDomElement table = body.firstChildElement(QStringLiteral("w:tbl")); !table.isNull();
         table = table.nextSiblingElement(QStringLiteral("w:tbl"))) {
        ++count;
    }
    return count;
}

TWordTable TWordDocument::Table(int Index) const {
    int number = 1;
    const QDomElement body = Body();
    for (QDomElement table = body.firstChildElement(QStringLiteral("w:tbl")); !table.isNull();
         table = table.nextSiblingElement(QStringLiteral("w:tbl")), ++number) {
        if (number == Index) {
            return TWordTable(table);
        }
    }
    throw EWordError(QStringLiteral("The document has no table %1.").arg(Index));
}

// ---- pictures ----

int TWordDocument::InlinePictureCount() const {
    return Body().elementsByTagName(WP_INLINE).count();
}

QDomElement TWordDocument::InlineShape(int N) const {
    // (QDomNodeList::item must not see a negative index.)
    const QDomNodeList shapes = Body().elementsByTagName(WP_INLINE);
    return N < 1 || N > shapes.count() ? QDomElement() : shapes.item(N - 1).toElement();
}

TInlinePicture TWordDocument::InlinePicture(int N) const {
    const QDomElement inlineShape = InlineShape(N);
    if (inlineShape.isNull()) {
        throw EWordError(QStringLiteral("The document has no inline picture %1.").arg(N));
    }
    TInlinePicture picture;
    const QDomElement extent = inlineShape.firstChildElement(QStringLiteral("wp:extent"));
    picture.Cx = NumberAttribute(extent, QStringLiteral("cx"));
    picture.Cy = NumberAttribute(extent, QStringLiteral("cy"));
    const QDomElement blip =
        inlineShape.elementsByTagName(QStringLiteral("a:blip")).item(0).toElement();
    picture.RelationshipId = blip.attribute(QStringLiteral("r:embed"));
    if (const TRelationship* item = FRelationships.Find(picture.RelationshipId);
        item && !item->External) {
        picture.PartName = TRelationships::ResolveTarget(FMainPart, item->Target);
        picture.ContentType = FPackage.ContentType(picture.PartName);
    }
    return picture;
}

void TWordDocument::ReplaceInlinePicture(int N, const QByteArray& Bytes, const QString& Extension,
                                         const QString& ContentType, qint64 Cx, qint64 Cy) {
    QDomElement inlineShape = InlineShape(N);
    if (inlineShape.isNull()) {
        throw EWordError(QStringLiteral("The document has no inline picture %1.").arg(N));
    }
    QDomElement blip = inlineShape.elementsByTagName(QStringLiteral("a:blip")).item(0).toElement();
    if (blip.isNull()) {
        throw EWordError(
            QStringLiteral("Inline shape %1 of the document is not a picture.").arg(N));
    }
    const qsizetype slash = FMainPart.lastIndexOf(u'/');
    const QString folder =
        (slash < 0 ? QString() : FMainPart.left(slash + 1)) + QStringLiteral("media");
    const QString partName = FPackage.UniquePartName(folder, QStringLiteral("image"), Extension);
    FPackage.SetPart(partName, Bytes);
    SetPartType(FPackage, partName, ContentType);
    const QString oldId = blip.attribute(QStringLiteral("r:embed"));
    blip.setAttribute(QStringLiteral("r:embed"),
                      FRelationships.Add(QString::fromLatin1(TRelationships::ImageType),
                                         TRelationships::RelativeTarget(FMainPart, partName)));
    QDomElement extent = inlineShape.firstChildElement(QStringLiteral("wp:extent"));
    extent.setAttribute(QStringLiteral("cx"), QString::number(Cx));
    extent.setAttribute(QStringLiteral("cy"), QString::number(Cy));
    QDomElement ext = inlineShape.elementsByTagName(QStringLiteral("pic:spPr"))
                          .item(0)
                          .firstChildElement(QStringLiteral("a:xfrm"))
                          .firstChildElement(QStringLiteral("a:ext"));
    if (!ext.isNull()) {
        ext.setAttribute(QStringLiteral("cx"), QString::number(Cx));
        ext.setAttribute(QStringLiteral("cy"), QString::number(Cy));
    }
    RemoveUnusedImage(oldId);
    FModified = true;
}

void TWordDocument::ReplaceInlinePicture(int N, const QImage& Image) {
    const QByteArray bytes = PngOfPicture(N, Image);
    // 1 m = 36,000,000 EMU; without a resolution of its own the image has 96 dpi.
    auto emu = [](int Pixels, int DotsPerMetre) {
        const double perMetre = DotsPerMetre > 0 ? DotsPerMetre : 96 / 0.0254;
        return qint64(std::nearbyint(Pixels * 36e6 / perMetre));
    };
    ReplaceInlinePicture(N, bytes, QStringLiteral("png"), QStringLiteral("image/png"),
                         emu(Image.width(), Image.dotsPerMeterX()),
                         emu(Image.height(), Image.dotsPerMeterY()));
}

void TWordDocument::ReplaceInlinePictureInPlace(int N, const QImage& Image) {
    const TInlinePicture placeholder = InlinePicture(N);
    ReplaceInlinePicture(N, PngOfPicture(N, Image), QStringLiteral("png"),
                         QStringLiteral("image/png"), placeholder.Cx, placeholder.Cy);
}

void TWordDocument::RemoveUnusedImage(const QString& RelationshipId) {
    if (RelationshipId.isEmpty() ||
        RelationshipReferences(FDocument.documentElement()).contains(RelationshipId)) {
        return;
    }
    const TRelationship* item = FRelationships.Find(RelationshipId);
    if (!item || item->External) {
        FRelationships.Remove(RelationshipId);
        return;
    }
    const QString partName = TRelationships::ResolveTarget(FMainPart, item->Target);
    FRelationships.Remove(RelationshipId);
    for (const TRelationship& other : FRelationships.Items()) {
        if (!other.External && TRelationships::ResolveTarget(FMainPart, other.Target) == partName) {
            return;
        }
    }
    // Another part (a header, say) may show the same image.
    if (TRelationships::IsLinked(FPackage, partName, TRelationships::RelsPartName(FMainPart))) {
        return;
    }
    FPackage.RemovePart(partName);
    FPackage.RemoveOverrideContentType(partName);
}

// ---- body content ----

QString TWordDocument::Text() const {
    QString text;
    for (const QDomElement& element : Elements(Body())) {
        if (element.tagName() == W_P) {
            text += ParagraphText(element) + QChar(13);
        }
    }
    return text;
}

void TWordDocument::ClearContent() {
    QDomElement body = Body();
    const QDomElement section = BodySectionProperties();
    for (QDomNode node = body.firstChild(); !node.isNull();) {
        const QDomNode next = node.nextSibling();
        if (node != section) {
            body.removeChild(node);
        }
        node = next;
    }
    FModified = true;
}

QString TWordDocument::CopyPart(const TDocxPackage& Source, const QString& PartName,
                                QHash<QString, QString>& Copied) {
    if (const auto found = Copied.constFind(PartName); found != Copied.constEnd()) {
        return found.value();
    }
    const qsizetype slash = PartName.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QStringLiteral("word") : PartName.left(slash);
    const QString file = PartName.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QStringLiteral("bin") : file.mid(dot + 1);
    QString stem = dot < 0 ? file : file.left(dot);
    static const QRegularExpression trailingDigits(QStringLiteral("\\d+$"));
    stem.remove(trailingDigits);
    if (stem.isEmpty()) {
        stem = QStringLiteral("part");
    }
    const QString copy = FPackage.UniquePartName(folder, stem, extension);
    Copied.insert(PartName, copy);
    FPackage.SetPart(copy, Source.Part(PartName));
    SetPartType(FPackage, copy, Source.ContentType(PartName));
    const QString relsName = TRelationships::RelsPartName(PartName);
    if (Source.HasPart(relsName)) {
        TRelationships rels = TRelationships::Parse(Source.Part(relsName), relsName);
        for (const TRelationship& item : std::vector<TRelationship>(rels.Items())) {
            const QString target = TRelationships::ResolveTarget(PartName, item.Target);
            if (!item.External && !target.isEmpty() && Source.HasPart(target)) {
                rels.SetTarget(item.Id, TRelationships::RelativeTarget(
                                            copy, CopyPart(Source, target, Copied)));
            }
        }
        FPackage.SetPart(TRelationships::RelsPartName(copy), rels.Serialize());
    }
    return copy;
}

void TWordDocument::AppendContent(const TWordDocument& Source, bool SectionBreak) {
    QDomElement body = Body();
    const QDomElement section = BodySectionProperties();
    auto insert = [&](const QDomNode& Node) {
        if (section.isNull()) {
            body.appendChild(Node);
        } else {
            body.insertBefore(Node, section);
        }
    };
    const bool empty = body.firstChildElement() == section || body.firstChildElement().isNull();
    if (SectionBreak && !empty) {
        // The break is the section properties in the last paragraph of the
        // section that ends; a new section starts on a new page.
        QDomElement last =
            section.isNull() ? body.lastChildElement() : section.previousSiblingElement();
        QDomElement paragraph;
        if (last.tagName() == W_P &&
            last.firstChildElement(W_PPR).firstChildElement(W_SECTPR).isNull()) {
            paragraph = last;
        } else {
            paragraph = FDocument.createElement(W_P);
            insert(paragraph);
        }
        QDomElement properties = paragraph.firstChildElement(W_PPR);
        if (properties.isNull()) {
            properties = FDocument.createElement(W_PPR);
            paragraph.insertBefore(properties, paragraph.firstChild());
        }
        QDomElement breakSection =
            section.isNull() ? FDocument.createElement(W_SECTPR) : section.cloneNode().toElement();
        const QDomElement oldType = breakSection.firstChildElement(QStringLiteral("w:type"));
        if (!oldType.isNull()) {
            breakSection.removeChild(oldType);
        }
        QDomElement type = FDocument.createElement(QStringLiteral("w:type"));
        type.setAttribute(QStringLiteral("w:val"), QStringLiteral("nextPage"));
        static const QSet<QString> before{
            QStringLiteral("w:headerReference"), QStringLiteral("w:footerReference"),
            QStringLiteral("w:footnotePr"), QStringLiteral("w:endnotePr")};
        QDomElement after = breakSection.firstChildElement();
        while (!after.isNull() && before.contains(after.tagName())) {
            after = after.nextSiblingElement();
        }
        breakSection.insertBefore(type, after);
        const QDomElement change = properties.firstChildElement(QStringLiteral("w:pPrChange"));
        properties.insertBefore(breakSection, change);
    }

    // Ids already in use here.
    qint64 drawingId = 0;
    qint64 bookmarkId = -1;
    QSet<QString> bookmarkNames;
    for (const QDomElement& element : Elements(FDocument.documentElement())) {
        if (element.tagName() == QLatin1String("wp:docPr")) {
            drawingId = std::max(drawingId, NumberAttribute(element, QStringLiteral("id")));
        } else if (element.tagName() == QLatin1String("w:bookmarkStart")) {
            bookmarkId = std::max(bookmarkId, NumberAttribute(element, W_ID));
            bookmarkNames.insert(element.attribute(W_NAME));
        }
    }

    QHash<QString, QString> relationshipIds;
    QHash<QString, QString> copiedParts;
    QHash<QString, QString> bookmarkIds; // source id -> new id; empty when dropped
    QList<QDomElement> dropped;
    auto mapRelationship = [&](const QString& Id) -> QString {
        if (const auto found = relationshipIds.constFind(Id); found != relationshipIds.constEnd()) {
            return found.value();
        }
        const TRelationship* item = Source.FRelationships.Find(Id);
        QString mapped = Id;
        if (item && item->External) {
            mapped = FRelationships.Add(item->Type, item->Target, true);
        } else if (item) {
            const QString part = TRelationships::ResolveTarget(Source.FMainPart, item->Target);
            if (!part.isEmpty() && Source.FPackage.HasPart(part)) {
                const QString copy = CopyPart(Source.FPackage, part, copiedParts);
                mapped =
                    FRelationships.Add(item->Type, TRelationships::RelativeTarget(FMainPart, copy));
            }
        }
        relationshipIds.insert(Id, mapped);
        return mapped;
    };

    const QDomElement sourceSection = Source.BodySectionProperties();
    for (QDomElement child = Source.Body().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child == sourceSection) {
            continue;
        }
        const QDomElement imported = FDocument.importNode(child, true).toElement();
        for (QDomElement element : Elements(imported)) {
            const QDomNamedNodeMap attributes = element.attributes();
            for (int i = 0; i < attributes.count(); ++i) {
                QDomAttr attribute = attributes.item(i).toAttr();
                if (IsRelationshipAttribute(attribute.name())) {
                    attribute.setValue(mapRelationship(attribute.value()));
                }
            }
            const QString tag = element.tagName();
            if (tag == QLatin1String("wp:docPr")) {
                element.setAttribute(QStringLiteral("id"), QString::number(++drawingId));
            } else if (tag == QLatin1String("w:bookmarkStart")) {
                const QString name = element.attribute(W_NAME);
                if (bookmarkNames.contains(name)) {
                    bookmarkIds.insert(element.attribute(W_ID), QString());
                    dropped.append(element);
                } else {
                    bookmarkNames.insert(name);
                    const QString id = QString::number(++bookmarkId);
                    bookmarkIds.insert(element.attribute(W_ID), id);
                    element.setAttribute(W_ID, id);
                }
            } else if (tag == QLatin1String("w:bookmarkEnd")) {
                const QString id = bookmarkIds.value(element.attribute(W_ID));
                if (id.isEmpty()) {
                    dropped.append(element);
                } else {
                    element.setAttribute(W_ID, id);
                }
            }
        }
        insert(imported);
    }
    for (QDomElement& element : dropped) {
        element.parentNode().removeChild(element);
    }
    FModified = true;
}

} // namespace korvex
