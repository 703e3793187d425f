#pragma once

// Replaces macro fields such as "=[Date]" in captions, comments and report texts by
// their current values. Data controls and reports add their own fields; a
// descendant adds its fields in AddDefaultFields after calling the inherited one.

#include "lib/model/fields/macro_field.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace korvex {

// True when S contains "=[" (the start of every macro).
bool HasMacroField(const QString& S);

class TFieldEvaluator {
public:
    // Creates an evaluator of type T and fills its default fields. The virtual
    // AddDefaultFields cannot run from the constructor, so every evaluator is made
    // through this factory (or filled by the first AddField).
    template <typename T = TFieldEvaluator, typename... Args>
    static std::unique_ptr<T> Create(Args&&... AArgs) {
        auto result = std::make_unique<T>(std::forward<Args>(AArgs)...);
        result->AddDefaultFields();
        return result;
    }

    TFieldEvaluator() = default;
    virtual ~TFieldEvaluator();
    TFieldEvaluator(const TFieldEvaluator&) = delete;
    TFieldEvaluator& operator=(const TFieldEvaluator&) = delete;

    // Empties the list and adds "=[Date]", "=[LongDate]", "=[Time]" and "=[LongTime]".
    virtual void AddDefaultFields();

    // Each returns the new field (nullptr for an empty macro). A macro that is
    // already defined (compared in lower case) is removed first, so a redefined
    // macro moves to the end with its new definition.
    TMacroField* AddField(const QString& AMacro, const QString& AComment,
                          TEvaluateEvent AEvaluateEvent);
    TMacroField* AddField(const QString& AMacro, const QString& AComment, const QString& AValue);
    TMacroField* AddFieldHot(const QString& AMacro, const QString& AComment,
                             TEvaluateEvent AEvaluateEvent);
    // A separator for menus of fields (macro "-"); separators are always appended.
    TMacroField* AddFieldSeparator();

    // Replaces every occurrence of every field's macro (case-insensitive for ASCII
    // letters) by the field's value, computed anew for each occurrence. An inserted
    // value is never searched again for the same macro, so a value that holds its
    // own macro cannot repeat the replacement for ever.
    QString EvaluateString(void* AObject, const QString& Source);
    // True when S holds the macro of a field whose value changes during processing.
    bool CheckIfHot(const QString& S) const;

    int FieldCount() const { return int(FFieldList.size()); }
    TMacroField* Field(int AIndex) const;

    // The built-in evaluation of the default fields (the macro compared exactly):
    // the date and time in the user's locale's formats, "[n/a]" for any other macro.
    static QString DefaultEvaluate(void* AObject, const QString& AMacro);

private:
    TMacroField* Add(const QString& AMacro, const QString& AValue, const QString& AComment,
                     bool AHot, TEvaluateEvent AEvent);

    std::vector<std::unique_ptr<TMacroField>> FFieldList;
    bool FInAddDef = false;
};

} // namespace korvex
