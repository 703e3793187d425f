#include "platform/rtl/format.h"

namespace korvex::rtl {

QString IntToStr(int64_t Value) { return QString::number(Value); }
QString IntToHex(int64_t, int) { return {}; }
bool TryStrToInt(const QString&, int32_t&) { return false; }
bool TryStrToInt64(const QString&, int64_t&) { return false; }
int32_t StrToInt(const QString&) { return 0; }
int64_t StrToInt64(const QString&) { return 0; }
int32_t StrToIntDef(const QString&, int32_t Default) { return Default; }
int64_t StrToInt64Def(const QString&, int64_t Default) { return Default; }
bool TryStrToFloat(const QString&, long double&) { return false; }
bool TryStrToFloat(const QString&, double&) { return false; }
bool TryStrToFloat(const QString&, long double&, const TFormatSettings&) { return false; }
bool TryStrToFloat(const QString&, double&, const TFormatSettings&) { return false; }
long double StrToFloat(const QString&) { return 0; }
long double StrToFloat(const QString&, const TFormatSettings&) { return 0; }
long double StrToFloatDef(const QString&, long double Default) { return Default; }

} // namespace korvex::rtl
