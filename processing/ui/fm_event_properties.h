#pragma once

// The settings dialog of the event processor ("Event Builder Settings"): the
// channel group at the left, the time criteria at the right, OK and Cancel at the
// bottom right. It edits a working copy of the processor, which the processor takes
// back on OK. Built in code for 120 pixels per inch and then scaled by 120 / the
// screen's pixels per inch.

#include <QDialog>

class QPushButton;

namespace korvex {

class TEventBuilder;
class TEventProcessor;
class TGrpEvChannels;
class TGrpEvTimes;

class TfmEventProperties : public QDialog {
    Q_OBJECT
public:
    explicit TfmEventProperties(QWidget* Parent = nullptr);

    // Both groups edit Builder (not owned).
    void Setup(TEventBuilder* Builder);
    // Shows the dialog for a working copy of Processor; on OK the processor takes
    // the copy's settings and the result is True.
    static bool Execute(TEventProcessor& Processor);

    TGrpEvChannels* GrpChannels() const { return FGrpChannels; }
    TGrpEvTimes* GrpTimes() const { return FGrpTimes; }
    QPushButton* BtnOK() const { return FBtnOK; }
    QPushButton* BtnCancel() const { return FBtnCancel; }
    double ScaleFactor() const { return FScale; }

private:
    TGrpEvChannels* FGrpChannels;
    TGrpEvTimes* FGrpTimes;
    QPushButton* FBtnOK;
    QPushButton* FBtnCancel;
    double FScale = 1.0;
};

// Makes TEventProcessor::EditProperties show this dialog.
void RegisterEventPropertiesDialog();

} // namespace korvex
