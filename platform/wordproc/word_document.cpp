#include "platform/wordproc/word_document.h"

#include "platform/wordproc/deferred_part.h"
#include "platform/wordproc/picture_encoder.h"
#include "platform/wordproc/word_error.h"
#include "platform/wordproc/xml_part.h"

#include <QFileInfo>
#include <QHash>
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

// Whether taking Node out changes what a document finds of its structure: a
// field character, an inline shape, a bookmark (it names a field) or a
// relationship reference in its subtree.
bool HoldsStructure(const QDomNode& Node) {
    if (!Node.isElement()) {
        return false;
    }
    for (const QDomElement& element : Elements(Node.toElement())) {
        const QString tag = element.tagName();
        if (tag == W_FLDCHAR || tag == WP_INLINE || tag == QLatin1String("w:bookmarkStart")) {
            return true;
        }
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            if (IsRelationshipAttribute(attributes.item(i).toAttr().name())) {
                return true;
            }
        }
    }
    return false;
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
    package.SetPart(FMainPart, MainPartBytes());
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
    TakeInAppended();
    return RawBody();
}

QDomElement TWordDocument::BodySectionProperties() const {
    return SectionPropertiesOf(Body());
}

// ---- form fields ----

TWordDocument::TStructure& TWordDocument::Structure() const {
    if (FStructure) {
        return *FStructure;
    }
    TStructure structure;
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
        if (element.tagName() == WP_INLINE) {
            structure.InlineShapes.append(element);
            continue;
        }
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
    for (auto& [position, field] : done) {
        // The first field of a name is the one that name finds.
        if (!structure.FieldIndex.contains(field.Name)) {
            structure.FieldIndex.insert(field.Name, int(structure.Fields.size()));
        }
        structure.Fields.push_back(field);
    }
    FStructure = std::move(structure);
    return *FStructure;
}

const QHash<QString, int>& TWordDocument::References() const {
    TStructure& structure = Structure();
    if (!structure.References) {
        QHash<QString, int> counts;
        for (const QString& id : RelationshipReferences(FDocument.documentElement())) {
            ++counts[id];
        }
        structure.References = std::move(counts);
    }
    return *structure.References;
}

std::optional<TWordDocument::TField> TWordDocument::FieldByName(const QString& Name) const {
    const TStructure& structure = Structure();
    const auto found = structure.FieldIndex.constFind(Name);
    if (found == structure.FieldIndex.constEnd()) {
        return std::nullopt;
    }
    return structure.Fields[size_t(found.value())];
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
    const std::vector<TField>& fields = Fields();
    if (Index < 1 || Index > int(fields.size())) {
        throw EWordError(QStringLiteral("The document has no form field %1.").arg(Index));
    }
    return fields[size_t(Index - 1)].Name;
}

QString TWordDocument::FormFieldResult(int Index) const {
    const std::vector<TField>& fields = Fields();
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
        StructureChanged();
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
        StructureChanged();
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
            if (HoldsStructure(node)) {
                StructureChanged();
            }
            paragraph.removeChild(node);
            node = next;
        }
    }
    const QString text = TextLines(Text).join(QChar(11));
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
            // The table may be changed through its handle.
            StructureChanged();
            return TWordTable(table);
        }
    }
    throw EWordError(QStringLiteral("The document has no table %1.").arg(Index));
}

// ---- pictures ----

int TWordDocument::InlinePictureCount() const {
    return int(Structure().InlineShapes.size());
}

QDomElement TWordDocument::InlineShape(int N) const {
    const QList<QDomElement>& shapes = Structure().InlineShapes;
    return N < 1 || N > shapes.size() ? QDomElement() : shapes[N - 1];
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
    PlacePicture(N, Bytes, Extension, ContentType, Cx, Cy);
}

void TWordDocument::PlacePicture(int N, const TPictureBytes& Bytes, const QString& Extension,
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
    if (const auto* deferred = std::get_if<std::shared_ptr<const TDeferredPart>>(&Bytes)) {
        FPackage.SetDeferredPart(partName, *deferred);
    } else {
        FPackage.SetPart(partName, std::get<QByteArray>(Bytes));
    }
    SetPartType(FPackage, partName, ContentType);
    const QString oldId = blip.attribute(QStringLiteral("r:embed"));
    const QString newId = FRelationships.Add(QString::fromLatin1(TRelationships::ImageType),
                                             TRelationships::RelativeTarget(FMainPart, partName));
    blip.setAttribute(QStringLiteral("r:embed"), newId);
    if (TStructure& structure = Structure(); structure.References) {
        --(*structure.References)[oldId];
        ++(*structure.References)[newId];
    }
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
    RemoveUnusedPart(oldId);
    FModified = true;
}

TWordDocument::TPictureBytes TWordDocument::PngOf(int N, const QImage& Image) const {
    QByteArray bytes;
    if (!Image.isNull()) {
        if (FEncoder) {
            return FEncoder->Encode(Image);
        }
        bytes = EncodePicturePng(Image);
    }
    if (bytes.isEmpty()) {
        throw EWordError(
            QStringLiteral("The picture for inline picture %1 cannot be stored.").arg(N));
    }
    return bytes;
}

void TWordDocument::ReplaceInlinePicture(int N, const QImage& Image) {
    const TPictureBytes bytes = PngOf(N, Image);
    // 1 m = 36,000,000 EMU; without a resolution of its own the image has 96 dpi.
    auto emu = [](int Pixels, int DotsPerMetre) {
        const double perMetre = DotsPerMetre > 0 ? DotsPerMetre : 96 / 0.0254;
        return qint64(std::nearbyint(Pixels * 36e6 / perMetre));
    };
    PlacePicture(N, bytes, QStringLiteral("png"), QStringLiteral("image/png"),
                 emu(Image.width(), Image.dotsPerMeterX()),
                 emu(Image.height(), Image.dotsPerMeterY()));
}

void TWordDocument::ReplaceInlinePictureInPlace(int N, const QImage& Image) {
    const TInlinePicture placeholder = InlinePicture(N);
    PlacePicture(N, PngOf(N, Image), QStringLiteral("png"), QStringLiteral("image/png"),
                 placeholder.Cx, placeholder.Cy);
}

void TWordDocument::ReplaceInlinePictureInPlace(int N, std::shared_ptr<const TDeferredPart> Png) {
    const TInlinePicture placeholder = InlinePicture(N);
    PlacePicture(N, std::move(Png), QStringLiteral("png"), QStringLiteral("image/png"),
                 placeholder.Cx, placeholder.Cy);
}

void TWordDocument::RemoveUnusedPart(const QString& RelationshipId) {
    if (RelationshipId.isEmpty() || References().value(RelationshipId) > 0) {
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
    FPackage.RemovePart(TRelationships::RelsPartName(partName));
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

void TWordDocument::InsertParagraphAtStart(const QString& Text) {
    QDomElement body = Body();
    QDomElement paragraph = FDocument.createElement(W_P);
    const QString text = TextLines(Text).join(QChar(11));
    if (!text.isEmpty()) {
        paragraph.appendChild(MakeTextRun(FDocument, text, QDomElement()));
    }
    body.insertBefore(paragraph, body.firstChild());
    FModified = true;
}

void TWordDocument::ClearContent() {
    QDomElement body = Body();
    const QDomElement section = BodySectionProperties();
    // The parts that the content refers to (its pictures, say) go with it,
    // unless the section properties or another part refer to them too.
    QStringList referred;
    for (QDomNode node = body.firstChild(); !node.isNull();) {
        const QDomNode next = node.nextSibling();
        if (node != section) {
            if (node.isElement()) {
                referred.append(RelationshipReferences(node.toElement()));
            }
            body.removeChild(node);
        }
        node = next;
    }
    StructureChanged();
    referred.removeDuplicates();
    for (const QString& id : std::as_const(referred)) {
        RemoveUnusedPart(id);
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
    FPackage.CopyPart(copy, Source, PartName);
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

// ---- appending ----

namespace {

// Marks where the appended content goes when the main part is written.
const QString AppendedMarker = QStringLiteral("korvex-appended-content");

} // namespace

QDomElement TWordDocument::RawBody() const {
    return FDocument.documentElement().firstChildElement(W_BODY);
}

QDomElement TWordDocument::SectionPropertiesOf(const QDomElement& ABody) {
    const QDomElement last = ABody.lastChildElement();
    return last.tagName() == W_SECTPR ? last : QDomElement();
}

void TWordDocument::InsertAtBodyEnd(const QDomNode& Node) const {
    QDomElement body = RawBody();
    const QDomElement section = SectionPropertiesOf(body);
    if (section.isNull()) {
        body.appendChild(Node);
    } else {
        body.insertBefore(Node, section);
    }
}

bool TWordDocument::HasAppended() const {
    return !FAppended.isEmpty() || !FAppendedLast.isNull();
}

void TWordDocument::FlushAppendedLast() const {
    if (!FAppendedLast.isNull()) {
        AppendXmlNode(FAppended, FAppendedLast, nullptr);
        FAppendedLast = QDomElement();
    }
}

void TWordDocument::TakeInAppended() const {
    if (!HasAppended()) {
        return;
    }
    // The same tree: a document handle shares it.
    QDomDocument document = FDocument;
    if (!FAppended.isEmpty()) {
        // The content is read inside a body that declares the document's namespaces.
        QByteArray wrapped = QByteArrayLiteral("<w:body");
        for (const auto& [name, value] : XmlAttributesOf(document.documentElement())) {
            if (name.startsWith(QLatin1String("xmlns"))) {
                wrapped.append(' ').append(name.toUtf8()).append("=\"");
                AppendXmlEscaped(wrapped, value, true);
                wrapped.append('"');
            }
        }
        wrapped.append('>').append(FAppended).append("</w:body>");
        const QDomDocument content = ParseXmlPart(wrapped, FMainPart);
        for (QDomNode child = content.documentElement().firstChild(); !child.isNull();
             child = child.nextSibling()) {
            InsertAtBodyEnd(document.importNode(child, true));
        }
    }
    if (!FAppendedLast.isNull()) {
        InsertAtBodyEnd(FAppendedLast);
    }
    FAppended.clear();
    FAppendedLast = QDomElement();
    FAppendState.reset();
    StructureChanged();
}

QByteArray TWordDocument::MainPartBytes() const {
    if (!HasAppended()) {
        return SerializeXmlPart(FDocument);
    }
    // The tree is written with a marker where the appended content stands,
    // which replaces the marker in the bytes.
    QDomDocument document = FDocument;
    const QDomProcessingInstruction marker =
        document.createProcessingInstruction(AppendedMarker, QString());
    InsertAtBodyEnd(marker);
    QByteArray bytes = SerializeXmlPart(FDocument);
    RawBody().removeChild(marker);
    const QByteArray opening = "<?" + AppendedMarker.toUtf8();
    const qsizetype at = bytes.lastIndexOf(opening);
    const qsizetype close = at < 0 ? -1 : bytes.indexOf("?>", at);
    if (close < 0) {
        throw EWordError(QStringLiteral("The document cannot be written: its content is lost."));
    }
    QByteArray main;
    main.reserve(bytes.size() + FAppended.size() + 4096);
    main.append(bytes.constData(), at).append(FAppended);
    if (!FAppendedLast.isNull()) {
        AppendXmlNode(main, FAppendedLast, nullptr);
    }
    main.append(bytes.constData() + close + 2, bytes.size() - close - 2);
    return main;
}

void TWordDocument::AppendContent(const TWordDocument& Source, bool SectionBreak) {
    // The source's body is read as a tree (its own appended content taken in);
    // this document's grows by XML written at its end, not by a tree.
    const QDomElement sourceBody = Source.Body();
    QDomDocument document = FDocument;
    const QDomElement body = RawBody();
    const QDomElement section = SectionPropertiesOf(body);
    const bool appended = HasAppended();
    const bool empty =
        !appended && (body.firstChildElement() == section || body.firstChildElement().isNull());
    if (SectionBreak && !empty) {
        // The break is the section properties in the last paragraph of the
        // section that ends; a new section starts on a new page.
        QDomElement last = appended           ? FAppendedLast
                           : section.isNull() ? body.lastChildElement()
                                              : section.previousSiblingElement();
        QDomElement paragraph;
        if (last.tagName() == W_P &&
            last.firstChildElement(W_PPR).firstChildElement(W_SECTPR).isNull()) {
            paragraph = last;
        } else {
            paragraph = document.createElement(W_P);
            if (appended) {
                FlushAppendedLast();
                FAppendedLast = paragraph;
            } else {
                InsertAtBodyEnd(paragraph);
            }
        }
        QDomElement properties = paragraph.firstChildElement(W_PPR);
        if (properties.isNull()) {
            properties = document.createElement(W_PPR);
            paragraph.insertBefore(properties, paragraph.firstChild());
        }
        QDomElement breakSection =
            section.isNull() ? document.createElement(W_SECTPR) : section.cloneNode().toElement();
        const QDomElement oldType = breakSection.firstChildElement(QStringLiteral("w:type"));
        if (!oldType.isNull()) {
            breakSection.removeChild(oldType);
        }
        QDomElement type = document.createElement(QStringLiteral("w:type"));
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

    // Ids already in use here: found in the tree, then counted on while
    // content is appended (nothing else changes the tree before it is taken in).
    if (!appended) {
        FAppendState.reset();
    }
    if (!FAppendState) {
        TAppendState state;
        for (const QDomElement& element : Elements(document.documentElement())) {
            if (element.tagName() == QLatin1String("wp:docPr")) {
                state.DrawingId =
                    std::max(state.DrawingId, NumberAttribute(element, QStringLiteral("id")));
            } else if (element.tagName() == QLatin1String("w:bookmarkStart")) {
                state.BookmarkId = std::max(state.BookmarkId, NumberAttribute(element, W_ID));
                state.BookmarkNames.insert(element.attribute(W_NAME));
            }
        }
        FAppendState = std::move(state);
    }
    TAppendState& state = *FAppendState;

    QHash<QString, QString> relationshipIds;
    QHash<QString, QString> copiedParts;
    QHash<QString, QString> bookmarkIds; // source id -> new id; empty when dropped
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
    auto setAttribute = [](TXmlAttributes& Attributes, const QString& Name, const QString& Value) {
        for (auto& [name, value] : Attributes) {
            if (name == Name) {
                value = Value;
                return;
            }
        }
        Attributes.append({Name, Value});
    };
    const TXmlElementMapper mapper = [&](const QDomElement& Element, TXmlAttributes& Attributes) {
        const QString tag = Element.tagName();
        if (tag == QLatin1String("w:bookmarkStart")) {
            const QString bookmark = Element.attribute(W_NAME);
            if (state.BookmarkNames.contains(bookmark)) {
                bookmarkIds.insert(Element.attribute(W_ID), QString());
                return false;
            }
            state.BookmarkNames.insert(bookmark);
            const QString id = QString::number(++state.BookmarkId);
            bookmarkIds.insert(Element.attribute(W_ID), id);
            setAttribute(Attributes, W_ID, id);
        } else if (tag == QLatin1String("w:bookmarkEnd")) {
            const QString id = bookmarkIds.value(Element.attribute(W_ID));
            if (id.isEmpty()) {
                return false;
            }
            setAttribute(Attributes, W_ID, id);
        } else if (tag == QLatin1String("wp:docPr")) {
            setAttribute(Attributes, QStringLiteral("id"), QString::number(++state.DrawingId));
        }
        for (auto& [name, value] : Attributes) {
            if (IsRelationshipAttribute(name)) {
                value = mapRelationship(value);
            }
        }
        return true;
    };

    const QDomElement sourceSection = SectionPropertiesOf(sourceBody);
    QList<QDomElement> children;
    for (QDomElement child = sourceBody.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child != sourceSection) {
            children.append(child);
        }
    }
    if (!children.isEmpty()) {
        FlushAppendedLast();
        for (qsizetype i = 0; i + 1 < children.size(); ++i) {
            AppendXmlNode(FAppended, children[i], &mapper);
        }
        // The last element stays a node: a later section break goes into it.
        QDomElement last = document.importNode(children.last(), true).toElement();
        QList<QDomElement> dropped;
        for (QDomElement element : Elements(last)) {
            TXmlAttributes attributes = XmlAttributesOf(element);
            if (!mapper(element, attributes)) {
                dropped.append(element);
                continue;
            }
            for (const auto& [name, value] : std::as_const(attributes)) {
                if (element.attribute(name) != value) {
                    element.setAttribute(name, value);
                }
            }
        }
        for (QDomElement& element : dropped) {
            if (element == last) {
                last = QDomElement();
            } else {
                element.parentNode().removeChild(element);
            }
        }
        if (!last.isNull()) {
            FAppendedLast = last;
        }
    }
    StructureChanged();
    FModified = true;
}

} // namespace korvex
