#pragma once

// The menu of macro texts ("=[Page]") that the caption and comment editors
// insert at the cursor.

#include <QString>

#include <functional>

class QMenu;

namespace korvex {

class TFieldEvaluator;

// Receives the macro text of the chosen entry.
using TInsertMacroText = std::function<void(const QString& Macro)>;

// Empties Menu; with an evaluator, one entry per field in its order: the macro
// text, then a tab and the comment when the field has one; the tool tip is the
// comment. Separator fields become separators. Choosing an entry calls Insert.
void FillMacroMenu(QMenu& Menu, const TFieldEvaluator* Evaluator, const TInsertMacroText& Insert);

} // namespace korvex
