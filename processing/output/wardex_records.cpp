#include "processing/output/wardex_records.h"

#include "platform/rtl/ansi.h"
#include "platform/rtl/datetime.h"

#include <cmath>
#include <limits>

namespace korvex {

QString DefaultDateString() {
    return rtl::FormatDateTime(QStringLiteral("dddddd"), rtl::Date());
}

TWardexConvInfo DefaultWardexConvInfo() {
    TWardexConvInfo info;
    info.DateString = DefaultDateString();
    return info;
}

QString CheckAnsiText(const QString& Text, const QString& Name) {
    const QString missing = rtl::NonAnsiChars(Text);
    if (missing.isEmpty())
        return QString();
    return QStringLiteral("The %1 holds characters that the data file cannot hold (it is "
                          "written in Windows-1252): \"%2\". Replace them, or they would be "
                          "written as \"?\".")
        .arg(Name, missing);
}

QString CheckHeaderTexts(const TWardexConvInfo& Info) {
    const auto breaks = [](const QString& Text) {
        for (const QChar c : Text)
            if (c == u'"' || c == u'\r' || c == u'\n' || c == QChar(0x85) || c == QChar(0x2028) ||
                c == QChar(0x2029))
                return true;
        return false;
    };
    const struct {
        const QString& Text;
        const char* Name;
    } texts[] = {{Info.DateString, "date"},
                 {Info.TestTitle, "test title"},
                 {Info.SensLocFile, "sensor location file"}};
    for (const auto& t : texts) {
        if (breaks(t.Text))
            return QStringLiteral("The %1 must not hold a line break or a double quote: \"%2\".")
                .arg(QLatin1String(t.Name), t.Text);
        if (const QString refusal = CheckAnsiText(t.Text, QLatin1String(t.Name));
            !refusal.isEmpty())
            return refusal;
    }
    return QString();
}

namespace {

template <typename T, typename F> bool RoundInto(F Value, T& Result) {
    if (!std::isfinite(Value))
        return false;
    const F r = std::nearbyint(Value);
    if (r <= F(std::numeric_limits<T>::min()))
        Result = std::numeric_limits<T>::min();
    else if (r >= F(std::numeric_limits<T>::max()))
        Result = std::numeric_limits<T>::max();
    else
        Result = T(r);
    return true;
}

} // namespace

bool RoundToU32(double Value, uint32_t& Result) {
    return RoundInto(Value, Result);
}

bool RoundToU64(double Value, uint64_t& Result) {
    return RoundInto(Value, Result);
}

bool RoundToI32(double Value, int32_t& Result) {
    return RoundInto(Value, Result);
}

} // namespace korvex
