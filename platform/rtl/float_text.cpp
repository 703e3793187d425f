#include "platform/rtl/format.h"

namespace korvex::rtl {

QString FloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits) {
    return FloatToStrF(Value, Format, Precision, Digits, UserFormatSettings());
}
QString FloatToStrF(long double, TFloatFormat, int, int, const TFormatSettings&) { return {}; }
QString FloatToStr(long double Value) { return FloatToStrF(Value, TFloatFormat::ffGeneral, 15, 0); }
QString FloatToStr(long double Value, const TFormatSettings& Settings) {
    return FloatToStrF(Value, TFloatFormat::ffGeneral, 15, 0, Settings);
}
QString FormatFloat(const QString& Picture, long double Value) {
    return FormatFloat(Picture, Value, UserFormatSettings());
}
QString FormatFloat(const QString&, long double, const TFormatSettings&) { return {}; }

} // namespace korvex::rtl
