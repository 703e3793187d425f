#include "lib/xml/xml_file_doc_prop.h"

#include "lib/files/file_utils.h"
#include "lib/files/memory_stream.h"
#include "lib/files/scrambler.h"
#include "lib/files/stream_utils.h"
#include "lib/xml/xml_bin_wrap.h"
#include "lib/xml/xml_nodes.h"
#include "platform/dialogs/messages/message_service.h"

#include <QFileInfo>

#include <functional>

namespace korvex {

namespace {

const QString kContent = QStringLiteral("Content");
const QString kDocumentProperties = QStringLiteral("DocumentProperties");

void SetError(QString* AOut, const QString& AText) {
    if (AOut)
        *AOut = AText;
}

// Runs a serializer operation of ADoc; the structural error it raised or the
// member error it recorded, empty when it went through.
QString SerializerRun(TXMLFileDocProp& ADoc, const std::function<void()>& AOp) {
    try {
        AOp();
    } catch (const EXMLError& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return ADoc.Serializer().Error();
}

} // namespace

bool TXMLFileDocProp::Fail(const QString& AMessage) {
    FErrorMessage = AMessage;
    return false;
}

bool TXMLFileDocProp::FailFile(const QString& AFile, const QString& AMessage) {
    return Fail(QStringLiteral("File \"%1\": %2").arg(AFile, AMessage));
}

// A file without properties must not pass the check with those of the document
// loaded before.
void TXMLFileDocProp::BeforeLoad() {
    FDocProp = TXMLDocProps();
}

void TXMLFileDocProp::AfterLoad() {
    XMLIn(FDocProp);
}

void TXMLFileDocProp::BeforeSave() {
    // RootNode() creates a missing root and then calls this again.
    const QDomElement root = RootNode();
    if (root.isNull())
        return;
    QDomNode props = GetNodeByPath(root, kDocumentProperties, true);
    // Rewritten in place: texts that became empty must not survive from before.
    while (!props.firstChild().isNull())
        props.removeChild(props.firstChild());
    if (!FDocProp.IsEmpty())
        Serializer().XMLOut(XMLRef(FDocProp), root);
}

bool TXMLFileDocProp::Check(const QString& ATitle, uint16_t AVersion, bool ASilent) {
    QString message;
    if (FDocProp.CheckMessage(ATitle, AVersion, message))
        return true;
    if (!ASilent)
        dialogs::MessageDlg(message, dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
    return false;
}

QByteArray TXMLFileDocProp::QuickSaveToString(bool AUseBinWrapper, bool ACompress,
                                              uint16_t AKeyCrypt, const QString& ATitle,
                                              uint16_t AVersion) {
    FErrorMessage.clear();
    FDocProp.Setup(ATitle, AVersion);
    QByteArray bytes;
    // A member error of any content written into this document fails the save,
    // as does a text that would not load again.
    if (!SaveToString(bytes)) {
        Fail(WriteError().isEmpty() ? QStringLiteral("error saving document: %1").arg(SaveError())
                                    : WriteError());
        return {};
    }
    if (ACompress)
        bytes = CompressString(bytes, 2);
    if (AKeyCrypt != 0)
        ScrambleString(bytes, AKeyCrypt);
    if (!AUseBinWrapper)
        return bytes;
    TXMLFileDocProp outer;
    outer.FDocProp.Assign(FDocProp);
    if (!outer.QuickSetBinWrap(bytes, false, 0)) {
        Fail(QStringLiteral("error encoding content"));
        return {};
    }
    const QByteArray wrapped = outer.QuickSaveToString(false, false, 0, ATitle, AVersion);
    if (wrapped.isEmpty())
        Fail(outer.FErrorMessage);
    return wrapped;
}

bool TXMLFileDocProp::QuickSaveToFile(const QString& AFile, bool AUseBinWrapper, bool ACompress,
                                      uint16_t AKeyCrypt, const QString& ATitle,
                                      uint16_t AVersion) {
    const QByteArray bytes =
        QuickSaveToString(AUseBinWrapper, ACompress, AKeyCrypt, ATitle, AVersion);
    if (bytes.isEmpty())
        return false;
    if (!SaveBytesToFileSafely(AFile, bytes))
        return FailFile(AFile, QStringLiteral("cannot be written."));
    return true;
}

bool TXMLFileDocProp::QuickLoadAndCheck(const QString& AFile, bool AUseBinWrapper, bool ADecompress,
                                        uint16_t AKeyCrypt, const QString& ATitle,
                                        uint16_t AVersion) {
    FErrorMessage.clear();
    BeforeLoad();
    if (!QFileInfo(AFile).isFile()) {
        StartXMLDoc();
        return FailFile(AFile, QStringLiteral("not found."));
    }
    std::unique_ptr<THandleStream> stream = OpenFileStreamShared(AFile, true);
    if (!stream) {
        StartXMLDoc();
        return FailFile(AFile, QStringLiteral("cannot be opened."));
    }
    if (!QuickLoadAndCheck(*stream, AUseBinWrapper, ADecompress, AKeyCrypt, ATitle, AVersion))
        return FailFile(AFile, FErrorMessage);
    return true;
}

bool TXMLFileDocProp::QuickLoadAndCheck(TStream& AStream, bool AUseBinWrapper, bool ADecompress,
                                        uint16_t AKeyCrypt, const QString& ATitle,
                                        uint16_t AVersion) {
    FErrorMessage.clear();
    BeforeLoad();
    QByteArray bytes;
    if (AUseBinWrapper) {
        TXMLFileDocProp outer;
        bytes = outer.QuickGetBinWrap(AStream, false, 0, ATitle, AVersion);
        if (bytes.isEmpty()) {
            StartXMLDoc();
            return Fail(outer.FErrorMessage);
        }
    } else {
        try {
            bytes = ReadStreamToString(AStream);
        } catch (const std::exception&) {
            StartXMLDoc();
            return Fail(QStringLiteral("invalid format"));
        }
    }
    if (AKeyCrypt != 0)
        bytes = UnscrambleString(bytes, AKeyCrypt);
    if (ADecompress) {
        bytes = DecompressString(bytes);
        if (bytes.isEmpty()) {
            StartXMLDoc();
            return Fail(QStringLiteral("error decoding content"));
        }
    }
    if (!LoadFromString(bytes))
        return Fail(QStringLiteral("invalid format"));
    QString message;
    if (!FDocProp.CheckMessage(ATitle, AVersion, message))
        return Fail(message);
    return true;
}

QByteArray TXMLFileDocProp::QuickGetBinWrap(const QString& AFile, bool ADecompress,
                                            uint16_t AKeyCrypt, const QString& ATitle,
                                            uint16_t AVersion) {
    if (!QuickLoadAndCheck(AFile, false, false, 0, ATitle, AVersion))
        return {};
    QByteArray content;
    ReadNodeBinWrap(RootNode(), kContent, ADecompress, content, AKeyCrypt);
    if (content.isEmpty())
        FailFile(AFile, QStringLiteral("error decoding content"));
    return content;
}

QByteArray TXMLFileDocProp::QuickGetBinWrap(TStream& AStream, bool ADecompress, uint16_t AKeyCrypt,
                                            const QString& ATitle, uint16_t AVersion) {
    if (!QuickLoadAndCheck(AStream, false, false, 0, ATitle, AVersion))
        return {};
    QByteArray content;
    ReadNodeBinWrap(RootNode(), kContent, ADecompress, content, AKeyCrypt);
    if (content.isEmpty())
        Fail(QStringLiteral("error decoding content"));
    return content;
}

bool TXMLFileDocProp::QuickGetBinWrap(TStream& AStream, TStream& AOutput, bool ADecompress,
                                      uint16_t AKeyCrypt, const QString& ATitle,
                                      uint16_t AVersion) {
    const QByteArray content = QuickGetBinWrap(AStream, ADecompress, AKeyCrypt, ATitle, AVersion);
    if (content.isEmpty())
        return false;
    try {
        AOutput.WriteBuffer(content.constData(), content.size());
    } catch (const std::exception&) {
        return Fail(QStringLiteral("error writing content"));
    }
    return true;
}

bool TXMLFileDocProp::cQuickSaveBinWrap(const QString& AFile, const QByteArray& AContent,
                                        bool ACompress, uint16_t AKeyCrypt, const QString& ATitle,
                                        uint16_t AVersion, QString* AErrorMessage) {
    TXMLFileDocProp doc;
    if (!doc.QuickSetBinWrap(AContent, ACompress, AKeyCrypt)) {
        SetError(AErrorMessage, QStringLiteral("error encoding content"));
        return false;
    }
    const bool ok = doc.QuickSaveToFile(AFile, false, false, 0, ATitle, AVersion);
    SetError(AErrorMessage, doc.FErrorMessage);
    return ok;
}

bool TXMLFileDocProp::cQuickSaveToFile(TXMLObjectRef ARoot, const QString& AFile,
                                       const QString& ATitle, uint16_t AVersion,
                                       const QString& ARootPath, bool AUseBinWrapper,
                                       bool ACompress, uint16_t AKeyCrypt, QString* AErrorMessage) {
    TXMLFileDocProp doc;
    // A member error leaves a partial document: it is not saved.
    const QString error = SerializerRun(doc, [&] { doc.XMLOut(ARoot, ARootPath); });
    if (!error.isEmpty()) {
        SetError(AErrorMessage, error);
        return false;
    }
    const bool ok =
        doc.QuickSaveToFile(AFile, AUseBinWrapper, ACompress, AKeyCrypt, ATitle, AVersion);
    SetError(AErrorMessage, doc.FErrorMessage);
    return ok;
}

bool TXMLFileDocProp::cQuickLoadAndCheck(TXMLObjectRef ARoot, const QString& AFile,
                                         const QString& ATitle, uint16_t AVersion,
                                         const QString& ARootPath, bool AUseBinWrapper,
                                         bool ADecompress, uint16_t AKeyCrypt,
                                         QString* AErrorMessage) {
    TXMLFileDocProp doc;
    if (!doc.QuickLoadAndCheck(AFile, AUseBinWrapper, ADecompress, AKeyCrypt, ATitle, AVersion)) {
        SetError(AErrorMessage, doc.FErrorMessage);
        return false;
    }
    const QString error = SerializerRun(doc, [&] { doc.XMLIn(ARoot, ARootPath); });
    if (!error.isEmpty()) {
        SetError(AErrorMessage, QStringLiteral("File \"%1\": %2").arg(AFile, error));
        return false;
    }
    SetError(AErrorMessage, QString());
    return true;
}

} // namespace korvex
