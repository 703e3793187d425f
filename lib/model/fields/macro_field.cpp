#include "lib/model/fields/macro_field.h"

#include <utility>

namespace korvex {

QString AsciiLower(const QString& AText) {
    QString result = AText;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + (u'a' - u'A')));
    }
    return result;
}

TMacroField::TMacroField(const QString& AMacro, const QString& AValue, const QString& AComment,
                         bool AHotMacro, TEvaluateEvent AEvalEvent,
                         std::shared_ptr<TEvaluateMethod> AEvalMethod)
    : FMacro(AMacro), FMacroLow(AsciiLower(AMacro)), FValue(AValue), FComment(AComment),
      FIsHot(AHotMacro), FEvalEvent(std::move(AEvalEvent)), FEvalMethod(std::move(AEvalMethod)) {}

QString TMacroField::GetValue(void* AEvalObject) {
    if (FEvalEvent)
        FValue = FEvalEvent(AEvalObject, FMacro);
    else if (FEvalMethod)
        FValue = FEvalMethod->Evaluate(FMacro, AEvalObject);
    return FValue;
}

} // namespace korvex
