#pragma once

// One macro field of the field evaluator, such as "=[Date]": a constant value or a
// value computed by an event or an evaluation interface each time it is asked for.

#include <QString>

#include <functional>
#include <memory>

namespace korvex {

// Computes the value of a macro for an object (the object that asks, not owned;
// may be null).
using TEvaluateEvent = std::function<QString(void* AObject, const QString& AMacro)>;

// The same as an interface.
class TEvaluateMethod {
public:
    virtual ~TEvaluateMethod() = default;
    virtual QString Evaluate(const QString& AMacro, void* AObject) = 0;
};

// Lower case of the ASCII letters only: the text keeps its length, so a position
// found in the lower-case form is the same position in the original text.
QString AsciiLower(const QString& AText);

class TMacroField {
public:
    TMacroField(const QString& AMacro, const QString& AValue, const QString& AComment,
                bool AHotMacro, TEvaluateEvent AEvalEvent,
                std::shared_ptr<TEvaluateMethod> AEvalMethod);

    // With an event: the event's result; else with an interface: its result; else
    // the constant value. The computed value is kept as the field's value.
    QString GetValue(void* AEvalObject);

    const QString& Macro() const { return FMacro; }
    const QString& MacroLow() const { return FMacroLow; }
    const QString& Value() const { return FValue; }
    const QString& Comment() const { return FComment; }
    bool IsHot() const { return FIsHot; }
    bool IsSeparator() const { return FMacro == QLatin1String("-"); }

private:
    QString FMacro;
    QString FMacroLow;
    QString FValue;
    QString FComment;
    bool FIsHot;
    TEvaluateEvent FEvalEvent;
    std::shared_ptr<TEvaluateMethod> FEvalMethod;
};

} // namespace korvex
