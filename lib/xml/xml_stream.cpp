#include "lib/xml/xml_stream.h"

#include "lib/files/memory_stream.h"
#include "lib/files/stream_utils.h"
#include "lib/xml/xml_bin_wrap.h"
#include "lib/xml/xml_engine.h"
#include "lib/xml/xml_text.h"

#include <QDomProcessingInstruction>
#include <QFileInfo>
#include <QSaveFile>

namespace korvex {

namespace {

const QString kDeclaration = QStringLiteral("version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"");

bool IsDeclaration(const QDomNode& ANode) {
    return ANode.isProcessingInstruction() && ANode.toProcessingInstruction().target() == u"xml";
}

} // namespace

bool SaveBytesToFileSafely(const QString& AFileName, const QByteArray& AText) {
    if (AFileName.isEmpty())
        return false;
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(AText) != AText.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

TXMLStream::TXMLStream() : FSerializer(std::make_unique<TXMLSerializer>()) { StartXMLDoc(); }

TXMLStream::~TXMLStream() = default;

void TXMLStream::StartXMLDoc() {
    FFormatNeeded = false;
    FXMLDoc = QDomDocument();
    FHasDoc = CheckXMLEngine(true);
    if (FHasDoc)
        FXMLDoc.appendChild(FXMLDoc.createProcessingInstruction(QStringLiteral("xml"), kDeclaration));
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

bool TXMLStream::LoadFromStream(TStream& AStream) {
    StartXMLDoc();
    if (!FHasDoc)
        return false;
    try {
        const QByteArray bytes = ReadStreamToString(AStream);
        QDomDocument doc;
        // QtXml reads internal entities only (with an expansion limit) and never
        // fetches external ones.
        if (!doc.setContent(bytes))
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
    if (!FHasDoc)
        return false;
    try {
        BeforeSave();
        if (!IsDeclaration(FXMLDoc.firstChild()))
            FXMLDoc.insertBefore(FXMLDoc.createProcessingInstruction(QStringLiteral("xml"), kDeclaration),
                                 FXMLDoc.firstChild());
        const int indent = FAutoIndent || FFormatNeeded ? int(FIndentStr.size()) : -1;
        const QByteArray bytes = XMLDocumentBytes(FXMLDoc, indent);
        AStream.WriteBuffer(bytes.constData(), bytes.size());
        return true;
    } catch (const std::exception&) {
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
    StartXMLDoc();
    FFileName = AFileName;
    if (!QFileInfo(AFileName).isFile() || !CheckXMLEngine(ASilent))
        return false;
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadFromString(file.readAll());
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
    return WriteNodeBinWrap(RootNode(), QStringLiteral("Content"), AStream, 2, AKeyCrypt, ACompress);
}

} // namespace korvex
