#include "lib/dataflow/source/text_encoding.h"

#include "platform/rtl/ansi.h"

namespace korvex {

QStringList TextEncodingNames() {
    return {QStringLiteral("ANSI"),    QStringLiteral("ASCII"), QStringLiteral("Unicode"),
            QStringLiteral("Big Endian Unicode"), QStringLiteral("UTF-7"), QStringLiteral("UTF-8")};
}

QByteArray TextEncodingPreamble(TTextEncoding AEncoding) {
    switch (AEncoding) {
    case teUnicode: return QByteArray("\xFF\xFE", 2);
    case teBigEndianUnicode: return QByteArray("\xFE\xFF", 2);
    case teUTF8: return QByteArray("\xEF\xBB\xBF", 3);
    case teANSI:
    case teASCII:
    case teUTF7: break;
    }
    return QByteArray();
}

namespace {

QByteArray EncodeASCII(const QString& AText) {
    QByteArray result;
    result.reserve(AText.size());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < AText.size() && AText.at(i + 1).isLowSurrogate())
            ++i;
        result.append(c < 0x80 ? char(c) : '?');
    }
    return result;
}

QByteArray EncodeUTF16(const QString& AText, bool ABigEndian) {
    QByteArray result;
    result.reserve(AText.size() * 2);
    for (QChar ch : AText) {
        const char16_t c = ch.unicode();
        const char lo = char(c & 0xFF), hi = char(c >> 8);
        result.append(ABigEndian ? hi : lo);
        result.append(ABigEndian ? lo : hi);
    }
    return result;
}

bool IsUTF7Direct(char16_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '\'': case '(': case ')': case ',': case '-': case '.': case '/': case ':': case '?':
    case ' ': case '\t': case '\r': case '\n':
        return true;
    default:
        return false;
    }
}

} // namespace

QByteArray EncodeUTF7(const QString& AText) {
    static const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray result;
    qsizetype i = 0;
    while (i < AText.size()) {
        const char16_t c = AText.at(i).unicode();
        if (IsUTF7Direct(c)) {
            result.append(char(c));
            ++i;
            continue;
        }
        if (c == '+') {
            result.append("+-");
            ++i;
            continue;
        }
        // A run of characters that need Base64, as big-endian UTF-16 bits.
        result.append('+');
        uint32_t bits = 0;
        int count = 0;
        while (i < AText.size() && !IsUTF7Direct(AText.at(i).unicode()) && AText.at(i) != QLatin1Char('+')) {
            bits = (bits << 16) | AText.at(i).unicode();
            count += 16;
            while (count >= 6) {
                count -= 6;
                result.append(kBase64[(bits >> count) & 0x3F]);
            }
            bits &= (1u << count) - 1;
            ++i;
        }
        if (count > 0)
            result.append(kBase64[(bits << (6 - count)) & 0x3F]);
        // The closing '-' is always written; a decoder absorbs it.
        result.append('-');
    }
    return result;
}

QByteArray EncodeText(const QString& AText, TTextEncoding AEncoding) {
    switch (AEncoding) {
    case teANSI: return rtl::StringToAnsi(AText);
    case teASCII: return EncodeASCII(AText);
    case teUnicode: return EncodeUTF16(AText, false);
    case teBigEndianUnicode: return EncodeUTF16(AText, true);
    case teUTF7: return EncodeUTF7(AText);
    case teUTF8: return AText.toUtf8();
    }
    return QByteArray();
}

} // namespace korvex
