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

QString EvaluationGapText(TEvaluationGap AGap) {
    switch (AGap) {
    case egNone:
        break;
    case egNoFrequency:
        return QStringLiteral("no frequency measured");
    case egNoThrToNoiseRatio:
        return QStringLiteral("no threshold to noise ratio in the setup");
    case egNoCorrectionFactor:
        return QStringLiteral("no correction factor from test 5");
    }
    return {};
}

QString NumberRunsText(const QList<int>& ANumbers) {
    QStringList runs;
    for (qsizetype i = 0; i < ANumbers.size(); ++i) {
        qsizetype last = i;
        while (last + 1 < ANumbers.size() && ANumbers[last + 1] == ANumbers[last] + 1)
            ++last;
        runs << (last == i ? QString::number(ANumbers[i])
                           : QStringLiteral("%1 to %2").arg(ANumbers[i]).arg(ANumbers[last]));
        i = last;
    }
    return ListText(runs);
}

QString ListText(QStringList AItems) {
    if (AItems.size() < 2)
        return AItems.join(QString());
    const QString tail = AItems.takeLast();
    return AItems.join(QStringLiteral(", ")) + QStringLiteral(" and ") + tail;
}

QString OverallResultText(std::span<const TTestResult> AResults) {
    QList<int> notTested;
    for (size_t i = 0; i < AResults.size(); ++i) {
        if (AResults[i] == trFailed)
            return QStringLiteral("At least 1 test failed");
        if (AResults[i] == trNotTested)
            notTested << int(i) + 1;
    }
    if (notTested.isEmpty())
        return QStringLiteral("All tests passed");
    return QStringLiteral("Not all tests were run: %1 %2 not tested")
        .arg(notTested.size() == 1 ? QStringLiteral("test") : QStringLiteral("tests"),
             NumberRunsText(notTested));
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
