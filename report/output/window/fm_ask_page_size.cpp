#include "report/output/window/fm_ask_page_size.h"

#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/key_filter.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvex {

namespace {
constexpr float kMinimumWidthMM = 50;
} // namespace

TFmAskPageSize::TFmAskPageSize(QWidget* AOwner) : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Report Page Width"));
    setFixedSize(360, 150);
    FLbDescription =
        new QLabel(QStringLiteral("Specify printable page width for wrapping wide tables:"), this);
    FLbDescription->setGeometry(8, 8, 344, 40);
    FLbDescription->setWordWrap(true);
    FLbWidth = new QLabel(QStringLiteral("Page &Width:"), this);
    FLbWidth->setGeometry(24, 60, 80, 20);
    FEdWidth = new QLineEdit(this);
    FEdWidth->setGeometry(108, 57, 60, 24);
    FLbWidth->setBuddy(FEdWidth);
    FEdWidth->installEventFilter(new TEditKeyFilter(kfDigits | kfExponent, FEdWidth));
    FCobUnits = new QComboBox(this);
    FCobUnits->setGeometry(FEdWidth->x() + FEdWidth->width() + 4, 57, 140, 24);
    FCobUnits->addItems({QStringLiteral("mm"), QStringLiteral("mil = 0.001 * inch")});
    FCobUnits->setCurrentIndex(0);
    const int top = height() - 33;
    FBtnHelp = new TBtnHelp(this);
    FBtnHelp->setGeometry(8, top, 90, 25);
    FBtnHelp->SetHelpJump(QStringLiteral("Pondra/Report/report_ReportPageSize"));
    FBtnOk = new QPushButton(sOKBtn, this);
    FBtnOk->setGeometry(width() - 188, top, 90, 25);
    FBtnOk->setDefault(true);
    FBtnCancel = new QPushButton(sCancelBtn, this);
    FBtnCancel->setGeometry(width() - 98, top, 90, 25);

    connect(FEdWidth, &QLineEdit::editingFinished, this, [this] { ReadWidth(); });
    connect(FCobUnits, &QComboBox::activated, this, [this](int Index) {
        FPrinterUnits = Index == 1 ? puInch : puMM;
        ShowWidth();
    });
    connect(FBtnOk, &QPushButton::clicked, this, [this] {
        // The width field is read and limited before the dialog closes.
        FBtnOk->setFocus();
        ReadWidth();
        accept();
    });
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    installEventFilter(this);
}

bool TFmAskPageSize::eventFilter(QObject* Watched, QEvent* Event) {
    if (IsFormHelpKey(*this, Watched, Event)) {
        FBtnHelp->click();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TFmAskPageSize::ShowWidth() {
    FEdWidth->setText(FormatPrintLength(FReportWidth, FPrinterUnits));
}

bool TFmAskPageSize::ReadWidth() {
    float mm = 0;
    if (!ParsePrintLength(FEdWidth->text(), FPrinterUnits, mm)) {
        ShowWidth();
        return true;
    }
    FReportWidth = mm;
    if (FReportWidth < kMinimumWidthMM) {
        FReportWidth = kMinimumWidthMM;
        ShowWidth();
        FEdWidth->setFocus();
        return false;
    }
    return true;
}

bool TFmAskPageSize::Execute(float AReportWidth, float AReportHeight) {
    FPrinterUnits = puMM;
    FCobUnits->setCurrentIndex(0);
    FReportWidth = AReportWidth;
    FReportHeight = AReportHeight;
    ShowWidth();
    return exec() == QDialog::Accepted;
}

} // namespace korvex
