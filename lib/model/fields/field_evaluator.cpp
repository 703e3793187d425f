#include "lib/model/fields/field_evaluator.h"

#include "platform/rtl/datetime.h"

#include <algorithm>

namespace korvex {

bool HasMacroField(const QString& S) {
    return S.contains(QLatin1String("=["));
}

TFieldEvaluator::~TFieldEvaluator() = default;

void TFieldEvaluator::AddDefaultFields() {
    FInAddDef = true;
    FFieldList.clear();
    AddField(QStringLiteral("=[Date]"), QStringLiteral("Short date"),
             &TFieldEvaluator::DefaultEvaluate);
    FInAddDef = false;
    AddField(QStringLiteral("=[LongDate]"), QStringLiteral("Long date"),
             &TFieldEvaluator::DefaultEvaluate);
    AddField(QStringLiteral("=[Time]"), QStringLiteral("Short time"),
             &TFieldEvaluator::DefaultEvaluate);
    AddField(QStringLiteral("=[LongTime]"), QStringLiteral("Long time"),
             &TFieldEvaluator::DefaultEvaluate);
}

QString TFieldEvaluator::DefaultEvaluate(void*, const QString& AMacro) {
    // The user's date and time formats (the user set of the formatter settings):
    // "ddddd" short date, "dddddd" long date, "t" short time, "tt" long time.
    const char* pattern = nullptr;
    if (AMacro == QLatin1String("=[Date]"))
        pattern = "ddddd";
    else if (AMacro == QLatin1String("=[LongDate]"))
        pattern = "dddddd";
    else if (AMacro == QLatin1String("=[Time]"))
        pattern = "t";
    else if (AMacro == QLatin1String("=[LongTime]"))
        pattern = "tt";
    if (!pattern)
        return QStringLiteral("[n/a]");
    return rtl::FormatDateTime(QString::fromLatin1(pattern), rtl::Now());
}

TMacroField* TFieldEvaluator::Add(const QString& AMacro, const QString& AValue,
                                  const QString& AComment, bool AHot, TEvaluateEvent AEvent) {
    if (AMacro.isEmpty())
        return nullptr;
    if (FFieldList.empty() && !FInAddDef)
        AddDefaultFields();
    auto field =
        std::make_unique<TMacroField>(AMacro, AValue, AComment, AHot, std::move(AEvent), nullptr);
    if (!field->IsSeparator()) {
        const QString& low = field->MacroLow();
        std::erase_if(FFieldList,
                      [&](const std::unique_ptr<TMacroField>& f) { return f->MacroLow() == low; });
    }
    FFieldList.push_back(std::move(field));
    return FFieldList.back().get();
}

TMacroField* TFieldEvaluator::AddField(const QString& AMacro, const QString& AComment,
                                       TEvaluateEvent AEvaluateEvent) {
    return Add(AMacro, QString(), AComment, false, std::move(AEvaluateEvent));
}

TMacroField* TFieldEvaluator::AddField(const QString& AMacro, const QString& AComment,
                                       const QString& AValue) {
    return Add(AMacro, AValue, AComment, false, nullptr);
}

TMacroField* TFieldEvaluator::AddFieldHot(const QString& AMacro, const QString& AComment,
                                          TEvaluateEvent AEvaluateEvent) {
    return Add(AMacro, QString(), AComment, true, std::move(AEvaluateEvent));
}

TMacroField* TFieldEvaluator::AddFieldSeparator() {
    return Add(QStringLiteral("-"), QString(), QString(), false, nullptr);
}

TMacroField* TFieldEvaluator::Field(int AIndex) const {
    if (AIndex < 0 || AIndex >= FieldCount())
        return nullptr;
    return FFieldList[size_t(AIndex)].get();
}

QString TFieldEvaluator::EvaluateString(void* AObject, const QString& Source) {
    if (!HasMacroField(Source))
        return Source;
    QString text = Source;
    QString low = AsciiLower(text);
    for (const auto& field : FFieldList) {
        if (field->IsSeparator() || field->MacroLow().isEmpty())
            continue;
        const QString& macro = field->MacroLow();
        qsizetype from = 0;
        for (;;) {
            const qsizetype pos = low.indexOf(macro, from);
            if (pos < 0)
                break;
            const QString value = field->GetValue(AObject);
            text.replace(pos, macro.size(), value);
            low.replace(pos, macro.size(), AsciiLower(value));
            // Go on behind the inserted value: it is not searched again.
            from = pos + value.size();
        }
    }
    return text;
}

bool TFieldEvaluator::CheckIfHot(const QString& S) const {
    if (!HasMacroField(S))
        return false;
    const QString low = AsciiLower(S);
    return std::any_of(FFieldList.begin(), FFieldList.end(),
                       [&](const std::unique_ptr<TMacroField>& f) {
                           return f->IsHot() && !f->IsSeparator() && low.contains(f->MacroLow());
                       });
}

} // namespace korvex
