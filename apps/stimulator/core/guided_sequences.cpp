// The guided test sequences: operator messages between marked blocks of test
// signals. The texts use the link label's mark-up <b>, </b> and <br>.

#include "apps/stimulator/core/hp_func_gen.h"
#include "apps/stimulator/core/m200x_calibrator.h"
#include "apps/stimulator/core/signal_blocks.h"
#include "apps/stimulator/core/stim_clock.h"
#include "apps/stimulator/marker_table.h"
#include "lib/ui/core/bd_timer.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/format.h"

#include <algorithm>
#include <cmath>

namespace korvex {

namespace mk = markers;

namespace {

const QString StepByStep = QStringLiteral("<b>Step by step:</b><br><br>");
const QString ChannelByChannel = QStringLiteral("<b>Channel by channel:</b><br><br>");
const QString ClickNext = QStringLiteral("Click <b>Next</b> to continue");
const QString ClickNextOrDone = QStringLiteral(
    "Click <b>Next</b> to continue, or <b>Done</b> when completed all channels.<br>");
const QString StopAcquisition =
    QStringLiteral("<b>Stop</b> acquisition and enter <b>Acquisition Parameter Setup / AE-Channel "
                   "Settings</b>.<br>");
const QString ResumeAcquisition =
    QStringLiteral("<b>Resume</b> acquisition and check front panel <b>Record Control Switches</b> "
                   "for recording enabled.<br>");
const QString NotBeforeRunning =
    QStringLiteral("Do not click <b>Next</b> before acquisition is properly running.<br>");
const QString Done = QStringLiteral(" done.");
const QString Br = QStringLiteral("<br>");

// Equality of two single-precision values within the default tolerance of the
// runtime's comparison: 1e-4 relative to the smaller magnitude, at least 1e-4.
bool SameSingle(float A, float B) {
    const double eps = std::max(std::min(std::fabs(double(A)), std::fabs(double(B))) * 1e-4, 1e-4);
    return std::fabs(double(A) - double(B)) <= eps;
}

} // namespace

void TTestSignals::ShowProgress() {
    DoTestMessage(FProgress, cdCancel, false);
}

QString TTestSignals::FilterBlock(int Filter) const {
    if (IsKrym5())
        return Filter == 1 ? QStringLiteral("In all channels select filter <b>1-Hi</b> (PelkP), or "
                                            "<b>95-300kHz</b> (Pelk-2).<br>")
                           : QStringLiteral("In all channels select filter <b>2-Lo</b> (PelkP), or "
                                            "<b>25-850kHz</b> (Pelk-2).<br>");
    return Filter == 1 ? QStringLiteral("Select <b>95-300kHz</b> for all channels.<br>")
                       : QStringLiteral("Select <b>25-850kHz</b> for all channels.<br>");
}

QString TTestSignals::ConnectBlock(bool First, bool Alternative) const {
    QString s = QStringLiteral("Use <b>") + FDCBlockName + QStringLiteral("</b>");
    if (Alternative)
        s += QStringLiteral(" for Pelk-2 or <b>AC-Input</b> for PelkP");
    s += QStringLiteral(" to connect the output of the function generator to the ");
    s += First ? QStringLiteral("<b>FIRST</b>") : QStringLiteral("<b>NEXT</b>");
    return s + QStringLiteral(" channel to be verified.") + Br;
}

// ---- System step 1: parametric inputs and status flags ----

void TTestSignals::SetDCStep(TM200xCalibrator* Calib, int Step, bool Prompt, float Volts) {
    if (!Calib) {
        if (Prompt)
            DoTestMessage(rtl::Format(QStringLiteral("Step %d of 21: Set the DC generator to "
                                                     "<b>%1.1n V</b>.<br><br>"),
                                      {Step, Volts}) +
                              ClickNext + QStringLiteral("."),
                          cdCancel, true);
        return;
    }
    if (Step > 0) {
        if (!FProgress.isEmpty())
            FProgress += Br;
        FProgress +=
            rtl::Format(QStringLiteral("Step %d of 21: Setting DC generator to <b>%1.1n V</b>."),
                        {Step, Volts});
        ShowProgress();
    } else {
        DoTestMessage(QStringLiteral("Setting DC generator to zero output voltage."), cdCancel,
                      false);
        FProgress.clear();
    }
    // The calibrator gives the magnitude; the wiring gives the sign.
    const float magnitude = std::fabs(Volts);
    for (;;) {
        Calib->SetDC_V(magnitude, true);
        // A calibrator that no longer answers, or refuses the setting, is not
        // asked again and again.
        if (CheckInstrument(Calib))
            return;
        if (SameSingle(Calib->GetOutputValue(), magnitude)) {
            Wait(2000);
            return;
        }
        if (CheckInstrument(Calib))
            return;
        // A program that ends asks nothing: the value stays as it was read.
        if (Abandoned()) {
            FUserBreak = true;
            return;
        }
        const dialogs::TModalResult answer = dialogs::MessageDlg(
            QStringLiteral("Error setting output voltage!"), dialogs::TMsgDlgType::mtWarning,
            {dialogs::TMsgDlgBtn::mbAbort, dialogs::TMsgDlgBtn::mbRetry});
        if (answer != dialogs::mrRetry) {
            FUserBreak = true;
            return;
        }
    }
}

void TTestSignals::SysStep1_TestProcSF(TM200xCalibrator* M200xCalib) {
    const QString intro =
        StepByStep +
        QStringLiteral("1. Connect all parametric Inputs (PA0..PAX) in parallel to the output of "
                       "the DC generator") +
        (M200xCalib ? QStringLiteral(", for negative input.<br>") : QStringLiteral(".<br>")) +
        (IsKrym5() ? QStringLiteral("2. Set all range switches at PAx to <b>10V</b>.<br>")
                   : QStringLiteral("2. Check if input range of all parametric channels is set to "
                                    "<b>10V</b>. To do this, go to Korvex Acquisition and "
                                    "\"Acquisition Parameter Setup\" -> \"Parametric\".<br>")) +
        QStringLiteral("3. ") +
        QStringLiteral("<b>Start</b> acquisition and check front panel <b>Record Control "
                       "Switches</b> for recording enabled.<br>") +
        Br + ClickNext + QStringLiteral(", (21 PA values).");
    if (!DoTestMessage(intro, cdCancel, true))
        return;

    LPT_SetSP0(false);
    FUserBreak = false;
    FProgress = QStringLiteral("Loading function generator ...");
    ShowProgress();
    if (FHPFuncGen)
        FHPFuncGen->ShowDisplay();
    SendVersion();
    // A version that did not reach the generator fails the step: nothing is
    // recorded after it (a connected generator is needed for the version only;
    // without one the flags and the DC steps still run).
    if (Broken())
        return;

    // A flag step whose marker did not reach the adapter is the last one.
    const auto announce = [this](const QString& Text) {
        if (RunFailed())
            return false;
        FProgress += Done + Br + Text;
        ShowProgress();
        return true;
    };
    if (!announce(QStringLiteral("Enabling recording ...")))
        return;
    LPT_SetPCTDto(mk::FlagSteps.First);
    Wait(100);
    LPT_SetRecordEnable(true);
    Wait(200);
    using TSetter = void (TTestSignals::*)(bool);
    struct TFlagStep {
        const char* Name;
        TSetter Off; // the flag of the step before, or none
        TSetter On;
    };
    const TFlagStep flags[] = {
        {"SP0", nullptr, &TTestSignals::LPT_SetSP0},
        {"SP1", &TTestSignals::LPT_SetSP0, &TTestSignals::LPT_SetSP1},
        {"Warning", &TTestSignals::LPT_SetSP1, &TTestSignals::LPT_SetWarning},
        {"Alarm", &TTestSignals::LPT_SetWarning, &TTestSignals::LPT_SetAlarm},
    };
    for (const TFlagStep& f : flags) {
        if (!announce(QStringLiteral("Enabling Led %1 ...").arg(QLatin1String(f.Name))))
            return;
        LPT_IncPCTD2x();
        Wait(100);
        if (f.Off)
            (this->*f.Off)(false);
        (this->*f.On)(true);
        Wait(200);
    }
    if (!announce(QStringLiteral("Disabling Leds ...")))
        return;
    LPT_SetRecordEnable(false);
    LPT_SetPCTDto(mk::NoMarker);
    Wait(100);
    LPT_SetAlarm(false);
    FProgress += Done + Br;
    ShowProgress();

    if (Broken())
        return;
    if (M200xCalib) {
        FProgress += QStringLiteral("<br>Preparing DC-generator...");
        ShowProgress();
        M200xCalib->SetDC_V(10, true);
        M200xCalib->SetRangeLock(true);
    }
    SetDCStep(M200xCalib, 0, false, 0);
    Wait(200);
    LPT_SetPCTDto(mk::DCSteps.First);
    for (int n = 1; n <= mk::DCSteps.Count; ++n) {
        const float volts = float(n - 11);
        if (M200xCalib && volts == 0 &&
            !DoTestMessage(QStringLiteral("<br><br><br><br><br>Please invert PAx connections to "
                                          "positive input and click <b>Next</b> when done."),
                           cdCancel, true))
            break;
        SetDCStep(M200xCalib, n, true, volts);
        if (Broken())
            break;
        LPT_SetRecordEnable(true);
        Wait(400);
        LPT_SetRecordEnable(false);
        LPT_IncPCTD2x();
        Wait(150, false);
        if (Broken())
            break;
    }
    LPT_SetPCTDto(mk::NoMarker);
    Wait(100);
    SetDCStep(M200xCalib, 0, false, 0);
    if (M200xCalib)
        M200xCalib->SetRangeLock(false);
}

// ---- System step 2: pulser ----

bool TTestSignals::WaitPulserSettling() {
    const int seconds = IsKrym5() ? 20 : 2;
    TBdTimer timer(&FClock->Clock());
    timer.SetTime(seconds * 1000);
    bool goOn;
    do {
        const int remaining = std::max(timer.GetTimeLeft(), 0);
        goOn = DoTestMessage(rtl::Format(QStringLiteral("Please wait %1.0f seconds for pulser "
                                                        "amplitude settling, time left: %1.0f "
                                                        "second(s) ..."),
                                         {double(seconds), remaining / 1000.0}),
                             cdCancel, false) &&
               !Broken();
        Wait(100);
    } while (goOn && !timer.TimeOut(false));
    return goOn;
}

void TTestSignals::PulserMarkerBlock(int Marker) {
    LPT_SetPCTDto(Marker);
    LPT_SetRecordEnable(true);
    Wait(1000);
    LPT_SetRecordEnable(false);
    LPT_SetPCTDto(mk::NoMarker);
}

void TTestSignals::SysStep2_TestProcPulser() {
    const QString recordSwitches =
        QStringLiteral("1. Check front panel <b>Record Control Switches</b> for recording "
                       "enabled.<br>");
    const QString startPulsing =
        QStringLiteral("In <b>Acquisition</b> click <b>Start Pulsing</b>, using function "
                       "<b>Single channel</b> and select the reference channel as defined in "
                       "Config Report.<br><br>");
    const QString note = QStringLiteral("Note: Changes can be made in <b>Acquisition Parameter "
                                        "Setup</b> now.<br><br>");
    QString first;
    QString second;
    if (IsKrym5()) {
        first =
            recordSwitches + QStringLiteral("2. Check settings on Special Function Unit SF:<br>"
                                            "- knob <b>Amp.</b> to maximum (right end)<br>"
                                            "- switch <b>Amp.</b> to <b>local</b> (down)<br>"
                                            "- switch <b>Calib.</b> to <b>Off</b> (down)<br><br>");
        second = QStringLiteral("3. Set reference channel impedance to 50 Ohm (PelkP only).<br>"
                                "4. Set reference channel filter to 25-850kHz.<br>"
                                "5. Remove all cables from all channels.<br>6. ") +
                 startPulsing + note;
    } else {
        first = recordSwitches +
                QStringLiteral("2. Set the reference channel impedance to 50 Ohm: in the "
                               "hardware detection and channel configuration dialog of Korvex "
                               "Acquisition select an input device with 50 Ohm input impedance "
                               "(for instance +28 V, 50 Ohm, 34 dB).<br>"
                               "3. Set reference channel filter to 25-850kHz.<br><br>");
        second = QStringLiteral("4. <b>Start</b> acquisition and set the pulse amplitude to "
                                "maximum (450 V) in the Audio/Pulse Control of Korvex "
                                "Acquisition.<br>"
                                "5. Remove all cables from all channels.<br>6. ") +
                 startPulsing + note;
    }
    const QString next = ClickNext + QStringLiteral(".");
    if (!DoTestMessage(StepByStep + first + next, cdCancel, true) ||
        !DoTestMessage(StepByStep + second + next, cdCancel, true))
        return;
    PulserMarkerBlock(mk::PulserSteps.Value(0));
    // A pulser step whose marker did not reach the adapter is the last one.
    if (RunFailed())
        return;

    const QString minimum =
        IsKrym5() ? QStringLiteral("7. Turn front panel knob <b>Amp.</b> to minimum (left "
                                   "end).<br><br>")
                  : QStringLiteral("7. Open Audio/Pulse Control (DAC online control) by selecting "
                                   "the \"Other\" button and set the <b>pulse amplitude</b> to "
                                   "<b>minimum</b> (1 V).<br><br>");
    if (!DoTestMessage(StepByStep + minimum + next, cdCancel, true) || !WaitPulserSettling())
        return;
    PulserMarkerBlock(mk::PulserSteps.Value(1));
    if (RunFailed())
        return;

    const QString remote =
        IsKrym5() ? QStringLiteral("8. Set switch <b>Amp.</b> to <b>Rem.</b> (up)<br><br>")
                  : QStringLiteral("8. Open Audio/Pulse Control (DAC online control) by selecting "
                                   "the \"Other\" button and set the <b>pulse amplitude</b> to "
                                   "<b>200 V</b>.<br><br>");
    if (!DoTestMessage(StepByStep + remote + next, cdCancel, true) || !WaitPulserSettling())
        return;
    PulserMarkerBlock(mk::PulserSteps.Value(2));
    if (RunFailed())
        return;

    DoTestMessage(QStringLiteral("Pulser Verification complete.<br><br><b>Stop Pulsing</b> in "
                                 "Acquisition."),
                  cdCancel, true);
}

// ---- Channel steps ----

void TTestSignals::ChanStep1_TestProcEndTest(float AFrequency) {
    const QString intro =
        StepByStep +
        rtl::Format(QStringLiteral("1. The edit field <b>Working Freq [%0.1f kHz]</b> must show a "
                                   "frequency well within the bandwidth of the selected filter in "
                                   "the channel to be verified."),
                    {AFrequency / 1000.0}) +
        Br + QStringLiteral("2. ") + StopAcquisition + QStringLiteral("3. ") + FilterBlock(1) +
        QStringLiteral("4. ") + ResumeAcquisition + Br + NotBeforeRunning;
    if (!DoTestMessage(intro, cdCancel, true))
        return;
    FUserBreak = false;
    if (FHPFuncGen) {
        FHPFuncGen->SetOutput(true);
        FHPFuncGen->ShowDisplay();
    }
    const QString audio = QStringLiteral("Set front panel switch <b>Audio</b> at the connected "
                                         "channel to <b>On</b>, at all others to <b>Off</b>.") +
                          Br + Br;
    bool first = true;
    while (!Broken()) {
        QString prompt = ChannelByChannel + QStringLiteral("1. ");
        if (IsKrym5())
            prompt += ConnectBlock(first, true) +
                      QStringLiteral("2. PelkP only: Set front panel switch <b>Impedance</b> to "
                                     "<b>50 Ohm</b>.") +
                      Br + QStringLiteral("3. ") + audio;
        else
            prompt += ConnectBlock(first, false) + QStringLiteral("2. ") + audio;
        prompt += QStringLiteral("During the test you may adjust <b>Sensitivity</b> and "
                                 "<b>Volume</b> to make hits audible.") +
                  Br + Br + ClickNextOrDone;
        if (!DoTestMessage(prompt, cdNextDone, true)) {
            FUserBreak = false;
            return;
        }
        FProgress = QStringLiteral("Loading function generator ...");
        ShowProgress();
        if (first)
            SendVersion();
        InitDirac(mk::ChannelStart);
        if (Broken())
            return;
        FProgress += Done + Br + Br + QStringLiteral("Test 1 & 2 of 6: Hits & cascaded hits ...");
        ShowProgress();
        LPT_SetPCTDto(mk::CascadeTest);
        DiracSteps(0.18f, 6250, 3);
        if (Broken())
            return;
        DiracSteps(0.12f, 3500, 12);
        if (Broken())
            return;
        InitDirac(mk::EndOfTest);
        FProgress += Done + Br + QStringLiteral("Test 3 of 6: Duration variation ...");
        ShowProgress();
        DurationVariation(0.1f, AFrequency);
        if (Broken())
            return;
        FProgress += Done + Br + QStringLiteral("Test 4 of 6: Frequency variation ...");
        ShowProgress();
        FrequencyVariation(0.25f);
        if (Broken())
            return;
        FProgress += Done + Br + QStringLiteral("Test 5 of 6: Amplitude variation ...");
        ShowProgress();
        AmplitudeVariation(AFrequency);
        if (Broken())
            return;
        FProgress += Done + Br + QStringLiteral("Test 6 of 6: Continuous variation ...");
        ShowProgress();
        ContinuousVariation(AFrequency);
        first = false;
    }
}

void TTestSignals::ChanStep2_TestProcEndTestFilter2() {
    const QString intro = StepByStep + QStringLiteral("1. ") + StopAcquisition +
                          QStringLiteral("2. ") + FilterBlock(2) + QStringLiteral("3. ") +
                          ResumeAcquisition + Br + NotBeforeRunning;
    if (!DoTestMessage(intro, cdCancel, true))
        return;
    bool first = true;
    for (;;) {
        if (!DoTestMessage(ChannelByChannel + ConnectBlock(first, IsKrym5()) + Br + ClickNextOrDone,
                           cdNextDone, true)) {
            FUserBreak = false;
            return;
        }
        FProgress = QStringLiteral("Frequency variation test in progress ...");
        ShowProgress();
        FrequencyVariation(0.25f);
        if (Broken())
            return;
        first = false;
    }
}

void TTestSignals::ChanStep3_TestProcPulseThrough() {
    const QString intro =
        StepByStep + QStringLiteral("1. ") + StopAcquisition + QStringLiteral("2. ") +
        FilterBlock(1) +
        (IsKrym5() ? QStringLiteral("3. Make sure the front panel switch <b>Amp.</b> is in "
                                    "position <b>Rem.</b><br>4. Remove all cables from all "
                                    "channels.<br>5. ") +
                         ResumeAcquisition + Br
                   : QStringLiteral("3. Remove all cables from all channels.<br>4. ") +
                         ResumeAcquisition + Br) +
        NotBeforeRunning;
    if (!DoTestMessage(intro, cdCancel, true))
        return;
    LPT_SetPCTDto(mk::PulseThrough);
    LPT_SetRecordEnable(true);
    Wait(1000);
    // Pulsing without its marker at the adapter would not be found again.
    if (RunFailed())
        return;
    const int n = IsKrym5() ? 6 : 5;
    const QString pulsing =
        StepByStep +
        QStringLiteral("%1. In <b>Acquisition</b> click <b>Start Pulsing</b>, using function "
                       "<b>Single cycle</b>.<br>%2. <b>Wait</b> until the last channel has "
                       "completed pulsing.<br><br>")
            .arg(n)
            .arg(n + 1) +
        QStringLiteral(
            "Do not click <b>Done</b> before the last channel has completed pulsing!<br>");
    DoTestMessage(pulsing, cdDoneOnly, true);
    FUserBreak = false;
    LPT_SetPCTDto(mk::NoMarker);
    LPT_SetRecordEnable(false);
}

} // namespace korvex
