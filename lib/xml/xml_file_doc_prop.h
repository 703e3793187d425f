#pragma once

// An XML document with document properties that are written at every save and
// checked at loading, and "quick" operations that save or load a whole file in
// one call: optionally zlib-compressed, scrambled, and wrapped as Base64 text in
// the "Content" of an outer document with the same properties.
//
// Every failing quick operation returns False (or empty bytes) and keeps its
// reason in ErrorMessage; an error of the serializer while writing or reading
// the content is such a failure, so no partial document is reported as saved.

#include "lib/xml/xml_doc_props.h"
#include "lib/xml/xml_stream.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace korvex {

class TXMLFileDocProp : public TXMLStream {
public:
    TXMLFileDocProp() = default;

    // Empties the document properties.
    void BeforeLoad() override;
    // Reads the document properties.
    void AfterLoad() override;
    // Writes the document properties, or an empty "DocumentProperties" element
    // when they are empty.
    void BeforeSave() override;

    // CheckMessage; on failure and unless ASilent an error box with the message.
    bool Check(const QString& ATitle, uint16_t AVersion, bool ASilent);

    // The document's bytes with properties (ATitle, AVersion); empty on failure.
    QByteArray QuickSaveToString(bool AUseBinWrapper, bool ACompress, uint16_t AKeyCrypt,
                                 const QString& ATitle, uint16_t AVersion);
    bool QuickSaveToFile(const QString& AFile, bool AUseBinWrapper, bool ACompress,
                         uint16_t AKeyCrypt, const QString& ATitle, uint16_t AVersion);
    // Loads and checks. The file form prefixes a failure's message with
    // File "<name>": .
    bool QuickLoadAndCheck(const QString& AFile, bool AUseBinWrapper, bool ADecompress,
                           uint16_t AKeyCrypt, const QString& ATitle, uint16_t AVersion);
    bool QuickLoadAndCheck(TStream& AStream, bool AUseBinWrapper, bool ADecompress,
                           uint16_t AKeyCrypt, const QString& ATitle, uint16_t AVersion);
    // Loads and checks a wrapper document and returns its decoded "Content".
    QByteArray QuickGetBinWrap(const QString& AFile, bool ADecompress, uint16_t AKeyCrypt,
                               const QString& ATitle, uint16_t AVersion);
    QByteArray QuickGetBinWrap(TStream& AStream, bool ADecompress, uint16_t AKeyCrypt,
                               const QString& ATitle, uint16_t AVersion);
    // The same, writing the content to AOutput; True when there was any.
    bool QuickGetBinWrap(TStream& AStream, TStream& AOutput, bool ADecompress, uint16_t AKeyCrypt,
                         const QString& ATitle, uint16_t AVersion);

    // A document whose "Content" is the wrapped AContent, saved uncompressed.
    static bool cQuickSaveBinWrap(const QString& AFile, const QByteArray& AContent, bool ACompress,
                                  uint16_t AKeyCrypt, const QString& ATitle, uint16_t AVersion,
                                  QString* AErrorMessage = nullptr);
    // ARoot written at ARootPath into a new document, then QuickSaveToFile.
    static bool cQuickSaveToFile(TXMLObjectRef ARoot, const QString& AFile, const QString& ATitle,
                                 uint16_t AVersion, const QString& ARootPath, bool AUseBinWrapper,
                                 bool ACompress, uint16_t AKeyCrypt,
                                 QString* AErrorMessage = nullptr);
    // QuickLoadAndCheck and, on success, ARoot read from ARootPath.
    static bool cQuickLoadAndCheck(TXMLObjectRef ARoot, const QString& AFile, const QString& ATitle,
                                   uint16_t AVersion, const QString& ARootPath, bool AUseBinWrapper,
                                   bool ADecompress, uint16_t AKeyCrypt,
                                   QString* AErrorMessage = nullptr);

    TXMLDocProps& DocumentProperties() { return FDocProp; }
    const QString& ErrorMessage() const { return FErrorMessage; }

private:
    bool Fail(const QString& AMessage);
    bool FailFile(const QString& AFile, const QString& AMessage);

    TXMLDocProps FDocProp;
    QString FErrorMessage;
};

} // namespace korvex
