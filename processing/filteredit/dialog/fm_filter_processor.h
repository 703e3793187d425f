#pragma once

// The settings dialog of the filter processor: the "Filter" page with the bypass
// switch and the filter editor, the "Comment" page, and the buttons Help,
// Export... (the settings into the library as a filter entry), Report..., OK and
// Cancel. It edits a working copy of the filter, which the processor takes on OK.

#include "report/helpers/window/form_f1_help.h"

#include "lib/model/attributes/attributes.h"

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace korvex {

class TBtnHelp;
class TFilter;
class TFilterProcessor;
class TGrpFilter;
class TTabComment;

class TfmFilterProcessor : public TFormF1Help {
    Q_OBJECT
public:
    explicit TfmFilterProcessor(QWidget* Parent = nullptr);
    ~TfmFilterProcessor() override;

    // Shows the dialog for Processor; on OK (or after Export) the processor takes
    // the edited comment, filter and bypass switch, and the result is True.
    static bool Execute(TFilterProcessor& Processor);

    // Steps 1 to 5 of Execute: caption, comment page, working copy, editor.
    void Setup(TFilterProcessor& Processor);
    // The processor takes the comment page, the packed working copy and the switch.
    void ApplyEdits();
    // The buttons' actions.
    void ExportClicked();
    void ReportClicked();

    // The attributes a filter condition may not use.
    static TAttributes ExcludedAttrs();

    TFilter* WorkingCopy() const { return FFilter.get(); }
    TGrpFilter* GrpFilter() const { return FGrpFilter; }
    QCheckBox* ChkByPass() const { return FChkByPass; }
    TTabComment* TabComment() const { return FTabComment; }
    QTabWidget* PageControl() const { return FPageControl; }
    QPushButton* BtnExport() const { return FBtnExport; }
    QPushButton* BtnReport() const { return FBtnReport; }
    QPushButton* BtnOK() const { return FBtnOK; }
    QPushButton* BtnCancel() const { return FBtnCancel; }
    TBtnHelp* BtnHelp() const { return FBtnHelp; }

private:
    TFilterProcessor* FProcessor = nullptr; // not owned
    std::unique_ptr<TFilter> FFilter;       // the working copy
    QTabWidget* FPageControl;
    QLabel* FLbInfo;
    QCheckBox* FChkByPass;
    TGrpFilter* FGrpFilter;
    TTabComment* FTabComment;
    TBtnHelp* FBtnHelp;
    QPushButton* FBtnExport;
    QPushButton* FBtnReport;
    QPushButton* FBtnOK;
    QPushButton* FBtnCancel;
};

// Makes TFilterProcessor::EditProperties show this dialog.
void RegisterFilterProcessorDialog();

} // namespace korvex
