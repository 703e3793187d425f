#include "platform/rtl/format.h"

namespace korvex::rtl {

EConvertError::EConvertError(const QString& Message) : std::runtime_error(Message.toStdString()) {}
QString EConvertError::Message() const { return QString::fromStdString(what()); }

QString Format(const QString& Fmt, std::initializer_list<TFormatArg> Args) {
    return Format(UserFormatSettings(), Fmt, std::span<const TFormatArg>(Args.begin(), Args.size()));
}
QString Format(const TFormatSettings& Settings, const QString& Fmt, std::initializer_list<TFormatArg> Args) {
    return Format(Settings, Fmt, std::span<const TFormatArg>(Args.begin(), Args.size()));
}
QString Format(const TFormatSettings&, const QString& Fmt, std::span<const TFormatArg>) { return Fmt; }

} // namespace korvex::rtl
