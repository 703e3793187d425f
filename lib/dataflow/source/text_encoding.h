#pragma once

// The encodings of the text-file dialog and their byte forms. "ANSI" is
// Windows-1252; "Unicode" is UTF-16 little-endian. The Unicode forms UTF-16 and
// UTF-8 begin with a byte-order mark; UTF-7 has none.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace korvex {

enum TTextEncoding : uint8_t { teANSI, teASCII, teUnicode, teBigEndianUnicode, teUTF7, teUTF8 };
inline constexpr int TextEncodingCount = 6;

// "ANSI", "ASCII", "Unicode", "Big Endian Unicode", "UTF-7", "UTF-8".
QStringList TextEncodingNames();
// The byte-order mark of an encoding (empty for ANSI, ASCII and UTF-7).
QByteArray TextEncodingPreamble(TTextEncoding AEncoding);
// The bytes of AText. Characters the encoding cannot hold become '?' (one per
// character, a surrogate pair included).
QByteArray EncodeText(const QString& AText, TTextEncoding AEncoding);
// UTF-7 (RFC 2152): letters, digits, '(),-./:? , space, tab, CR and LF stand for
// themselves, '+' is "+-", everything else goes as modified Base64 of its UTF-16
// units between '+' and '-'.
QByteArray EncodeUTF7(const QString& AText);

} // namespace korvex
