#include "report/helpers/window/form_f1_help.h"

#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "lib/ui/parts/widgets/key_filter.h"
#include "platform/shell/desktop/help_service.h"

#include <QApplication>
#include <QEvent>

namespace korvex {

TFormF1Help::TFormF1Help(QWidget* AOwner) : QDialog(AOwner) {
    QFont font = this->font();
    font.setFamily(DialogFontName());
    setFont(font);
    qApp->installEventFilter(this);
}

TFormF1Help::~TFormF1Help() {
    qApp->removeEventFilter(this);
}

bool TFormF1Help::eventFilter(QObject* Watched, QEvent* Event) {
    if (!FHelpJump.isEmpty() && IsFormHelpKey(*this, Watched, Event)) {
        ShowHelpOrTell(FHelpJump, this);
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

} // namespace korvex
