#include "apps/verification/report/verify_text.h"

#include "platform/rtl/format.h"


#include <algorithm>

#include <pwd.h>
#include <unistd.h>

namespace korvex {

namespace {

using rtl::Format;

const QString VerdictTexts[] = {QStringLiteral("not tested"), QStringLiteral("failed"),
                                QStringLiteral("passed")};

} // namespace

QString FormatVersionWord(uint16_t V) {
    return Format(QStringLiteral("%2.2x.%2.2x"), {int(V >> 8), int(V & 0xff)});
}

QString StimulatorVersionMessage(uint16_t Version) {
    if (Version == 1)
        return {};
    return Format(QStringLiteral("\r\nStimulator-Analyzer Version Mismatch.Version expected: %s, "
                                 "found on file: %s"),
                  {FormatVersionWord(1), FormatVersionWord(Version)});
}

QString VerdictText(TTestResult R) {
    return VerdictTexts[std::min<size_t>(size_t(R), 2)];
}

bool TryTextToBool(const QString& AText, bool& AValue) {
    const QString text = AText.trimmed();
    for (const char* word : {"Y", "Yes"})
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return AValue = true, true;
    for (const char* word : {"N", "No"})
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return AValue = false, true;
    double number = 0;
    if (rtl::TryStrToFloat(text, number)) {
        AValue = number != 0;
        return true;
    }
    return false;
}

QString LoginUserName() {
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace korvex
