#pragma once

// One XML document of the suite: a root element ("Korvex_XML" by default), the
// serializer, and loading and saving from streams, byte strings and files.
// External entities of a loaded document are never resolved.

#include "lib/xml/xml_serializer.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <cstdint>
#include <memory>

namespace korvex {

class TStream;

class TXMLStream {
public:
    TXMLStream();
    TXMLStream(const TXMLStream&) = delete;
    TXMLStream& operator=(const TXMLStream&) = delete;
    virtual ~TXMLStream();

    // Called before every load, so that nothing of an earlier document survives a
    // load that lacks it.
    virtual void BeforeLoad() {}
    // Called after a document was loaded.
    virtual void AfterLoad() {}
    // Called before a document is saved and when the root element is created.
    virtual void BeforeSave() {}

    // Loads the document from all of AStream (from position 0), then AfterLoad.
    // Any failure leaves a new, empty document and gives False.
    virtual bool LoadFromStream(TStream& AStream);
    // BeforeSave, then the document's UTF-8 text into AStream; False on failure.
    // A document that kept a member error (WriteError) is not saved, nor a text
    // that this class would refuse to load; SaveError tells why.
    virtual bool SaveToStream(TStream& AStream);

    bool LoadFromString(const QByteArray& AText);
    bool SaveToString(QByteArray& AText);
    // SaveToString; empty on failure.
    QByteArray XMLString();
    void SetXMLString(const QByteArray& AText) { LoadFromString(AText); }

    // True only when the file exists, the engine is available (its message is
    // shown unless ASilent) and the document loads; then AfterLoad.
    bool LoadFromFile(const QString& AFileName, bool ASilent = false);
    // Writes a temporary file beside AFileName and renames it over the old one,
    // so that a failed save never loses the previous file.
    bool SaveToFile(const QString& AFileName);

    // A new, empty document (indentation kept); clears FormatNeeded.
    void StartXMLDoc();
    // The document element; when there is none, an element RootName is added and
    // BeforeSave is called. A null element when the engine is not available.
    QDomElement RootNode();
    // Indentation on or off with an indent of AIndentStr (its length in blanks),
    // and a new, empty document.
    void SetFormatOptions(bool AUseFormat, const QString& AIndentStr);

    // XMLOut keeps the first member error of the document until a new document
    // starts, however many objects are written after it.
    template <XMLPersistentType T> void XMLOut(T& AObject, const QString& ARootPath = {}) {
        XMLOut(XMLRef(AObject), ARootPath);
    }
    template <XMLPersistentType T> void XMLIn(T& AObject, const QString& ARootPath = {}) {
        FSerializer->XMLIn(XMLRef(AObject), RootNode(), ARootPath);
    }
    void XMLOut(TXMLObjectRef AObject, const QString& ARootPath = {});
    void XMLIn(TXMLObjectRef AObject, const QString& ARootPath = {}) {
        FSerializer->XMLIn(AObject, RootNode(), ARootPath);
    }

    // The wrapped content: "Content" below the root, zlib level 2.
    bool QuickSetBinWrap(const QByteArray& AContent, bool ACompress, uint16_t AKeyCrypt);
    bool QuickSetBinWrap(TStream& AStream, bool ACompress, uint16_t AKeyCrypt);

    const QString& RootName() const { return FRootName; }
    void SetRootName(const QString& AName) { FRootName = AName; }
    bool FormatNeeded() const { return FFormatNeeded; }
    void SetFormatNeeded(bool AValue) { FFormatNeeded = AValue; }
    const QString& FileName() const { return FFileName; }
    TXMLSerializer& Serializer() { return *FSerializer; }
    // The document; null when the engine is not available.
    QDomDocument& XMLDoc() { return FXMLDoc; }
    bool HasDocument() const { return FHasDoc; }
    // The first member error written into this document; empty when none.
    const QString& WriteError() const { return FWriteError; }
    // Why the last save failed; empty after a save that went through.
    const QString& SaveError() const { return FSaveError; }

private:
    QString FRootName = QStringLiteral("Korvex_XML");
    QDomDocument FXMLDoc;
    bool FHasDoc = false;
    bool FFormatNeeded = false;
    // Node auto-indent and its indent string, kept when a document is replaced.
    bool FAutoIndent = true;
    QString FIndentStr = QStringLiteral("  ");
    QString FFileName;
    QString FWriteError;
    QString FSaveError;
    std::unique_ptr<TXMLSerializer> FSerializer;
};

// Writes AText as the whole file by the file layer's one writer (a temporary
// file in the same folder renamed over the old one, a link under the name
// replaced); False on any failure (the old file then stays).
bool SaveBytesToFileSafely(const QString& AFileName, const QByteArray& AText);

} // namespace korvex
