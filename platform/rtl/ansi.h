#pragma once

// The "ANSI code page" of the suite's files and texts: Windows-1252, by a fixed
// table in both directions (never the process locale). Characters that
// Windows-1252 cannot hold become '?'.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace korvex::rtl {

// The Unicode character of one Windows-1252 byte. The five unassigned bytes
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the C1 controls of the same value,
// as Windows itself converts them.
char16_t AnsiCharToUnicode(uint8_t Byte);
// The Windows-1252 byte of a UTF-16 unit; false (and '?') when there is none.
bool UnicodeToAnsiChar(char16_t Char, uint8_t& Byte);

QString AnsiToString(const QByteArray& Bytes);
QString AnsiToString(const char* Bytes, size_t Size);
// A surrogate pair counts as one character and gives one '?'.
QByteArray StringToAnsi(const QString& Text);
// The characters of Text that Windows-1252 cannot hold (each once, in the
// order met; a surrogate pair as one character); empty when all fit.
QString NonAnsiChars(const QString& Text);

} // namespace korvex::rtl
