#include "platform/rtl/ansi.h"

namespace korvex::rtl {

namespace {

// Unicode of the bytes 0x80..0x9F; the other bytes are Latin-1.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t AnsiCharToUnicode(uint8_t Byte) {
    if (Byte >= 0x80 && Byte <= 0x9F)
        return kHigh[Byte - 0x80];
    return char16_t(Byte);
}

bool UnicodeToAnsiChar(char16_t Char, uint8_t& Byte) {
    if (Char < 0x80 || (Char >= 0xA0 && Char <= 0xFF)) {
        Byte = uint8_t(Char);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == Char) {
            Byte = uint8_t(0x80 + i);
            return true;
        }
    }
    Byte = '?';
    return false;
}

QString AnsiToString(const char* Bytes, size_t Size) {
    QString out;
    out.resize(qsizetype(Size));
    for (size_t i = 0; i < Size; ++i)
        out[qsizetype(i)] = QChar(AnsiCharToUnicode(uint8_t(Bytes[i])));
    return out;
}

QString AnsiToString(const QByteArray& Bytes) {
    return AnsiToString(Bytes.constData(), size_t(Bytes.size()));
}

QByteArray StringToAnsi(const QString& Text) {
    QByteArray out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c.isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate())
            ++i; // one character outside the BMP, one '?'
        uint8_t b;
        UnicodeToAnsiChar(c.unicode(), b);
        out.append(char(b));
    }
    return out;
}

QString NonAnsiChars(const QString& Text) {
    QString out;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        uint8_t b;
        if (c.isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) {
            const QString pair = Text.mid(i++, 2);
            if (!out.contains(pair))
                out += pair;
        } else if (!UnicodeToAnsiChar(c.unicode(), b) && !out.contains(c)) {
            out += c;
        }
    }
    return out;
}

} // namespace korvex::rtl
