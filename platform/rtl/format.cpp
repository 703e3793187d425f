// Format: the Delphi format-string interpreter.

#include "platform/rtl/format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace korvex::rtl {

EConvertError::EConvertError(const QString& Message) : std::runtime_error(Message.toStdString()) {}

QString EConvertError::Message() const {
    return QString::fromStdString(what());
}

namespace {

// Widths and precisions beyond this are programming errors; they are cut so
// that a wrong "*" argument cannot request a giant text.
constexpr int MaxWidth = 100000;

[[noreturn]] void Invalid(const QString& fmt) {
    throw EConvertError(
        QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
}

QString Hex(uint64_t v) {
    return QString::number(qulonglong(v), 16).toUpper();
}

QString ZeroPadded(QString digits, int precision) {
    if (digits.size() < precision)
        digits = QString(precision - digits.size(), u'0') + digits;
    return digits;
}

// Text right-aligned in Width characters, as Format pads it.
void AppendPadded(QByteArray& Out, const char* Text, qsizetype Size, int Width) {
    const qsizetype pad = std::max<qsizetype>(std::min(Width, MaxWidth) - Size, 0);
    const qsizetype at = Out.size();
    Out.resize(at + pad + Size);
    char* p = Out.data() + at;
    std::memset(p, ' ', size_t(pad));
    std::memcpy(p + pad, Text, size_t(Size));
}

// Whether Value lies exactly halfway between two numbers of Decimals
// decimals: Value is an odd multiple of 2^-(Decimals + 1).
bool IsDecimalTie(double Value, int Decimals) {
    int exponent = 0;
    // Value = Mantissa x 2^(exponent - 53) with an integer Mantissa.
    const auto mantissa = static_cast<uint64_t>(std::ldexp(std::frexp(Value, &exponent), 53));
    return mantissa != 0 && exponent - 53 + std::countr_zero(mantissa) == -(Decimals + 1);
}

} // namespace

void AppendFormatInt(QByteArray& Out, int64_t Value, int Width) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, Value).ptr;
    AppendPadded(Out, text, end - text, Width);
}

void AppendFormatFixed(QByteArray& Out, double Value, int Width, int Decimals) {
    // std::to_chars rounds the exact binary value to the nearest text as
    // Format does, except a tie: to even there, away from zero in Format. A
    // tie, a value of more digits than Format keeps (18), NAN and INF take
    // Format's own path.
    const double magnitude = std::fabs(Value);
    if (Decimals >= 0 && Decimals <= 6 && std::isfinite(Value) && magnitude < 1e12 &&
        !IsDecimalTie(magnitude, Decimals)) {
        char text[48];
        text[0] = '-';
        const auto end = std::to_chars(text + 1, text + sizeof text, magnitude,
                                       std::chars_format::fixed, Decimals)
                             .ptr;
        // A value rounded to zero has no sign.
        const bool negative =
            std::signbit(Value) && std::any_of(text + 1, end, [](char c) { return c > '0'; });
        const char* first = negative ? text : text + 1;
        AppendPadded(Out, first, end - first, Width);
        return;
    }
    const QByteArray text =
        FloatToStrF(Value, TFloatFormat::ffFixed, 18, Decimals, InvariantFormatSettings())
            .toLatin1();
    AppendPadded(Out, text.constData(), text.size(), Width);
}

QString Format(const QString& Fmt, std::initializer_list<TFormatArg> Args) {
    return Format(UserFormatSettings(), Fmt,
                  std::span<const TFormatArg>(Args.begin(), Args.size()));
}

QString Format(const TFormatSettings& Settings, const QString& Fmt,
               std::initializer_list<TFormatArg> Args) {
    return Format(Settings, Fmt, std::span<const TFormatArg>(Args.begin(), Args.size()));
}

QString Format(const TFormatSettings& Settings, const QString& Fmt,
               std::span<const TFormatArg> Args) {
    QString out;
    const qsizetype n = Fmt.size();
    size_t next = 0; // the next argument
    auto arg = [&]() -> const TFormatArg& {
        if (next >= Args.size())
            Invalid(Fmt);
        return Args[next++];
    };
    // Digits or "*" at i; -1 when there are none.
    auto number = [&](qsizetype& i) -> int {
        if (i < n && Fmt[i] == u'*') {
            ++i;
            const TFormatArg& a = arg();
            if (a.Kind() != TFormatArg::TKind::Int)
                Invalid(Fmt);
            return int(std::clamp<int64_t>(a.Int(), -MaxWidth, MaxWidth));
        }
        if (i >= n || !Fmt[i].isDigit())
            return -1;
        int64_t v = 0;
        while (i < n && Fmt[i].isDigit()) {
            v = std::min<int64_t>(v * 10 + Fmt[i].digitValue(), MaxWidth);
            ++i;
        }
        return int(v);
    };

    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Fmt[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (++i >= n)
            Invalid(Fmt);
        if (Fmt[i] == u'%') {
            out += u'%';
            continue;
        }
        // [index ":"] ["-"] [width] ["." precision] type
        int width = number(i);
        if (i < n && Fmt[i] == u':') {
            if (width < 0)
                width = 0;
            next = size_t(width);
            ++i;
            width = -1;
        }
        bool left = false;
        if (width < 0 && i < n && Fmt[i] == u'-') {
            left = true;
            ++i;
            width = number(i);
        }
        if (width < 0 && i < n && (Fmt[i].isDigit() || Fmt[i] == u'*'))
            width = number(i);
        if (width < -1) { // a negative "*" width left-justifies, as in C
            left = true;
            width = -width;
        }
        int precision = -1;
        if (i < n && Fmt[i] == u'.') {
            ++i;
            precision = std::max(number(i), -1);
            if (precision < 0)
                precision = -1;
        }
        if (i >= n)
            Invalid(Fmt);
        const QChar type = Fmt[i].toLower();
        const TFormatArg& a = arg();
        QString text;
        const bool isInt = a.Kind() == TFormatArg::TKind::Int;
        const bool isFloat = a.Kind() == TFormatArg::TKind::Float;
        // Integers are accepted by the float types too.
        const long double f = isFloat ? a.Float() : (long double)a.Int();
        switch (type.unicode()) {
        case u'd': {
            if (!isInt)
                Invalid(Fmt);
            const int64_t v = a.Int();
            const uint64_t mag = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
            text = ZeroPadded(QString::number(qulonglong(mag)), precision);
            if (v < 0)
                text.prepend(u'-');
            break;
        }
        case u'u': {
            if (!isInt)
                Invalid(Fmt);
            const uint64_t v = a.Is64() ? uint64_t(a.Int()) : uint64_t(uint32_t(a.Int()));
            text = ZeroPadded(QString::number(qulonglong(v)), precision);
            break;
        }
        case u'x': {
            if (!isInt)
                Invalid(Fmt);
            const uint64_t v = a.Is64() ? uint64_t(a.Int()) : uint64_t(uint32_t(a.Int()));
            text = ZeroPadded(Hex(v), precision);
            break;
        }
        case u'p':
            if (a.Kind() != TFormatArg::TKind::Pointer)
                Invalid(Fmt);
            text = ZeroPadded(Hex(uint64_t(a.Int())), 16);
            break;
        case u's':
            if (a.Kind() != TFormatArg::TKind::String)
                Invalid(Fmt);
            text = precision >= 0 ? a.String().left(precision) : a.String();
            break;
        case u'f':
        case u'n':
            if (!isInt && !isFloat)
                Invalid(Fmt);
            text = FloatToStrF(f, type == u'f' ? TFloatFormat::ffFixed : TFloatFormat::ffNumber, 18,
                               precision < 0 ? 2 : precision, Settings);
            break;
        case u'e':
        case u'g':
            if (!isInt && !isFloat)
                Invalid(Fmt);
            text = FloatToStrF(f, type == u'e' ? TFloatFormat::ffExponent : TFloatFormat::ffGeneral,
                               precision < 0 ? 15 : precision, 3, Settings);
            break;
        default:
            Invalid(Fmt);
        }
        if (width > text.size()) {
            const QString pad(width - text.size(), u' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

} // namespace korvex::rtl
