#pragma once

// Bytes as the Base64 text of a node, optionally zlib-compressed and scrambled
// with a 16-bit key first: the "Content" of a wrapped document.

#include <QByteArray>
#include <QDomNode>
#include <QString>

#include <cstdint>

namespace korvex {

class TStream;

// The bytes of AStream from its start: compressed (zlib at ALevel) when
// ACompress, scrambled when AKeyCrypt is not 0, written as Base64 text at APath.
// False and nothing written when APath is empty or the stream is empty.
bool WriteNodeBinWrap(const QDomNode& ANode, const QString& APath, TStream& AStream, int ALevel,
                      uint16_t AKeyCrypt, bool ACompress);
// The same for a byte string, always at zlib level 2.
bool WriteNodeBinWrap(const QDomNode& ANode, const QString& APath, const QByteArray& AContent,
                      uint16_t AKeyCrypt, bool ACompress);
// The text at APath (empty when missing), Base64-decoded, unscrambled when
// AKeyCrypt is not 0 and inflated when ADecompress (bytes that do not inflate
// give an empty Content).
void ReadNodeBinWrap(const QDomNode& ANode, const QString& APath, bool ADecompress,
                     QByteArray& AContent, uint16_t AKeyCrypt);

} // namespace korvex
