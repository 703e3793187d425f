#include "processing/filteredit/dialog/fm_filter_processor.h"

#include "processing/comment/comment_editor.h"
#include "processing/core/filter.h"
#include "processing/core/filter_processor.h"
#include "processing/filteredit/dialog/filter_report.h"
#include "processing/filteredit/editor/grp_filter.h"
#include "report/output/window/fm_report_output.h"

#include "lib/dataflow/source/data_source.h"
#include "lib/dataflow/tree/data_server.h"
#include "lib/text/blocks/huge_comment.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "report/engine/core/rpt_report.h"
#include "report/library/ui/fm_library_save.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvex {

namespace {

constexpr int kBorder = 8;
constexpr int kButtonHeight = 25;

QPushButton* Button(QWidget* AParent, const QString& ACaption, int AWidth) {
    auto* button = new QPushButton(ACaption, AParent);
    button->setFixedSize(AWidth, kButtonHeight);
    return button;
}

} // namespace

TfmFilterProcessor::TfmFilterProcessor(QWidget* Parent)
    : TFormF1Help(Parent), FPageControl(new QTabWidget(this)),
      FLbInfo(new QLabel(QStringLiteral("Add, modify or delete filter conditions.\n"
                                        "Note: Parametric data always pass."))),
      FChkByPass(new QCheckBox(QStringLiteral("Bypass Filter"))), FGrpFilter(new TGrpFilter),
      FTabComment(nullptr), FBtnHelp(new TBtnHelp(this)),
      FBtnExport(Button(this, QStringLiteral("E&xport..."), 110)),
      FBtnReport(Button(this, QStringLiteral("Re&port..."), 110)),
      FBtnOK(Button(this, QStringLiteral("&OK"), 90)),
      FBtnCancel(Button(this, QStringLiteral("&Cancel"), 90)) {
    setWindowTitle(QStringLiteral("Filter Processor"));
    SetHelpJump(QStringLiteral("Pondra/Glimmon/Processors/Filter/Filter_Overview"));
    resize(514, 418);
    setMinimumSize(480, 400);

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    FLbInfo->setWordWrap(true);
    pageLayout->addWidget(FLbInfo);
    pageLayout->addWidget(FChkByPass);
    pageLayout->addWidget(FGrpFilter, 1);
    FPageControl->addTab(page, QStringLiteral("Filter"));
    FTabComment = new TTabComment(FPageControl);

    FBtnHelp->setText(QStringLiteral("&Help"));
    FBtnHelp->setFixedSize(90, kButtonHeight);
    FBtnHelp->SetHelpJump(HelpJump());
    const QPixmap library = ResourceBitmap(QStringLiteral("bmpLibrary"));
    if (!library.isNull())
        FBtnExport->setIcon(QIcon(library));
    FBtnOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FBtnHelp);
    buttons->addWidget(FBtnExport);
    buttons->addWidget(FBtnReport);
    buttons->addStretch(1);
    buttons->addWidget(FBtnOK);
    buttons->addWidget(FBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->addWidget(FPageControl, 1);
    layout->addLayout(buttons);

    connect(FChkByPass, &QCheckBox::toggled, this,
            [this](bool Checked) { FGrpFilter->setEnabled(!Checked); });
    connect(FBtnExport, &QPushButton::clicked, this, [this] { ExportClicked(); });
    connect(FBtnReport, &QPushButton::clicked, this, [this] { ReportClicked(); });
    connect(FBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfmFilterProcessor::~TfmFilterProcessor() = default;

TAttributes TfmFilterProcessor::ExcludedAttrs() {
    return TAttributes{A_Events,     A_Hits,   A_RMSStat,   A_ParamAll,   A_DT1X,
                       A_TimeHHMMSS, A_TimeMS, A_ListFlags, A_SensorDist, A_VelArr,
                       A_VelXDB,     A_VelPK,  A_TimeHHMM,  A_TimeMMSS,   A_DistxHC,
                       A_LocEvents,  A_dT1L,   A_PaxStatus, A_TimeMSUSNS};
}

void TfmFilterProcessor::Setup(TFilterProcessor& Processor) {
    FProcessor = &Processor;
    setWindowTitle(
        QStringLiteral("Filter Processor: %1").arg(Processor.TreeIDCaption(idvFull, false)));
    FTabComment->SetComment(&Processor.Comment());
    FFilter = std::make_unique<TFilter>();
    FFilter->Assign(Processor.Filter());
    // Bound to the processor, so that the editor shows the conditions' texts.
    FFilter->Reset(&Processor);
    if (FFilter->Count() == 0)
        FFilter->AddFilterPass();
    TAttributes valid;
    if (const TDataServer* server = Processor.DataServer())
        valid = server->AttrsAvailable();
    valid -= ExcludedAttrs();
    FGrpFilter->Setup(&Processor, FFilter.get(), false, valid);
    FChkByPass->setChecked(Processor.ByPass());
    FGrpFilter->setEnabled(!FChkByPass->isChecked());
}

void TfmFilterProcessor::ApplyEdits() {
    if (!FProcessor || !FFilter)
        return;
    FTabComment->GetComment(FProcessor->Comment());
    FFilter->Pack();
    FProcessor->Filter().Assign(*FFilter);
    FProcessor->SetByPass(FChkByPass->isChecked());
}

void TfmFilterProcessor::ExportClicked() {
    if (!FProcessor)
        return;
    // The entry holds what the dialog shows: the edits are applied first (the
    // dialog closes with them applied in any case).
    ApplyEdits();
    TFilterProcessor& processor = *FProcessor;
    SaveToLibrary(rKFL, processor.Caption(), processor.TotalSize(),
                  [&processor](TFile& AFile) { return processor.Save(AFile); });
    accept();
}

void TfmFilterProcessor::ReportClicked() {
    if (!FProcessor)
        return;
    QString subtitle;
    if (const TDataSource* source = FProcessor->DataSource())
        if (source->BaseFileName() != QLatin1String("<none>"))
            subtitle = QStringLiteral("File: ") + source->BaseFileName();
    TRptReport report;
    const TFilterProcessor& processor = *FProcessor;
    TfmReportOutput::cExecute(QStringLiteral("Filter Report"), &report,
                              [&processor, subtitle](TRptReport* Report) {
                                  if (Report)
                                      CreateReportFilter(processor, *Report, subtitle);
                              });
}

bool TfmFilterProcessor::Execute(TFilterProcessor& Processor) {
    TfmFilterProcessor form;
    form.Setup(Processor);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.ApplyEdits();
    return true;
}

void RegisterFilterProcessorDialog() {
    TFilterProcessor::SetPropertiesDialog(&TfmFilterProcessor::Execute);
}

} // namespace korvex
