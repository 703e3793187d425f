#include "processing/output/wardex_records.h"

#include "platform/rtl/ansi.h"
#include "platform/rtl/datetime.h"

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

} // namespace korvex
