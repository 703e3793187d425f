// Integer text and the text-to-number conversions, without the process locale.

#include "platform/rtl/format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace korvex::rtl {

QString IntToStr(int64_t Value) {
    return QString::number(qlonglong(Value));
}

QString IntToHex(int64_t Value, int Digits) {
    const uint64_t v = (Value < 0 && Digits <= 8) ? uint64_t(uint32_t(Value)) : uint64_t(Value);
    QString text = QString::number(qulonglong(v), 16).toUpper();
    if (text.size() < Digits)
        text = QString(std::min(Digits, 32) - text.size(), u'0') + text;
    return text;
}

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// The text without the blanks around it, as ASCII with the decimal separator
// as '.'; false when empty or when it holds a character outside ASCII or a
// '.' that is not the decimal separator.
bool Trimmed(const QString& text, std::string& out, QChar decimal = u'.') {
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    out.clear();
    for (qsizetype i = b; i < e; ++i) {
        const QChar c = text[i];
        if (c == decimal)
            out += '.';
        else if (c == u'.' || c.unicode() >= 0x80)
            return false;
        else
            out += char(c.unicode());
    }
    return !out.empty();
}

// The decimal order of a checked number text: value = 0.ddd * 10^order.
long long DecimalOrder(const std::string& s) {
    const size_t e = s.find_first_of("eE");
    std::string mant = s.substr(0, e);
    if (!mant.empty() && (mant[0] == '+' || mant[0] == '-'))
        mant.erase(0, 1);
    const size_t point = mant.find('.');
    const std::string intPart = mant.substr(0, point);
    const std::string fracPart =
        point == std::string::npos ? std::string() : mant.substr(point + 1);
    long long order = 0;
    const size_t firstInt = intPart.find_first_not_of('0');
    if (firstInt != std::string::npos) {
        order = (long long)(intPart.size() - firstInt);
    } else {
        const size_t firstFrac = fracPart.find_first_not_of('0');
        if (firstFrac == std::string::npos)
            return 0;
        order = -(long long)firstFrac;
    }
    long long exp = 0;
    if (e != std::string::npos) {
        size_t j = e + 1;
        const bool neg = j < s.size() && s[j] == '-';
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        for (; j < s.size(); ++j)
            exp = std::min<long long>(exp * 10 + (s[j] - '0'), 1000000);
        if (neg)
            exp = -exp;
    }
    return order + exp;
}

} // namespace

bool TryStrToInt64(const QString& Text, int64_t& Value) {
    std::string s;
    if (!Trimmed(Text, s))
        return false;
    size_t i = 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size())
        return false;
    uint64_t mag = 0;
    const auto res = std::from_chars(s.data() + i, s.data() + s.size(), mag, base);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return false;
    // Hexadecimal texts may give the bit pattern of a negative number ($FFFFFFFFFFFFFFFF).
    if (base == 16 && !negative) {
        Value = int64_t(mag);
        return true;
    }
    const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    if (mag > limit)
        return false;
    Value = negative ? int64_t(uint64_t(0) - mag) : int64_t(mag);
    return true;
}

bool TryStrToInt(const QString& Text, int32_t& Value) {
    int64_t v = 0;
    if (!TryStrToInt64(Text, v))
        return false;
    // Hexadecimal up to eight digits may give the pattern of a negative 32-bit value.
    const bool hex = Text.contains(u'$') || Text.contains(u'x', Qt::CaseInsensitive);
    if (hex && v >= 0 && v <= int64_t(0xFFFFFFFF)) {
        Value = int32_t(uint32_t(v));
        return true;
    }
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    Value = int32_t(v);
    return true;
}

int32_t StrToInt(const QString& Text) {
    int32_t v = 0;
    if (!TryStrToInt(Text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
    return v;
}

int64_t StrToInt64(const QString& Text) {
    int64_t v = 0;
    if (!TryStrToInt64(Text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
    return v;
}

int32_t StrToIntDef(const QString& Text, int32_t Default) {
    int32_t v = 0;
    return TryStrToInt(Text, v) ? v : Default;
}

int64_t StrToInt64Def(const QString& Text, int64_t Default) {
    int64_t v = 0;
    return TryStrToInt64(Text, v) ? v : Default;
}

bool TryStrToFloat(const QString& Text, long double& Value, const TFormatSettings& Settings) {
    std::string s;
    if (!Trimmed(Text, s, Settings.DecimalSeparator))
        return false;
    // Syntax check first: [sign] digits [. digits] [(e|E) [sign] digits], at
    // least one digit in the mantissa; from_chars alone would accept "inf".
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-')
        ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit((unsigned char)s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit((unsigned char)s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < s.size() && std::isdigit((unsigned char)s[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != s.size())
        return false;
    long double v = 0;
    // from_chars takes no '+' sign.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    const auto res = std::from_chars(first, s.data() + s.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow gives zero (as the Delphi runtime does); overflow fails.
        if (DecimalOrder(s) > 0)
            return false;
        v = s[0] == '-' ? -0.0L : 0.0L;
    } else if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v)) {
        return false;
    }
    Value = v;
    return true;
}

bool TryStrToFloat(const QString& Text, double& Value, const TFormatSettings& Settings) {
    long double v = 0;
    if (!TryStrToFloat(Text, v, Settings) || std::fabs(v) > std::numeric_limits<double>::max())
        return false;
    Value = double(v);
    return true;
}

bool TryStrToFloat(const QString& Text, long double& Value) {
    return TryStrToFloat(Text, Value, UserFormatSettings());
}

bool TryStrToFloat(const QString& Text, double& Value) {
    return TryStrToFloat(Text, Value, UserFormatSettings());
}

EConvertError InvalidFloatError(const QString& Text) {
    return EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Text));
}

long double StrToFloat(const QString& Text, const TFormatSettings& Settings) {
    long double v = 0;
    if (!TryStrToFloat(Text, v, Settings))
        throw InvalidFloatError(Text);
    return v;
}

long double StrToFloat(const QString& Text) {
    return StrToFloat(Text, UserFormatSettings());
}

long double StrToFloatDef(const QString& Text, long double Default) {
    long double v = 0;
    return TryStrToFloat(Text, v) ? v : Default;
}

} // namespace korvex::rtl
