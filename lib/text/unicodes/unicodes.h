#pragma once

// UTF-8 texts in fixed-size, zero-terminated byte fields of the suite's files.
// Older files hold ANSI (Windows-1252) texts in the same places, so every
// decoding falls back to that code page when the bytes are not strict UTF-8.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace korvex {

// Fixed text fields: N bytes of UTF-8, zero-terminated inside the field, so
// they carry at most N - 1 bytes of text.
using TShortString8 = std::array<uint8_t, 8>;
using TShortString16 = std::array<uint8_t, 16>;
using TShortString32 = std::array<uint8_t, 32>;
using TShortString128 = std::array<uint8_t, 128>;

// --- Encoding -------------------------------------------------------------

// Writes the longest prefix of whole characters of Text whose UTF-8 form has at
// most M - 1 bytes, then one zero byte; returns the bytes used including the
// zero. M <= 0 writes nothing and returns 0. Bytes behind the zero byte are not
// touched.
int StringToUTF8Buffer(uint8_t* Dest, int M, const QString& Text);

// A field of MaxLen text bytes plus the terminator:
// StringToUTF8Buffer(Dest, MaxLen + 1, Text).
int StringToUTF8Buf(uint8_t* Dest, int MaxLen, const QString& Text);

// A length-prefixed field: the text (at most MaxBytes - 1 bytes, and never more
// than the 255 a length byte can count) with its zero at Dest + 1, its length
// in bytes at Dest. MaxBytes <= 0 writes a length byte of 0 only.
void StringToShortUTF8(uint8_t* Dest, int MaxBytes, const QString& Text);

// The UTF-8 form of Text, cut at a character boundary to at most MaxBytes bytes.
QByteArray StringToUTF8Limited(const QString& Text, int MaxBytes);

// --- Decoding -------------------------------------------------------------

// Strict UTF-8 decoding of SourceBytes bytes. Invalid input gives 0. With no
// Dest: the number of UTF-16 units needed. With Dest: writes the units and a
// zero unit, never more than DestChars units in all and never half a surrogate
// pair; returns the units written including the zero.
int UTF8ToUnicodeBuffer(char16_t* Dest, int DestChars, const uint8_t* Source, int SourceBytes);

// Len < 0: the bytes up to the first zero byte; else the first Len bytes
// without trailing zero bytes. Strict UTF-8 that encodes back to the same bytes
// gives the decoded text; anything else is read as Windows-1252. Zero bytes
// inside the range stay zero characters.
QString UTF8BufToString(const uint8_t* Source, int Len);

// The bytes before the first zero among the first Len bytes (Len when none).
int UTF8FieldLength(const uint8_t* Source, int Len);

// The text of a field written by StringToUTF8Buf with MaxLen: the bytes before
// the first zero among the first MaxLen + 1 bytes.
QString UTF8FieldToString(const uint8_t* Source, int MaxLen);

// The text of a field written by StringToShortUTF8.
QString ShortUTF8ToString(const uint8_t* Source);

// All bytes of a UTF-8 byte string (ANSI fallback as above).
QString UTF8StrToString(const QByteArray& Source);

// --- Symbols --------------------------------------------------------------

// Every "Delta", in any case, becomes the Greek capital delta.
QString ReplaceDeltaSymbol(const QString& Text);
// Every "sum", exactly in lower case, becomes the Greek capital sigma.
QString ReplaceSumSymbol(const QString& Text);

// --- Placeholder for a missing file ---------------------------------------

// "<none>" at start; program-wide. Set at start-up, read from any thread.
void SetNoneText(const QString& Text);
QString GetNoneText();

// --- A text already cut to what fits into a field of type T ---------------

template <typename T>
class TUTF8LimitedString {
public:
    static constexpr int FieldSize = int(sizeof(T));

    TUTF8LimitedString() = default;
    TUTF8LimitedString(const QString& AText) { Assign(AText); } // NOLINT: implicit like the text it holds

    TUTF8LimitedString& operator=(const QString& AText) {
        Assign(AText);
        return *this;
    }
    // Keeps the longest prefix of whole characters whose UTF-8 form has at most
    // FieldSize - 1 bytes.
    void Assign(const QString& AText) { FText = UTF8StrToString(StringToUTF8Limited(AText, FieldSize - 1)); }
    const QString& Text() const { return FText; }
    operator const QString&() const { return FText; } // NOLINT

    // Encodes the text into the field (zero-terminated; bytes behind it kept).
    void WriteField(T& Field) const { StringToUTF8Buf(Field.data(), FieldSize - 1, FText); }
    // Decodes the field.
    void ReadField(const T& Field) { FText = UTF8FieldToString(Field.data(), FieldSize - 1); }

    bool operator==(const TUTF8LimitedString& Other) const { return FText == Other.FText; }

private:
    QString FText;
};

} // namespace korvex
