#include "lib/xml/xml_bin_wrap.h"

#include "lib/files/memory_stream.h"
#include "lib/files/scrambler.h"
#include "lib/files/stream_utils.h"
#include "lib/xml/xml_nodes.h"

namespace korvex {

bool WriteNodeBinWrap(const QDomNode& ANode, const QString& APath, TStream& AStream, int ALevel,
                      uint16_t AKeyCrypt, bool ACompress) {
    if (APath.isEmpty() || AStream.Size() == 0)
        return false;
    QByteArray bytes = ReadStreamToString(AStream);
    if (bytes.isEmpty())
        return false;
    if (ACompress)
        bytes = CompressString(bytes, ALevel);
    if (AKeyCrypt != 0)
        ScrambleString(bytes, AKeyCrypt);
    TRawByteStringStream data(bytes);
    return WriteNodeValue(ANode, APath, QString::fromLatin1(EncodeBase64Stream(data)));
}

bool WriteNodeBinWrap(const QDomNode& ANode, const QString& APath, const QByteArray& AContent,
                      uint16_t AKeyCrypt, bool ACompress) {
    TRawByteStringStream data(AContent);
    return WriteNodeBinWrap(ANode, APath, data, 2, AKeyCrypt, ACompress);
}

void ReadNodeBinWrap(const QDomNode& ANode, const QString& APath, bool ADecompress,
                     QByteArray& AContent, uint16_t AKeyCrypt) {
    AContent = DecodeBase64String(ReadNodeValueDef(ANode, APath, QString()).toLatin1());
    if (AKeyCrypt != 0)
        AContent = UnscrambleString(AContent, AKeyCrypt);
    if (ADecompress && !AContent.isEmpty())
        AContent = DecompressString(AContent);
}

} // namespace korvex
