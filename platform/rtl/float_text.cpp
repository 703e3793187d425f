// Float to text: FloatToStrF, FloatToStr and the FormatFloat pictures.
//
// Every conversion goes through TFloatRec, the decimal digits of the value
// rounded once, half away from zero, at the requested position (the rounding
// of the Delphi runtime's FloatToDecimal). The digits come from std::to_chars
// with far more digits than a long double holds, so a tie is seen exactly.

#include "platform/rtl/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace korvex::rtl {

namespace {

constexpr int MaxPrecision = 18; // significant digits of the Extended type

// Value = 0.Digits * 10^Exponent; Digits has no leading or trailing zeros and
// is empty for zero (Exponent 0 then).
struct TFloatRec {
    bool Negative = false;
    int Exponent = 0;
    std::string Digits;
    bool IsZero() const { return Digits.empty(); }
};

// The digits of a finite value, rounded to at most Precision significant
// digits and at most Decimals digits after the decimal point.
TFloatRec FloatToDecimal(long double Value, int Precision, int Decimals) {
    TFloatRec rec;
    if (Value == 0)
        return rec;
    rec.Negative = std::signbit(Value);
    char buf[160];
    // Most values are doubles held in a long double; the double conversion
    // gives the same digits and is much faster.
    const long double mag = std::fabs(Value);
    const bool fitsDouble = mag <= std::numeric_limits<double>::max();
    const double asDouble = fitsDouble ? double(mag) : 0.0;
    const auto res =
        fitsDouble && (long double)asDouble == mag
            ? std::to_chars(buf, buf + sizeof buf, asDouble, std::chars_format::scientific, 120)
            : std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, 120);
    const std::string text(buf, res.ptr);
    const size_t e = text.find('e');
    std::string all = text.substr(0, 1) + text.substr(2, e - 2);
    int exp10 = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exp10);
    rec.Exponent = exp10 + 1;

    const long long keepLong = std::min<long long>(Precision, (long long)rec.Exponent + Decimals);
    if (keepLong < 0) {
        rec = TFloatRec();
        return rec;
    }
    const size_t keep = size_t(keepLong);
    std::string digits = all.substr(0, keep);
    if (keep < all.size() && all[keep] >= '5') {
        // Round up, carrying through nines.
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') {
            digits[i - 1] = '0';
            --i;
        }
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++rec.Exponent;
        } else {
            ++digits[i - 1];
        }
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    rec.Digits = digits;
    if (rec.Digits.empty()) {
        // Rounded to zero: no sign and no exponent, so that no "-0" appears.
        rec = TFloatRec();
    }
    return rec;
}

QString SpecialText(long double Value) {
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

char DigitAt(const TFloatRec& rec, int i) {
    return i >= 0 && i < int(rec.Digits.size()) ? rec.Digits[size_t(i)] : '0';
}

// Integer digits as text, at least one ("0").
QString IntegerPart(const TFloatRec& rec) {
    QString out;
    for (int i = 0; i < rec.Exponent; ++i)
        out += QChar(DigitAt(rec, i));
    return out.isEmpty() ? QStringLiteral("0") : out;
}

// Count digits after the decimal point, zero-padded.
QString FractionPart(const TFloatRec& rec, int count) {
    QString out;
    for (int i = 0; i < count; ++i)
        out += QChar(DigitAt(rec, rec.Exponent + i));
    return out;
}

QString Grouped(const QString& intDigits, QChar separator) {
    if (separator.isNull())
        return intDigits;
    QString out;
    const qsizetype n = intDigits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += intDigits[i];
    }
    return out;
}

QString ExponentText(int exp, bool alwaysSign, int minDigits) {
    QString digits = QString::number(std::abs(exp));
    if (digits.size() < minDigits)
        digits = QString(minDigits - digits.size(), u'0') + digits;
    QString sign;
    if (exp < 0)
        sign = QStringLiteral("-");
    else if (alwaysSign)
        sign = QStringLiteral("+");
    return sign + digits;
}

// "d.dddE..." of a record with the digits it has (ffGeneral) or padded to
// Precision digits (ffExponent).
QString Scientific(const TFloatRec& rec, int mantissaDigits, bool alwaysSign, int expDigits,
                   const TFormatSettings& fs) {
    QString out;
    if (rec.Negative)
        out += u'-';
    out += QChar(DigitAt(rec, 0));
    if (mantissaDigits > 1) {
        out += fs.DecimalSeparator;
        for (int i = 1; i < mantissaDigits; ++i)
            out += QChar(DigitAt(rec, i));
    }
    out += u'E';
    out += ExponentText(rec.IsZero() ? 0 : rec.Exponent - 1, alwaysSign, expDigits);
    return out;
}

QString General(long double Value, int Precision, int Digits, const TFormatSettings& fs) {
    const TFloatRec rec = FloatToDecimal(Value, Precision, 9999);
    if (rec.IsZero())
        return QStringLiteral("0");
    const int n = int(rec.Digits.size());
    if (rec.Exponent > Precision || rec.Exponent < -3)
        return Scientific(rec, n, false, Digits, fs);
    QString out = rec.Negative ? QStringLiteral("-") : QString();
    out += IntegerPart(rec);
    if (n > rec.Exponent) {
        out += fs.DecimalSeparator;
        out += FractionPart(rec, n - rec.Exponent);
    }
    return out;
}

} // namespace

QString FloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits) {
    return FloatToStrF(Value, Format, Precision, Digits, UserFormatSettings());
}

QString FloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits,
                    const TFormatSettings& Settings) {
    if (!std::isfinite(Value))
        return SpecialText(Value);
    Precision = std::clamp(Precision, 1, MaxPrecision);
    switch (Format) {
    case TFloatFormat::ffGeneral:
        return General(Value, Precision, std::clamp(Digits, 0, 4), Settings);
    case TFloatFormat::ffExponent:
        return Scientific(FloatToDecimal(Value, Precision, 9999), Precision, true,
                          std::clamp(Digits, 0, 4), Settings);
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber: {
        Digits = std::clamp(Digits, 0, MaxPrecision);
        const TFloatRec rec = FloatToDecimal(Value, Precision, Digits);
        if (rec.Exponent > Precision)
            return General(Value, Precision, 0, Settings);
        QString out = rec.Negative ? QStringLiteral("-") : QString();
        const QString intPart = IntegerPart(rec);
        out += Format == TFloatFormat::ffNumber ? Grouped(intPart, Settings.ThousandSeparator)
                                                : intPart;
        if (Digits > 0) {
            out += Settings.DecimalSeparator;
            out += FractionPart(rec, Digits);
        }
        return out;
    }
    }
    return QString();
}

QString FloatToStr(long double Value) {
    return FloatToStrF(Value, TFloatFormat::ffGeneral, 15, 0);
}

QString FloatToStr(long double Value, const TFormatSettings& Settings) {
    return FloatToStrF(Value, TFloatFormat::ffGeneral, 15, 0, Settings);
}

// ---------------------------------------------------------------------------
// FormatFloat pictures

namespace {

// What one section of a picture asks for.
struct TPicture {
    QString Text;
    int IntPlaceholders = 0; // '0' and '#' before the decimal point
    int MinIntDigits = 0;    // placeholders from the first '0' to the point
    int MinDecimals = 0;     // '0' after the point
    int MaxDecimals = 0;     // '0' and '#' after the point
    bool Thousands = false;  // a ',' anywhere in the digits part
    bool Scientific = false;
    bool ExpAlwaysSign = false;
    int ExpMinDigits = 0;
};

bool IsPlaceholder(QChar c) {
    return c == u'0' || c == u'#';
}

// Length of the exponent marker at i ("E+", "E-", "e+", "e-", or "E"/"e"
// right before a digit placeholder); 0 when there is none.
int ExponentMarkerAt(const QString& s, qsizetype i) {
    if (s[i] != u'E' && s[i] != u'e')
        return 0;
    if (i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-'))
        return 2;
    if (i + 1 < s.size() && IsPlaceholder(s[i + 1]))
        return 1;
    return 0;
}

// Splits a picture into its sections at ';' outside quotes.
QStringList Sections(const QString& picture) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

TPicture Analyse(const QString& text) {
    TPicture p;
    p.Text = text;
    bool afterPoint = false;
    int firstZero = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, i + 1);
            i = end < 0 ? text.size() : end;
            continue;
        }
        if (const int m = ExponentMarkerAt(text, i)) {
            p.Scientific = true;
            p.ExpAlwaysSign = m == 2 && text[i + 1] == u'+';
            for (qsizetype j = i + m; j < text.size() && IsPlaceholder(text[j]); ++j)
                if (text[j] == u'0')
                    ++p.ExpMinDigits;
            p.ExpMinDigits = std::min(p.ExpMinDigits, 4);
            break; // the rest is the exponent and literal text
        }
        if (c == u'.') {
            afterPoint = true; // only the first point counts
        } else if (c == u',') {
            p.Thousands = true;
        } else if (IsPlaceholder(c)) {
            if (afterPoint) {
                ++p.MaxDecimals;
                if (c == u'0')
                    p.MinDecimals = p.MaxDecimals;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = p.IntPlaceholders;
                ++p.IntPlaceholders;
            }
        }
    }
    if (firstZero >= 0)
        p.MinIntDigits = p.IntPlaceholders - firstZero;
    return p;
}

// The integer digits, fraction digits and exponent of a value for a picture;
// false when the value needs the general format instead (too large).
struct TPictureDigits {
    QString Int;
    QString Frac;
    int Exponent = 0;
    bool Negative = false;
    bool IsZero = true;
};

bool PictureDigits(const TPicture& p, long double value, TPictureDigits& d) {
    TFloatRec rec;
    int intDigits = p.MinIntDigits;
    if (p.Scientific) {
        // Only the '0' placeholders before the point make integer digits of
        // the mantissa; a leading '#' adds none ("#00E-00" has two).
        intDigits = std::max(1, p.MinIntDigits);
        rec = FloatToDecimal(value, std::min(MaxPrecision, intDigits + p.MaxDecimals), 9999);
        d.Exponent = rec.IsZero() ? 0 : rec.Exponent - intDigits;
        rec.Exponent = intDigits;
        for (int i = 0; i < intDigits; ++i)
            d.Int += QChar(DigitAt(rec, i));
    } else {
        rec = FloatToDecimal(value, MaxPrecision, p.MaxDecimals);
        if (rec.Exponent > MaxPrecision)
            return false;
        for (int i = 0; i < rec.Exponent; ++i)
            d.Int += QChar(DigitAt(rec, i));
        if (d.Int.size() < intDigits)
            d.Int = QString(intDigits - d.Int.size(), u'0') + d.Int;
    }
    d.Frac = FractionPart(rec, p.MaxDecimals);
    while (d.Frac.size() > p.MinDecimals && d.Frac.endsWith(u'0'))
        d.Frac.chop(1);
    d.Negative = rec.Negative;
    d.IsZero = rec.IsZero();
    return true;
}

// Writes the section with the digits in place of the placeholders.
QString Layout(const TPicture& p, const TPictureDigits& d, bool withSign,
               const TFormatSettings& fs) {
    QString out;
    if (withSign && d.Negative && !d.IsZero)
        out += u'-';
    const QString& text = p.Text;
    const int len = int(d.Int.size());
    const QChar thousands = p.Thousands && !p.Scientific ? fs.ThousandSeparator : QChar();
    auto putIntDigit = [&](int pos) { // pos: digit position from the point, 0 = units
        out += d.Int[len - 1 - pos];
        if (!thousands.isNull() && pos > 0 && pos % 3 == 0)
            out += thousands;
    };
    int intSeen = 0;
    int fracSeen = 0;
    bool afterPoint = false;
    bool intWritten = false;
    auto writeLeadingInt = [&]() { // digits no placeholder holds, when there are none
        if (!intWritten && p.IntPlaceholders == 0)
            for (int pos = len - 1; pos >= 0; --pos)
                putIntDigit(pos);
        intWritten = true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, i + 1);
            out += text.mid(i + 1, (end < 0 ? text.size() : end) - i - 1);
            i = end < 0 ? text.size() : end;
            continue;
        }
        if (const int m = ExponentMarkerAt(text, i)) {
            writeLeadingInt();
            out += c;
            out += ExponentText(d.Exponent, p.ExpAlwaysSign, p.ExpMinDigits);
            i += m;
            while (i < text.size() && IsPlaceholder(text[i]))
                ++i;
            out += text.mid(i).remove(u'\'').remove(u'"');
            break;
        }
        if (c == u'.') {
            // The first point places the decimal separator; any further one
            // is ignored.
            if (!afterPoint) {
                writeLeadingInt();
                afterPoint = true;
                if (!d.Frac.isEmpty())
                    out += fs.DecimalSeparator;
            }
        } else if (c == u',') {
            // asks for grouping wherever it stands; the digits write the separators
        } else if (IsPlaceholder(c)) {
            if (afterPoint) {
                if (fracSeen < d.Frac.size())
                    out += d.Frac[fracSeen];
                ++fracSeen;
            } else {
                const int pos = p.IntPlaceholders - 1 - intSeen;
                if (intSeen == 0) {
                    for (int q = len - 1; q > pos; --q) // digits beyond the placeholders
                        putIntDigit(q);
                }
                if (pos < len)
                    putIntDigit(pos);
                ++intSeen;
                intWritten = true;
            }
        } else {
            out += c;
        }
    }
    writeLeadingInt();
    return out;
}

} // namespace

QString FormatFloat(const QString& Picture, long double Value) {
    return FormatFloat(Picture, Value, UserFormatSettings());
}

QString FormatFloat(const QString& Picture, long double Value, const TFormatSettings& Settings) {
    if (!std::isfinite(Value))
        return SpecialText(Value);
    const QStringList sections = Sections(Picture);
    if (Picture.isEmpty())
        return FloatToStrF(Value, TFloatFormat::ffGeneral, 15, 0, Settings);
    // The negative section, when present and not empty, shows the value without sign.
    const bool useNegative = Value < 0 && sections.size() >= 2 && !sections[1].isEmpty();
    const TPicture p = Analyse(sections[useNegative ? 1 : 0]);
    TPictureDigits d;
    if (!PictureDigits(p, Value, d))
        return FloatToStrF(Value, TFloatFormat::ffGeneral, 15, 0, Settings);
    if (d.IsZero && sections.size() >= 3 && !sections[2].isEmpty()) {
        const TPicture zero = Analyse(sections[2]);
        TPictureDigits z;
        PictureDigits(zero, 0, z);
        return Layout(zero, z, false, Settings);
    }
    return Layout(p, d, !useNegative, Settings);
}

} // namespace korvex::rtl
