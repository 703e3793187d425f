#include "lib/xml/xml_stream.h"

#include "lib/files/file_utils.h"
#include "lib/files/memory_stream.h"
#include "lib/files/read_file.h"
#include "lib/files/stream_utils.h"
#include "lib/xml/xml_bin_wrap.h"
#include "lib/xml/xml_engine.h"
#include "lib/xml/xml_text.h"

#include <QDomProcessingInstruction>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace korvex {

namespace {

const QString kDeclaration =
    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"");

bool IsDeclaration(const QDomNode& ANode) {
    return ANode.isProcessingInstruction() && ANode.toProcessingInstruction().target() == u"xml";
}

// The one reader of document texts, for loading and for the check of a save.
// QtXml reads internal entities only (with an expansion limit) and never fetches
// external ones. On failure AWhy tells where and what.
// The suite's documents nest a few dozen elements deep; a document nested
// deeper than this is refused before the DOM parse, whose time grows with the
// square of the depth.
constexpr int kMaxDepth = 256;
// The suite's documents hold at most a few megabytes; a file larger than
// this is no document of the suite and is not read.
constexpr int64_t kMaxDocumentBytes = 256 * 1024 * 1024;

bool DepthWithinLimit(const QByteArray& ABytes, QString& AWhy) {
    QXmlStreamReader reader(ABytes);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxDepth) {
            AWhy = QStringLiteral("line %1, column %2: elements are nested more than %3 deep")
                       .arg(reader.lineNumber())
                       .arg(reader.columnNumber())
                       .arg(kMaxDepth);
            return false;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // Syntax errors are left to the parse, which tells them in its words.
    return true;
}

bool ParseDocument(const QByteArray& ABytes, QDomDocument& ADoc, QString& AWhy) {
    if (!DepthWithinLimit(ABytes, AWhy))
        return false;
    QString message;
    int line = 0;
    int column = 0;
    if (ADoc.setContent(ABytes, &message, &line, &column))
        return true;
    AWhy = QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message);
    return false;
}

} // namespace

bool SaveBytesToFileSafely(const QString& AFileName, const QByteArray& AText) {
    if (AFileName.isEmpty())
        return false;
    return WriteWholeFile(AFileName, AText);
}

TXMLStream::TXMLStream() : FSerializer(std::make_unique<TXMLSerializer>()) {
    StartXMLDoc();
}

TXMLStream::~TXMLStream() = default;

void TXMLStream::StartXMLDoc() {
    FFormatNeeded = false;
    FWriteError.clear();
    FXMLDoc = QDomDocument();
    FHasDoc = CheckXMLEngine(true);
    if (FHasDoc)
        FXMLDoc.appendChild(
            FXMLDoc.createProcessingInstruction(QStringLiteral("xml"), kDeclaration));
}

QDomElement TXMLStream::RootNode() {
    if (!FHasDoc)
        return {};
    QDomElement root = FXMLDoc.documentElement();
    if (root.isNull()) {
        root = FXMLDoc.createElement(FRootName);
        FXMLDoc.appendChild(root);
        BeforeSave();
    }
    return root;
}

void TXMLStream::SetFormatOptions(bool AUseFormat, const QString& AIndentStr) {
    FAutoIndent = AUseFormat;
    FIndentStr = AIndentStr;
    StartXMLDoc();
}

void TXMLStream::XMLOut(TXMLObjectRef AObject, const QString& ARootPath) {
    FSerializer->XMLOut(AObject, RootNode(), ARootPath);
    if (FWriteError.isEmpty())
        FWriteError = FSerializer->Error();
}

bool TXMLStream::LoadFromStream(TStream& AStream) {
    BeforeLoad();
    StartXMLDoc();
    if (!FHasDoc)
        return false;
    try {
        const QByteArray bytes = ReadStreamToString(AStream);
        QDomDocument doc;
        QString why;
        if (!ParseDocument(bytes, doc, why))
            throw EXMLError(QStringLiteral("invalid format"));
        FXMLDoc = doc;
        AfterLoad();
        return true;
    } catch (const std::exception&) {
        StartXMLDoc();
        return false;
    }
}

bool TXMLStream::SaveToStream(TStream& AStream) {
    FSaveError.clear();
    if (!FHasDoc) {
        FSaveError = QStringLiteral("XML engine not available");
        return false;
    }
    try {
        BeforeSave();
        if (!FWriteError.isEmpty()) {
            FSaveError = FWriteError;
            return false;
        }
        if (!IsDeclaration(FXMLDoc.firstChild()))
            FXMLDoc.insertBefore(
                FXMLDoc.createProcessingInstruction(QStringLiteral("xml"), kDeclaration),
                FXMLDoc.firstChild());
        const int indent = FAutoIndent || FFormatNeeded ? int(FIndentStr.size()) : -1;
        const QByteArray bytes = XMLDocumentBytes(FXMLDoc, indent);
        // The writer keeps to what XML can hold; a name or a construct that still
        // breaks the text fails here rather than in the next load.
        QDomDocument reloaded;
        QString why;
        if (!ParseDocument(bytes, reloaded, why)) {
            FSaveError = QStringLiteral("the document would not load again (%1)").arg(why);
            return false;
        }
        AStream.WriteBuffer(bytes.constData(), bytes.size());
        return true;
    } catch (const std::exception& e) {
        FSaveError = QString::fromUtf8(e.what());
        return false;
    }
}

bool TXMLStream::LoadFromString(const QByteArray& AText) {
    TRawByteStringStream stream(AText);
    return LoadFromStream(stream);
}

bool TXMLStream::SaveToString(QByteArray& AText) {
    TRawByteStringStream stream;
    const bool ok = SaveToStream(stream);
    AText = ok ? stream.DataString() : QByteArray();
    return ok;
}

QByteArray TXMLStream::XMLString() {
    QByteArray text;
    SaveToString(text);
    return text;
}

bool TXMLStream::LoadFromFile(const QString& AFileName, bool ASilent) {
    BeforeLoad();
    StartXMLDoc();
    FFileName = AFileName;
    if (!QFileInfo(AFileName).isFile() || !CheckXMLEngine(ASilent))
        return false;
    QByteArray bytes;
    if (!ReadWholeFile(AFileName, kMaxDocumentBytes, bytes))
        return false;
    return LoadFromString(bytes);
}

bool TXMLStream::SaveToFile(const QString& AFileName) {
    if (!CheckXMLEngine(false))
        return false;
    QByteArray bytes;
    return SaveToString(bytes) && SaveBytesToFileSafely(AFileName, bytes);
}

bool TXMLStream::QuickSetBinWrap(const QByteArray& AContent, bool ACompress, uint16_t AKeyCrypt) {
    return WriteNodeBinWrap(RootNode(), QStringLiteral("Content"), AContent, AKeyCrypt, ACompress);
}

bool TXMLStream::QuickSetBinWrap(TStream& AStream, bool ACompress, uint16_t AKeyCrypt) {
    return WriteNodeBinWrap(RootNode(), QStringLiteral("Content"), AStream, 2, AKeyCrypt,
                            ACompress);
}

} // namespace korvex
