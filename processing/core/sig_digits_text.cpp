#include "processing/core/sig_digits_text.h"

#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"

#include <cmath>

namespace korvex {

QString StripTrailingZeros(const QString& AText) {
    const QChar separator = rtl::UserFormatSettings().DecimalSeparator;
    if (AText.indexOf(separator) < 1)
        return AText;
    QString result = AText;
    while (result.endsWith(QLatin1Char('0')))
        result.chop(1);
    if (result.endsWith(separator))
        result.chop(1);
    return result;
}

QString SigDigitsText(long double AValue, int Digits) {
    if (AValue == 0)
        return QStringLiteral("0");
    const long double n =
        std::isfinite(AValue) ? std::ceil(std::log10(std::fabs(AValue) + 1)) : Digits + 1;
    const int budget = AValue < 0 ? Digits - 1 : Digits;
    if (n <= budget)
        return StripTrailingZeros(rtl::Format(QStringLiteral("%0.*f"), {budget - int(n), AValue}));
    return rtl::FormatFloat(QStringLiteral("0.000e+0"), AValue);
}

} // namespace korvex
