#pragma once

// The runtime formatter of the suite: Format, FloatToStrF, FloatToStr,
// FormatFloat pictures and the integer and float conversions, with the results
// of the Delphi runtime, independent of the process locale (no printf/strtod).
//
// Functions without a settings argument use the user settings of
// format_settings.h (invariant unless a program or test changed them); texts
// for files pass InvariantFormatSettings().
//
// Digit rounding of formatted numbers is half away from zero on the exact
// binary value (0.125 with two decimals gives "0.13", 2.675 gives "2.67"
// because its binary value lies below the tie), as the Delphi runtime does;
// at most 18 significant digits are produced, like its Extended type.
// Not-a-number and infinities are never rounded: they give "NAN", "INF", "-INF".

#include "platform/rtl/format_settings.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>

namespace korvex::rtl {

// Raised where the Delphi runtime raises EConvertError: a text that is no
// number for StrToInt/StrToFloat, a Format argument of the wrong kind or a
// malformed format string.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& Message);
    QString Message() const;
};

// One argument of Format. Integers keep whether they came from a 32-bit type,
// because "%x" and "%u" of a negative value show 32 or 64 bits as Delphi does.
class TFormatArg {
public:
    enum class TKind { Int, Float, String, Pointer };

    TFormatArg(int v) : FKind(TKind::Int), FInt(v), FIs64(false) {}
    TFormatArg(unsigned v) : FKind(TKind::Int), FInt(int64_t(v)), FIs64(false) {}
    TFormatArg(long v) : FKind(TKind::Int), FInt(v), FIs64(true) {}
    TFormatArg(unsigned long v) : FKind(TKind::Int), FInt(int64_t(v)), FIs64(true) {}
    TFormatArg(long long v) : FKind(TKind::Int), FInt(v), FIs64(true) {}
    TFormatArg(unsigned long long v) : FKind(TKind::Int), FInt(int64_t(v)), FIs64(true) {}
    TFormatArg(short v) : TFormatArg(int(v)) {}
    TFormatArg(unsigned short v) : TFormatArg(int(v)) {}
    TFormatArg(signed char v) : TFormatArg(int(v)) {}
    TFormatArg(unsigned char v) : TFormatArg(int(v)) {}
    TFormatArg(float v) : FKind(TKind::Float), FFloat(v) {}
    TFormatArg(double v) : FKind(TKind::Float), FFloat(v) {}
    TFormatArg(long double v) : FKind(TKind::Float), FFloat(v) {}
    TFormatArg(const QString& v) : FKind(TKind::String), FString(v) {}
    TFormatArg(const char* v) : FKind(TKind::String), FString(QString::fromUtf8(v)) {}
    TFormatArg(const char16_t* v) : FKind(TKind::String), FString(QString::fromUtf16(v)) {}
    TFormatArg(QChar v) : FKind(TKind::String), FString(v) {}
    TFormatArg(char v) : FKind(TKind::String), FString(QChar::fromLatin1(v)) {}
    TFormatArg(const void* v)
        : FKind(TKind::Pointer), FInt(int64_t(reinterpret_cast<uintptr_t>(v))), FIs64(true) {}
    TFormatArg(bool) = delete; // Delphi's Format takes no Boolean

    TKind Kind() const { return FKind; }
    int64_t Int() const { return FInt; }
    bool Is64() const { return FIs64; }
    long double Float() const { return FFloat; }
    const QString& String() const { return FString; }

private:
    TKind FKind;
    int64_t FInt = 0;
    bool FIs64 = false;
    long double FFloat = 0;
    QString FString;
};

// Format(Fmt, {args}): "%" [index ":"] ["-"] [width] ["." precision] type, with
// width and precision given as digits or "*" (taken from the next argument),
// and the types d u x (upper-case digits) s f e g n p; "%%" gives "%".
QString Format(const QString& Fmt, std::initializer_list<TFormatArg> Args);
QString Format(const TFormatSettings& Settings, const QString& Fmt,
               std::initializer_list<TFormatArg> Args);
QString Format(const TFormatSettings& Settings, const QString& Fmt,
               std::span<const TFormatArg> Args);

// What Format(InvariantFormatSettings(), "%<Width>d") and "%<Width>.<Decimals>f"
// give for Value, appended to Out as ASCII without a QString in between: for
// lines of text files written once per record.
void AppendFormatInt(QByteArray& Out, int64_t Value, int Width);
void AppendFormatFixed(QByteArray& Out, double Value, int Width, int Decimals);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };

// FloatToStrF(Value, Format, Precision, Digits) with the Delphi meanings:
// ffGeneral: shortest of fixed and scientific with Precision significant digits
//            (scientific when the exponent exceeds Precision or the value is
//            below 0.0001), Digits = least exponent digits;
// ffExponent: "d.dddE+dd" with Precision digits and at least Digits exponent digits;
// ffFixed: Digits decimals (Precision significant digits at most);
// ffNumber: as ffFixed with thousands separators.
QString FloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits);
QString FloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits,
                    const TFormatSettings& Settings);
// FloatToStrF(Value, ffGeneral, 15, 0).
QString FloatToStr(long double Value);
QString FloatToStr(long double Value, const TFormatSettings& Settings);

// FormatFloat picture patterns: '0' (a digit always shown), '#' (a digit shown
// when significant), '.' (the first one places the decimal separator, further
// ones are ignored), ',' (anywhere: thousands separators), "E+", "E-", "e+",
// "e-" (scientific; '+' shows the sign always, '-' only when negative; the '0'
// placeholders after it give the least exponent digits; "E" or "e" right
// before a digit placeholder counts as "E-"),
// up to three sections separated by ';' (positive; negative; zero), literal
// text in '...' or "..." and any other character copied as it is.
// In scientific pictures only the '0' placeholders before the decimal point
// count as integer digits (a leading '#' adds none): FormatFloat("#00E-00",
// 0.0012) gives "12E-04".
QString FormatFloat(const QString& Picture, long double Value);
QString FormatFloat(const QString& Picture, long double Value, const TFormatSettings& Settings);

QString IntToStr(int64_t Value);
// Upper-case hexadecimal with at least Digits digits (32-bit two's complement
// for negative values when Digits <= 8, else 64-bit).
QString IntToHex(int64_t Value, int Digits);

// Decimal or "$"/"0x" hexadecimal, optional sign, blanks around allowed
// (TryStrToInt fails on anything else or out of range).
bool TryStrToInt(const QString& Text, int32_t& Value);
bool TryStrToInt64(const QString& Text, int64_t& Value);
int32_t StrToInt(const QString& Text);   // raises EConvertError
int64_t StrToInt64(const QString& Text); // raises EConvertError
int32_t StrToIntDef(const QString& Text, int32_t Default);
int64_t StrToInt64Def(const QString& Text, int64_t Default);

// A decimal number with the settings' decimal separator ('.' invariant),
// optional sign and exponent, blanks around allowed; no thousands separators.
bool TryStrToFloat(const QString& Text, long double& Value);
bool TryStrToFloat(const QString& Text, double& Value);
bool TryStrToFloat(const QString& Text, long double& Value, const TFormatSettings& Settings);
bool TryStrToFloat(const QString& Text, double& Value, const TFormatSettings& Settings);
long double StrToFloat(const QString& Text); // raises EConvertError
// The error StrToFloat raises for Text, for callers that refuse a number themselves.
EConvertError InvalidFloatError(const QString& Text);
long double StrToFloat(const QString& Text, const TFormatSettings& Settings);
long double StrToFloatDef(const QString& Text, long double Default);

} // namespace korvex::rtl
