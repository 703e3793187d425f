#include "report/wait/select_option_dialog.h"

#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/center_window.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "report/helpers/window/form_f1_help.h"
#include "report/wait/radio_buttons.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>

namespace korvex {

namespace {

// Measures a caption as the style lays out a button's text in that font: its
// text rectangle can be a pixel wider than the text's rounded advance.
class TCaptionMeasure : public ITextMeasure {
public:
    explicit TCaptionMeasure(const QFont& Font) : FMetrics(Font) {}
    int TextWidth(const QString& Text) const override {
        return QApplication::style()
            ->itemTextRect(FMetrics, QRect(), Qt::TextShowMnemonic, false, Text)
            .width();
    }
    int LineHeight() const override { return FMetrics.height(); }

private:
    QFontMetrics FMetrics;
};

QPushButton* AddDialogButton(QDialog* Form, const QString& Caption, int Left, int Top) {
    auto* button = new QPushButton(Caption, Form);
    button->setGeometry(Left, Top, 90, 25);
    return button;
}

} // namespace

bool SelectOptionDialogHelp(const QString& ACaption, const QString& APrompt,
                            const QStringList& Texts, const QString& HelpJump, int& Index) {
    if (Index > Texts.size() - 1 || Index < 0)
        Index = 0;
    TFormF1Help form(QApplication::activeWindow());
    form.setWindowTitle(ACaption);
    QFont font = form.font();
    font.setPixelSize(13);
    form.setFont(font);
    // The texts are measured in the font that draws them.
    const TCaptionMeasure canvas(font);
    form.SetHelpJump(HelpJump);

    TRadioButtons radios(&form, 8, 20, int(Texts.size()));
    const QPoint size = radios.SetTexts(canvas, APrompt, Texts, 350, 0);
    radios.SetCheckedIndex(Index);

    const int y = size.y() + 20;
    const int clientWidth = size.x() + 8;
    form.setFixedSize(clientWidth, y + 33);
    QPushButton* ok = AddDialogButton(&form, sOKBtn, clientWidth - 8 - 180, y);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
    QPushButton* cancel = AddDialogButton(&form, sCancelBtn, clientWidth - 8 - 90, y);
    QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
    SetButtonModalResult(ok, dialogs::mrOk);
    SetButtonModalResult(cancel, dialogs::mrCancel);
    auto* help = new TBtnHelp(&form);
    help->setGeometry(8, y, 90, 25);
    help->SetHelpJump(HelpJump);
    help->setVisible(!HelpJump.isEmpty());
    QWidget::setTabOrder(ok, cancel);
    CenterOnScreen(form);

    if (form.exec() != QDialog::Accepted)
        return false;
    Index = radios.CheckedIndex();
    return true;
}

bool SelectOptionDialog(const QString& ACaption, const QString& APrompt, const QStringList& Texts,
                        int& Index) {
    return SelectOptionDialogHelp(ACaption, APrompt, Texts, QString(), Index);
}

} // namespace korvex
