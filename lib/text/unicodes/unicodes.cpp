#include "lib/text/unicodes/unicodes.h"

#include "platform/rtl/ansi.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace korvex {

namespace {

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing above
// U+10FFFF, no truncated sequence. Zero bytes are characters like any other.
bool DecodeStrictUTF8(const uint8_t* s, int n, std::vector<char16_t>& out) {
    out.clear();
    out.reserve(size_t(n));
    int i = 0;
    while (i < n) {
        const uint8_t b = s[i];
        if (b < 0x80) {
            out.push_back(char16_t(b));
            ++i;
            continue;
        }
        int extra;
        uint32_t cp;
        uint32_t minimum;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
            minimum = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
            minimum = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (extra > n - i - 1)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const uint8_t c = s[i + k];
            if (!IsContinuation(c))
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += extra + 1;
    }
    return true;
}

// The number of leading bytes of Utf8 that hold whole characters and fit into
// Limit bytes.
int CutLength(const QByteArray& Utf8, int Limit) {
    if (Limit <= 0)
        return 0;
    if (Utf8.size() <= Limit)
        return int(Utf8.size());
    // The character that holds byte Limit - 1 does not fit completely (or is
    // the last one that would leave no room): cut where it begins.
    int cut = Limit;
    while (cut > 0 && IsContinuation(uint8_t(Utf8[cut])))
        --cut;
    return cut;
}

struct TNoneText {
    std::mutex Lock; // protects Text
    QString Text = QStringLiteral("<none>");
};

TNoneText& NoneText() {
    static TNoneText instance;
    return instance;
}

} // namespace

int StringToUTF8Buffer(uint8_t* Dest, int M, const QString& Text) {
    if (M <= 0 || !Dest)
        return 0;
    const QByteArray utf8 = Text.toUtf8();
    const int used = CutLength(utf8, M - 1);
    if (used > 0)
        std::memcpy(Dest, utf8.constData(), size_t(used));
    Dest[used] = 0;
    return used + 1;
}

int StringToUTF8Buf(uint8_t* Dest, int MaxLen, const QString& Text) {
    if (MaxLen < 0)
        return 0;
    return StringToUTF8Buffer(Dest, MaxLen + 1, Text);
}

void StringToShortUTF8(uint8_t* Dest, int MaxBytes, const QString& Text) {
    if (!Dest)
        return;
    // One length byte counts at most 255 text bytes.
    const int limit = MaxBytes > 256 ? 256 : MaxBytes;
    const int used = StringToUTF8Buffer(Dest + 1, limit, Text);
    Dest[0] = uint8_t(used > 0 ? used - 1 : 0);
}

QByteArray StringToUTF8Limited(const QString& Text, int MaxBytes) {
    const QByteArray utf8 = Text.toUtf8();
    return utf8.left(CutLength(utf8, MaxBytes));
}

int UTF8ToUnicodeBuffer(char16_t* Dest, int DestChars, const uint8_t* Source, int SourceBytes) {
    if (SourceBytes < 0 || (!Source && SourceBytes > 0))
        return 0;
    std::vector<char16_t> units;
    if (!DecodeStrictUTF8(Source, SourceBytes, units))
        return 0;
    if (!Dest)
        return int(units.size());
    if (DestChars <= 0)
        return 0;
    int keep = int(units.size());
    if (keep > DestChars - 1) {
        keep = DestChars - 1;
        // Never keep the high half of a pair whose low half is cut off.
        if (keep > 0 && units[size_t(keep - 1)] >= 0xD800 && units[size_t(keep - 1)] <= 0xDBFF)
            --keep;
    }
    for (int i = 0; i < keep; ++i)
        Dest[i] = units[size_t(i)];
    Dest[keep] = 0;
    // A surrogate pair that was cut off goes with both halves.
    if (keep < int(units.size()) && units[size_t(keep)] >= 0xD800 && units[size_t(keep)] <= 0xDBFF &&
        keep + 1 < DestChars)
        Dest[keep + 1] = 0;
    return keep + 1;
}

QString UTF8BufToString(const uint8_t* Source, int Len) {
    if (!Source)
        return {};
    int n;
    if (Len < 0) {
        n = int(std::strlen(reinterpret_cast<const char*>(Source)));
    } else {
        n = Len;
        while (n > 0 && Source[n - 1] == 0)
            --n;
    }
    if (n == 0)
        return {};
    std::vector<char16_t> units;
    if (DecodeStrictUTF8(Source, n, units)) {
        QString text(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
        const QByteArray again = text.toUtf8();
        if (again.size() == n && std::memcmp(again.constData(), Source, size_t(n)) == 0)
            return text;
    }
    return rtl::AnsiToString(reinterpret_cast<const char*>(Source), size_t(n));
}

int UTF8FieldLength(const uint8_t* Source, int Len) {
    if (!Source || Len <= 0)
        return 0;
    const void* zero = std::memchr(Source, 0, size_t(Len));
    return zero ? int(static_cast<const uint8_t*>(zero) - Source) : Len;
}

QString UTF8FieldToString(const uint8_t* Source, int MaxLen) {
    if (MaxLen < 0)
        return {};
    return UTF8BufToString(Source, UTF8FieldLength(Source, MaxLen + 1));
}

QString ShortUTF8ToString(const uint8_t* Source) {
    if (!Source)
        return {};
    return UTF8BufToString(Source + 1, Source[0]);
}

QString UTF8StrToString(const QByteArray& Source) {
    return UTF8BufToString(reinterpret_cast<const uint8_t*>(Source.constData()), int(Source.size()));
}

QString ReplaceDeltaSymbol(const QString& Text) {
    QString result = Text;
    return result.replace(QStringLiteral("Delta"), QString(QChar(0x0394)), Qt::CaseInsensitive);
}

QString ReplaceSumSymbol(const QString& Text) {
    QString result = Text;
    return result.replace(QStringLiteral("sum"), QString(QChar(0x03A3)), Qt::CaseSensitive);
}

void SetNoneText(const QString& Text) {
    TNoneText& none = NoneText();
    std::scoped_lock lock(none.Lock);
    none.Text = Text;
}

QString GetNoneText() {
    TNoneText& none = NoneText();
    std::scoped_lock lock(none.Lock);
    return none.Text;
}

} // namespace korvex
