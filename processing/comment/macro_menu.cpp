#include "processing/comment/macro_menu.h"

#include "lib/model/fields/field_evaluator.h"

#include <QAction>
#include <QMenu>

namespace korvex {

void FillMacroMenu(QMenu& Menu, const TFieldEvaluator* Evaluator, const TInsertMacroText& Insert) {
    Menu.clear();
    Menu.setToolTipsVisible(true);
    if (Evaluator == nullptr)
        return;
    for (int i = 0; i < Evaluator->FieldCount(); ++i) {
        const TMacroField* field = Evaluator->Field(i);
        if (field == nullptr)
            continue;
        if (field->IsSeparator()) {
            Menu.addSeparator();
            continue;
        }
        const QString caption =
            field->Comment().isEmpty() ? field->Macro() : field->Macro() + u'\t' + field->Comment();
        QAction* action = Menu.addAction(caption);
        action->setToolTip(field->Comment());
        const QString macro = field->Macro();
        QObject::connect(action, &QAction::triggered, &Menu, [Insert, macro] {
            if (Insert)
                Insert(macro);
        });
    }
}

} // namespace korvex
