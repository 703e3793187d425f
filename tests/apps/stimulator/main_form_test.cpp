// Brevik's window driven offscreen against the SCPI simulator on loopback and
// the fake marker adapter: detection at the first activation, a channel step
// through the test wizard with scripted answers, the manual Apply and Trigger
// buttons, the enabling of the controls, the edits' limits, the software burst
// trigger driven by hand, the copy of the templates, the adapter buttons after
// an adapter failure, and the choice of the system generation as part of the
// running test.

#include "apps/stimulator/core/burst_trigger.h"
#include "apps/stimulator/core/hp_func_gen.h"
#include "apps/stimulator/marker_table.h"
#include "apps/stimulator/ui/hp_init.h"
#include "apps/stimulator/ui/main_form_brevik.h"
#include "apps/stimulator/ui/w2k_wizard.h"
#include "lib/settings/user_registry.h"
#include "lib/ui/parts/widgets/panel_status.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/shell/desktop/resource_folders.h"
#include "tests/apps/stimulator/brevik_window_rig.h"
#include "tests/apps/stimulator/stim_rig.h"
#include "tests/support/acqsim/wait_until.h"
#include "tests/support/foreign_trash.h"
#include "tests/support/instsim/fake_marker_adapter.h"
#include "tests/support/scratch_file_system.h"
#include "tests/support/test_env.h"
#include "tests/support/textfit/text_fit.h"
#include "tests/support/user_folders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <utility>

namespace korvex {
namespace {

using dialogs::mrOk;
using dialogs::TMsgDlgType;
using test::TScpiSimulator;

// Every page of the window and the wizards it opens show their texts whole in
// the program's dialog font.
TEST_F(BrevikWindow, TextsFitTheirControls) {
    test::TScopedProgramFont font;
    MakeForm();
    for (int page = 0; page < FForm->PageControl()->count(); ++page) {
        FForm->PageControl()->setCurrentIndex(page);
        const QStringList cut = test::TextsCutIn(*FForm);
        EXPECT_TRUE(cut.isEmpty()) << FForm->PageControl()->tabText(page).toStdString() << ":\n"
                                   << cut.join('\n').toStdString();
    }
    TfmHPInit detection;
    TfmMSISetupSeq wizard;
    for (QWidget* window : std::initializer_list<QWidget*>{&detection, &wizard}) {
        const QStringList cut = test::TextsCutIn(*window);
        EXPECT_TRUE(cut.isEmpty()) << window->windowTitle().toStdString() << ":\n"
                                   << cut.join('\n').toStdString();
    }
}

TEST_F(BrevikWindow, DetectsTheSimulatorAndEnablesTheTests) {
    EXPECT_FALSE(FForm->BtnEndTest()->isEnabled());
    EXPECT_TRUE(FForm->EdFreqAuto()->isEnabled());
    Detect();
    EXPECT_TRUE(FForm->TestSignals().LPT_Connected());
    EXPECT_TRUE(FForm->BtnEndTest()->isEnabled());
    EXPECT_TRUE(FForm->BtnSFTest()->isEnabled());
    EXPECT_EQ(FBoxes.Count(), 0);
    // The status says what the dialog found, and the search is over.
    EXPECT_EQ(Status(),
              QStringLiteral("Func. Gen.: Function Generator detected on 127.0.0.1:%1").arg(FPort));
    EXPECT_FALSE(FForm->BtnBreak()->isEnabled());
    EXPECT_TRUE(FForm->BtnClose()->isEnabled());
}

TEST_F(BrevikWindow, MissingWaveformsAreReportedAfterDetection) {
    FSim.SetCatalogue(QStringLiteral("\"SINC\",\"HIAMPV2\",\"dirac\",\"SINLOW\""));
    Detect();
    ASSERT_EQ(FBoxes.Count(), 1);
    EXPECT_EQ(FBoxes.Last().Text, QStringLiteral("Not all required waveforms are loaded into the "
                                                 "function generator.\rPlease load them before "
                                                 "using."));
    // The tests can still be started.
    EXPECT_TRUE(FForm->BtnEndTest()->isEnabled());
}

TEST_F(BrevikWindow, SystemStepOneFindsTheCalibratorOrRefusesToStart) {
    // No calibrator on any serial port: the step does not begin.
    Detect();
    FBoxes.Clear();
    FForm->BtnSFTest()->click();
    ASSERT_EQ(FBoxes.Count(), 1);
    EXPECT_EQ(FBoxes.Last().Text, QStringLiteral("M200x calibrator not detected on any serial "
                                                 "port.\rVerification cannot be performed."));
    EXPECT_FALSE(Status().contains(QStringLiteral("System Verification")));

    // A calibrator on COM1: found, then the step runs with two pages.
    TScpiSimulator calibrator(TScpiSimulator::TKind::kM2000);
    FComPorts = {calibrator.OpenPty()};
    calibrator.Start();
    MakeForm();
    Detect();
    FBoxes.Clear();
    const int pages = RunAnsweringNext(FForm->BtnSFTest());
    ASSERT_GE(FBoxes.Count(), 1);
    EXPECT_TRUE(FBoxes.Records().front().Text.endsWith(QStringLiteral(" detected on COM1")))
        << FBoxes.Records().front().Text.toStdString();
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(Status(),
              QStringLiteral("System Verification: Parametric inputs and flags completed"));
}

// While system step 1 looks for its calibrator (the search processes the
// window's messages) the step counts as running: the controls are disabled,
// what is asked is refused with a status and nothing waits; Stop keeps the step
// from beginning.
TEST_F(BrevikWindow, TheCalibratorSearchCountsAsTheStepRunning) {
    TScpiSimulator calibrator(TScpiSimulator::TKind::kM2000);
    FComPorts = {calibrator.OpenPty()};
    calibrator.Start();
    calibrator.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kLate, 0, 30);
    MakeForm();
    Detect();
    FBoxes.Clear();
    QStringList refusals;
    bool acted = false;
    FRig.OnPump = [&] {
        if (acted || FOptions.isEmpty() || FForm->TestWizard())
            return;
        acted = true;
        ExpectRunning();
        Q_EMIT FForm->BtnApply()->clicked();
        refusals << Status();
        Q_EMIT FForm->LbFunGenCtrl()->linkActivated(QStringLiteral("7"));
        refusals << Status();
        EXPECT_EQ(FForm->Sequencer().Waiting(), 0);
        FForm->BtnBreak()->click();
    };
    const int pages = RunAnsweringNext(FForm->BtnSFTest());
    FRig.OnPump = nullptr;
    ASSERT_TRUE(acted);
    const QString test = QStringLiteral("System Verification: Parametric inputs and flags in "
                                        "progress: ");
    EXPECT_EQ(refusals, (QStringList{test + QStringLiteral("\"Sine wave\" not carried out."),
                                     test + QStringLiteral("\"Self Test\" not carried out.")}));
    EXPECT_EQ(pages, 0);
    EXPECT_EQ(FBoxes.Count(), 0) << (FBoxes.Count() ? FBoxes.Last().Text.toStdString() : "");
    EXPECT_EQ(Status(), QStringLiteral("User Break detected."));
    EXPECT_FALSE(FSim.Commands().contains(QStringLiteral("*TST?")));
    EXPECT_FALSE(FForm->Running());
    EXPECT_TRUE(FForm->BtnSFTest()->isEnabled());
}

TEST_F(BrevikWindow, ChannelStepOneRunsThroughTheWizardToCompleted) {
    Detect();
    // The operator: Next four times, then Done, each while the wizard waits.
    std::deque<bool> answers{true, true, true, true, false};
    QStringList headers;
    QStringList captions;
    const int prompts = RunWithOperator(FForm->BtnEndTest(), [&](TSysTamselWizard& W, int Page) {
        if (Page == 1)
            test::SaveWidgetImage(W, QStringLiteral("brevik_test_wizard"));
        headers.append(W.LbTitle()->text() + QLatin1Char(' ') + W.LbHeader()->text());
        captions.append(W.BtnCancel()->text());
        EXPECT_FALSE(FForm->BtnClose()->isEnabled());
        EXPECT_TRUE(FForm->BtnBreak()->isEnabled());
        const bool next = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        (next ? W.BtnNext() : W.BtnCancel())->click();
    });

    EXPECT_EQ(prompts, 5);
    EXPECT_TRUE(answers.empty());
    // The step ends with Done.
    EXPECT_EQ(captions.value(4), QStringLiteral("&Done"));
    EXPECT_EQ(headers.value(0), QStringLiteral("Channel Verification: Tests@Freq (Krym-6)"));
    EXPECT_EQ(Status(), QStringLiteral("Channel Verification: Tests@Freq completed"));
    test::SaveWidgetImage(*FForm, QStringLiteral("brevik_window"));
    EXPECT_EQ(FForm->TestWizard(), nullptr);
    EXPECT_FALSE(FForm->Running());
    EXPECT_TRUE(FForm->BtnClose()->isEnabled());
    EXPECT_GT(FSim.Triggers().size(), 0);
    // The generation is asked before the first test only, and kept.
    EXPECT_EQ(FOptions, QStringList{QStringLiteral("Select system type: Krym-5|Krym-6")});
    EXPECT_EQ(DefReadAppInteger(QStringLiteral("Korvex Brevik"), QStringLiteral("SystemType"), 0),
              4);
}

TEST_F(BrevikWindow, ALostGeneratorStopsChannelStepOneAndSaysSo) {
    Detect();
    OnInstruments([](TInstruments& I) { I.Gen.ConnectionInterface().SetTimeOut(300); });
    // The generator falls silent once the duration block has begun.
    FRig.OnPump = [this] {
        for (const TScpiSimulator::TTrigger& t : FSim.Triggers()) {
            if (t.Counter == 70)
                FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kSilent);
        }
    };
    const int prompts = RunAnsweringNext(FForm->BtnEndTest());
    FRig.OnPump = nullptr;
    EXPECT_EQ(prompts, 2) << "no next channel is offered";
    // The status and the box name the step and the command under way.
    const QRegularExpression lost(
        QStringLiteral("Function Generator lost on 127\\.0\\.0\\.1:%1: no reply \\(command "
                       "\"[^\"]+\"\\)\\.$")
            .arg(FPort));
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Channel Verification: Tests@Freq aborted. ")))
        << Status().toStdString();
    EXPECT_TRUE(lost.match(Status()).hasMatch()) << Status().toStdString();
    ExpectWholeStatus();
    ASSERT_GE(FBoxes.Count(), 1);
    EXPECT_TRUE(FBoxes.Last().Text.startsWith(
        QStringLiteral("Channel Verification: Tests@Freq aborted.\r")))
        << FBoxes.Last().Text.toStdString();
    EXPECT_TRUE(lost.match(FBoxes.Last().Text).hasMatch()) << FBoxes.Last().Text.toStdString();
    EXPECT_FALSE(FForm->Running());
    // Without a generator the tests wait for the next detection.
    EXPECT_FALSE(FForm->BtnEndTest()->isEnabled());
    EXPECT_FALSE(FAdapter->State().Recording);
}

TEST_F(BrevikWindow, AGeneratorThatAnswersErrorsEndsChannelStepTwoAbortedNamingTheReply) {
    // Every query after the identification is answered with an error entry.
    FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kError, 1);
    Detect();
    FAdapter->ClearLog();
    const int boxesBefore = FBoxes.Count();
    const int prompts = RunAnsweringNext(FForm->BtnEndFlt2());
    EXPECT_EQ(prompts, 2) << "no next channel is offered";
    const QString refusal = QStringLiteral("Function Generator on 127.0.0.1:%1 answered \"*OPC?\" "
                                           "with -113,\"Undefined header\".")
                                .arg(FPort);
    EXPECT_EQ(Status(), QStringLiteral("Channel Verification: 2nd Filter aborted. ") + refusal);
    ExpectWholeStatus();
    ASSERT_EQ(FBoxes.Count(), boxesBefore + 1);
    EXPECT_EQ(FBoxes.Last().Text,
              QStringLiteral("Channel Verification: 2nd Filter aborted.\r") + refusal);
    EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtError);
    // Not a marker recorded, not a trigger sent.
    EXPECT_TRUE(FAdapter->RecordStarts().isEmpty());
    EXPECT_EQ(Triggers(), 0);
    EXPECT_FALSE(FForm->Running());
}

TEST_F(BrevikWindow, AStatusLongerThanItsTwoLinesEndsInDotsWithTheWholeTextAsToolTip) {
    Detect();
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("word%1").arg(i);
    OnInstruments(
        [&words](TInstruments& I) { I.Gen.SendStatusMessage(words.join(QLatin1Char(' '))); });
    const QString whole = QStringLiteral("Func. Gen.: ") + words.join(QLatin1Char(' '));
    EXPECT_EQ(Status(), whole);
    const QLabel* label = FForm->PnStatus()->StatusLabel();
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("..."))) << lines[1].toStdString();
    const QFontMetrics metrics(label->font());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width());
    EXPECT_EQ(label->toolTip(), whole);
}

TEST_F(BrevikWindow, TheClientAreaIs746By428CentredAndBothPagesFitIntoIt) {
    EXPECT_EQ(FForm->size(), QSize(746, 428));
    const QRect screen = FForm->screen()->availableGeometry();
    const QPoint offset = FForm->frameGeometry().center() - screen.center();
    EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << "," << offset.y();
    for (int page = 0; page < FForm->PageControl()->count(); ++page) {
        FForm->PageControl()->setCurrentIndex(page);
        const QSize needed = FForm->layout()->minimumSize();
        EXPECT_LE(needed.width(), 746) << page;
        EXPECT_LE(needed.height(), 428) << page;
        // Every control of the page lies within the client area.
        for (const QWidget* w : FForm->PageControl()->widget(page)->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(FForm.get()))
                continue;
            const QRect r(w->mapTo(FForm.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(FForm->rect().contains(r)) << w->metaObject()->className();
        }
    }
}

TEST_F(BrevikWindow, StopWorksDuringASlowRead) {
    Detect();
    // Every reply comes late, and the waits process the window's messages.
    FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kLate, 0, 40);
    FRig.OnPump = [] { QCoreApplication::processEvents(); };
    bool stoppedWhileReading = false;
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (!FForm->FuncGen().ConnectionInterface().Reading() || !FForm->TestWizard() ||
            FForm->TestWizard()->BtnNext()->isEnabled())
            return;
        stopper.stop();
        stoppedWhileReading = true;
        FForm->BtnBreak()->click();
    });
    const int prompts = RunWithOperator(FForm->BtnEndTest(), [&](TSysTamselWizard& W, int Page) {
        if (Page == 2)
            stopper.start(1);
        W.BtnNext()->click();
    });
    FRig.OnPump = nullptr;
    EXPECT_TRUE(stoppedWhileReading);
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(Status(), QStringLiteral("Channel Verification: Tests@Freq aborted"));
    EXPECT_TRUE(FForm->FuncGen().Connected());
}

TEST_F(BrevikWindow, AFailedSearchSaysItEnded) {
    FSim.SetSilent(true);
    QTimer::singleShot(0, qApp, [] {
        auto* dialog = qobject_cast<TfmHPInit*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->BtnNext()->click();
        // "C&lose" once the search has failed.
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [dialog] {
            if (dialog->BtnNext()->isEnabled())
                dialog->BtnNext()->click();
        });
        poll->start(10);
    });
    FForm->FormActivate();
    EXPECT_FALSE(FForm->FuncGen().Connected());
    EXPECT_EQ(Status(), QStringLiteral("Func. Gen.: Search ended: no Function Generator found."));
}

// The status follows the detection dialog at each step of a search against a
// generator that never answers: the search begun, each candidate tried with
// the real length of its identification wait (0.1 s on the network), and, as
// soon as the dialog shows the failure, "not found" with the window in the
// state of a finished search (Stop disabled, Close enabled), also while the
// dialog stays open. Esc on the failure page (Retry) and then Cancel keep "not
// found"; a dialog closed while its search runs says the search was cancelled.
TEST_F(BrevikWindow, TheStatusFollowsTheDetectionDialogAtEachStep) {
    struct TRow {
        const char* Name;
        bool EscapeWhileSearching;
        const char* Last;
    };
    const TRow rows[] = {
        {"failed, then Esc and Cancel", false,
         "Func. Gen.: Search ended: no Function Generator found."},
        {"Esc while it searches", true, "Func. Gen.: Search cancelled."},
    };
    FSim.SetSilent(true);
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        MakeForm();
        QStringList statuses;
        QObject::connect(FForm.get(), &TMainFormBrevik::StatusChanged,
                         [&statuses](const QString& Text) { statuses << Text; });
        // Inside the identification's wait: the window counts as busy.
        bool searchSeen = false;
        FRig.OnPump = [&] {
            auto* dialog = qobject_cast<TfmHPInit*>(QApplication::activeModalWidget());
            if (searchSeen || !dialog || !FForm->FuncGen().ConnectionInterface().Reading())
                return;
            searchSeen = true;
            ExpectRunning();
            if (row.EscapeWhileSearching)
                QTest::keyClick(dialog, Qt::Key_Escape);
        };
        bool failureSeen = false;
        QTimer operatorTimer;
        QObject::connect(&operatorTimer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<TfmHPInit*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->BtnPrev()->isEnabled())
                return;
            if (dialog->Page() == 1 && !failureSeen && !searchSeen) {
                dialog->BtnNext()->click(); // "&Start"
            } else if (dialog->Page() == 2) {
                // The failure page: the window says what the dialog says.
                failureSeen = true;
                EXPECT_TRUE(dialog->LbStatus()->text().startsWith(
                    QStringLiteral("Device not detected on any of the selected interfaces.")));
                EXPECT_EQ(Status(), QString::fromLatin1(row.Last));
                EXPECT_FALSE(FForm->BtnBreak()->isEnabled());
                EXPECT_TRUE(FForm->BtnClose()->isEnabled());
                QTest::keyClick(dialog, Qt::Key_Escape); // "&Retry": the first page
                EXPECT_EQ(dialog->Page(), 1);
            } else if (failureSeen) {
                ASSERT_EQ(dialog->BtnPrev()->text(), QStringLiteral("&Cancel"));
                dialog->BtnPrev()->click();
            }
        });
        operatorTimer.start(1);
        FForm->FormActivate();
        operatorTimer.stop();
        FRig.OnPump = nullptr;
        EXPECT_TRUE(searchSeen);
        EXPECT_EQ(failureSeen, !row.EscapeWhileSearching);
        EXPECT_FALSE(FForm->FuncGen().Connected());
        EXPECT_EQ(statuses,
                  (QStringList{QStringLiteral("Func. Gen.: Searching Network. Please wait..."),
                               QStringLiteral("Func. Gen.: Trying IP 127.0.0.1"),
                               QStringLiteral("Func. Gen.: Requesting identification. Please "
                                              "wait. Time out after 0.1 seconds..."),
                               QString::fromLatin1(row.Last)}));
        EXPECT_FALSE(FForm->BtnBreak()->isEnabled());
        EXPECT_TRUE(FForm->BtnClose()->isEnabled());
    }
}

// Cancel at the first page of the detection dialog: no search ran, and the
// status says that it was cancelled.
TEST_F(BrevikWindow, ACancelledSearchSaysItWasCancelled) {
    QTimer::singleShot(0, qApp, [] {
        auto* dialog = qobject_cast<TfmHPInit*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->BtnPrev()->text(), QStringLiteral("&Cancel"));
        dialog->BtnPrev()->click();
    });
    FForm->FormActivate();
    EXPECT_FALSE(FForm->FuncGen().Connected());
    EXPECT_EQ(Status(), QStringLiteral("Func. Gen.: Search cancelled."));
    EXPECT_EQ(FSim.CommandCount(), 0);
}

TEST_F(BrevikWindow, ApplyAndTriggerSendTheirCommands) {
    Detect();
    FForm->CobFunc()->setCurrentIndex(1);
    FForm->BtnApply()->click();
    const QStringList apply = FSim.Commands();
    EXPECT_TRUE(apply.contains(QStringLiteral("FUNC:SHAP SQU"))) << apply.join(' ').toStdString();
    EXPECT_TRUE(apply.contains(QStringLiteral("FREQ 200000"))) << apply.join(' ').toStdString();
    EXPECT_TRUE(apply.contains(QStringLiteral("SOUR:VOLT 0.1"))) << apply.join(' ').toStdString();
    EXPECT_TRUE(apply.contains(QStringLiteral("BM:STAT OFF")));

    ChooseBurstMode(bmBurstSW);
    EXPECT_TRUE(FSim.Commands().contains(QStringLiteral("TRIG:SOUR BUS")));
    FSim.ClearLog();
    FForm->BtnTrigger()->click();
    ASSERT_TRUE(Flush());
    EXPECT_EQ(Triggers(), 1);
    EXPECT_FALSE(FForm->BurstTrigger().Active());

    // The adapter buttons drive its lines.
    FForm->BtnRecEnb()->click();
    EXPECT_TRUE(FAdapter->State().Recording);
    FForm->BtnRecDis()->click();
    EXPECT_FALSE(FAdapter->State().Recording);
    const int counter = FAdapter->State().Counter;
    FForm->BtnPCTDInc()->click();
    EXPECT_EQ(FAdapter->State().Counter, counter + 2);
}

struct TFunctionRow {
    const char* Name;
    int Index;
    bool Frq, Amp, Offs, Dirac;
};

struct TBurstRow {
    const char* Name;
    int Mode;
    bool Settings, Trigger;
};

TEST_F(BrevikWindow, UpdateControlsEnablingMatrix) {
    Detect();
    const TFunctionRow functions[] = {
        {"Sine wave", 0, true, true, true, false},   {"Noise", 4, false, true, true, false},
        {"DC", 5, false, false, true, false},        {"Dirac", 6, true, true, false, true},
        {"Sin²-HiAmp", 7, true, true, false, false}, {"Sin²-LoAmp", 8, true, true, false, false},
        {"Sin-LoAmp", 9, true, true, true, false},
    };
    for (const TFunctionRow& row : functions) {
        FForm->CobFunc()->setCurrentIndex(row.Index);
        FForm->BtnApply()->click();
        EXPECT_EQ(FForm->EdFrq()->isEnabled(), row.Frq) << row.Name;
        EXPECT_EQ(FForm->EdAmp()->isEnabled(), row.Amp) << row.Name;
        EXPECT_EQ(FForm->EdOffs()->isEnabled(), row.Offs) << row.Name;
        EXPECT_EQ(FForm->EdDiracWidth()->isEnabled(), row.Dirac) << row.Name;
    }
    const TBurstRow bursts[] = {
        {"Continuous", bmContinuous, false, false},
        {"Burst (FG)", bmBurstFG, true, false},
        {"Burst (SW)", bmBurstSW, true, true},
    };
    for (const TBurstRow& row : bursts) {
        ChooseBurstMode(row.Mode);
        EXPECT_TRUE(FForm->CobBurstMode()->isEnabled()) << row.Name;
        EXPECT_EQ(FForm->EdIntval()->isEnabled(), row.Settings) << row.Name;
        EXPECT_EQ(FForm->EdCycles()->isEnabled(), row.Settings) << row.Name;
        EXPECT_EQ(FForm->BtnTrigger()->isEnabled(), row.Trigger) << row.Name;
        EXPECT_EQ(FForm->EdTrigCnt()->isEnabled(), row.Trigger) << row.Name;
        EXPECT_EQ(FForm->ChkCont()->isEnabled(), row.Trigger) << row.Name;
    }
    // While a link runs (here inside the wait for its reply) none of the
    // buttons that start or end something is open, Stop neither: a link runs
    // to its end.
    bool looked = false;
    FRig.OnPump = [&] {
        if (looked || !FForm->Running() || !FForm->FuncGen().ConnectionInterface().Reading())
            return;
        looked = true;
        EXPECT_FALSE(FForm->BtnBreak()->isEnabled());
        EXPECT_FALSE(FForm->BtnClose()->isEnabled());
        EXPECT_FALSE(FForm->BtnEndTest()->isEnabled());
        EXPECT_FALSE(FForm->BtnSFTest()->isEnabled());
        EXPECT_FALSE(FForm->LbFunGenCtrl()->isEnabled());
        EXPECT_FALSE(FForm->EdRMSDelay()->isEnabled());
    };
    FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kHeld);
    Q_EMIT FForm->LbFunGenCtrl()->linkActivated(QStringLiteral("8"));
    FRig.OnPump = nullptr;
    FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kNone);
    EXPECT_TRUE(looked);
    EXPECT_TRUE(FForm->BtnEndTest()->isEnabled());
    EXPECT_TRUE(FForm->EdRMSDelay()->isEnabled());
    EXPECT_FALSE(FForm->BtnBreak()->isEnabled());
    EXPECT_TRUE(FForm->GbSystem()->isEnabled());
}

TEST_F(BrevikWindow, EditsClampWhatTheyStore) {
    Detect();
    struct TRow {
        const char* Name;
        QLineEdit* Edit;
        const char* Text;
        std::function<double()> Value;
        double Expected;
        const char* Shown;
    };
    TMainFormBrevik& f = *FForm;
    const TRow rows[] = {
        {"frequency above the top", f.EdFrq(), "3000", [&] { return f.Frq(); }, 2000000, "2000.0"},
        {"frequency below the bottom", f.EdFrq(), "0", [&] { return f.Frq(); }, 1, "0.0"},
        {"empty cycles", f.EdCycles(), "", [&] { return f.Cycles(); }, 1, "1"},
        {"too many cycles", f.EdCycles(), "20000", [&] { return f.Cycles(); }, 10000, "10000"},
        {"amplitude below the bottom", f.EdAmp(), "0", [&] { return f.Amp(); }, 0.001, "0.001"},
        {"offset below -5", f.EdOffs(), "-7", [&] { return f.Offs(); }, -5, "-5.00"},
        {"working frequency", f.EdFreqAuto(), "0.01", [&] { return f.FrqAuto(); }, 100, "0.1"},
        {"burst period", f.EdIntval(), "0", [&] { return f.TrigPer(); }, 0.000001, "0.0000"},
        {"burst period not a number", f.EdIntval(), "x", [&] { return f.TrigPer(); }, 0.000001,
         "0.0000"},
        {"Dirac width", f.EdDiracWidth(), "5", [&] { return f.DiracW(); }, 10, "10"},
        {"counter delay", f.EdCntDelay(), "25", [&] { return f.CntDelay(); }, 25, "25"},
    };
    for (const TRow& row : rows) {
        Enter(row.Edit, QString::fromUtf8(row.Text));
        EXPECT_FLOAT_EQ(float(row.Value()), float(row.Expected)) << row.Name;
        EXPECT_EQ(row.Edit->text(), QString::fromUtf8(row.Shown)) << row.Name;
    }
    // Nothing of it went to the generator.
    EXPECT_EQ(FSim.CommandCount(), 0);

    // In Dirac mode the frequency stops at 50 kHz.
    f.CobFunc()->setCurrentIndex(6);
    f.BtnApply()->click();
    EXPECT_TRUE(f.DiracMode());
    Enter(f.EdFrq(), QStringLiteral("60"));
    EXPECT_FLOAT_EQ(f.Frq(), 50000);
    EXPECT_EQ(f.EdFrq()->text(), QStringLiteral("50.0"));
}

// The periods are ended by hand: the timer's own would come in 100 s.
TEST_F(BrevikWindow, SoftwareBurstsCountDownOnTheTimer) {
    Detect();
    ChooseBurstMode(bmBurstSW);
    Enter(FForm->EdTrigCnt(), QStringLiteral("3"));
    Enter(FForm->EdIntval(), QStringLiteral("100"));
    FSim.ClearLog();
    FForm->BtnTrigger()->click();
    // The first burst at once, the timer armed for the others.
    ASSERT_TRUE(Flush());
    EXPECT_EQ(Triggers(), 1);
    EXPECT_TRUE(FForm->BurstTrigger().Active());
    EXPECT_EQ(FForm->BurstTrigger().Interval(), 100000);
    FForm->TmrTriggerTimer();
    FForm->TmrTriggerTimer();
    ASSERT_TRUE(Flush());
    EXPECT_EQ(Triggers(), 3);
    EXPECT_FALSE(FForm->BurstTrigger().Active());
    // A period that comes after the count is used up (one queued as the timer
    // stopped) owes no fourth burst.
    FForm->TmrTriggerTimer();
    EXPECT_EQ(FForm->BurstTrigger().Owed(), 0);
    ASSERT_TRUE(Flush());
    EXPECT_EQ(Triggers(), 3);

    // Endless: it goes on until the mode changes.
    FForm->ChkCont()->click();
    FForm->BtnTrigger()->click();
    for (int i = 0; i < 5; ++i)
        FForm->TmrTriggerTimer();
    EXPECT_TRUE(FForm->BurstTrigger().Active());
    ChooseBurstMode(bmContinuous);
    EXPECT_FALSE(FForm->BurstTrigger().Active());
}

// What the operator asks while the generator's reply is held back (the
// simulator answers late, the waits process the window's messages and the
// operator acts from there): it goes to the generator once the exchange has
// ended, in the order asked, and the boxes show what the generator was set to.
struct TAskedRow {
    const char* Name;
    int LateMS;
    float Period; // s
    bool Endless;
    // What the operator does: choose "Continuous", press "Apply" (the function
    // shown, a sine), or choose the function Function.
    enum TAct { aContinuous, aApply, aFunction } Act;
    int Function;
    const char* Asked; // the command that carries it out
};

TEST_F(BrevikWindow, WhatIsAskedDuringAReplyWaitIsCarriedOutAfterIt) {
    const TAskedRow rows[] = {
        {"Continuous, endless, 30 ms late", 30, 0.02f, true, TAskedRow::aContinuous, 0,
         "BM:STAT OFF"},
        {"Continuous, endless, 60 ms late", 60, 0.05f, true, TAskedRow::aContinuous, 0,
         "BM:STAT OFF"},
        {"Continuous, endless, 200 ms late", 200, 0.25f, true, TAskedRow::aContinuous, 0,
         "BM:STAT OFF"},
        {"Continuous, 10 bursts, 60 ms late", 60, 0.02f, false, TAskedRow::aContinuous, 0,
         "BM:STAT OFF"},
        {"Apply, endless, 30 ms late", 30, 0.05f, true, TAskedRow::aApply, 0, "FUNC:SHAP SIN"},
        {"Apply, 10 bursts, 200 ms late", 200, 0.25f, false, TAskedRow::aApply, 0, "FUNC:SHAP SIN"},
        {"Square, 10 bursts, 30 ms late", 30, 0.02f, false, TAskedRow::aFunction, 1,
         "FUNC:SHAP SQU"},
        {"Triangle, endless, 60 ms late", 60, 0.05f, true, TAskedRow::aFunction, 2,
         "FUNC:SHAP TRI"},
        {"Square, endless, 200 ms late", 200, 0.25f, true, TAskedRow::aFunction, 1,
         "FUNC:SHAP SQU"},
    };
    Detect();
    for (const TAskedRow& row : rows) {
        SCOPED_TRACE(row.Name);
        FBoxes.Clear();
        FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kNone);
        FForm->CobFunc()->setCurrentIndex(0);
        FForm->BtnApply()->click();
        ChooseBurstMode(bmBurstSW);
        Enter(FForm->EdTrigCnt(), QStringLiteral("10"));
        Enter(FForm->EdIntval(), QString::number(double(row.Period)));
        if (FForm->ChkCont()->isChecked() != row.Endless)
            FForm->ChkCont()->click();
        FSim.ClearLog();
        FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kLate, 0, row.LateMS);
        auto& intf = FForm->FuncGen().ConnectionInterface();
        // Inside the reply wait of the third trigger (or a later one).
        qsizetype actedAt = -1;
        FRig.OnPump = [&] {
            QCoreApplication::processEvents();
            // Counted while the simulator delays the reply: what was sent before
            // it is all in its log.
            if (actedAt >= 0 || !intf.Reading() || FForm->BurstTrigger().Sent() < 2 ||
                !FSim.Delaying())
                return;
            actedAt = FSim.Commands().size();
            switch (row.Act) {
            case TAskedRow::aContinuous:
                ChooseBurstMode(bmContinuous);
                break;
            case TAskedRow::aApply:
                FForm->BtnApply()->click();
                break;
            case TAskedRow::aFunction:
                FForm->CobFunc()->setCurrentIndex(row.Function);
                Q_EMIT FForm->CobFunc()->activated(row.Function);
                break;
            }
        };
        // Once it is carried out, "Continuous" ends a burst that goes on.
        bool ending = false;
        const auto idle = [&] {
            return !intf.Reading() && FForm->Sequencer().Waiting() == 0 &&
                   !FForm->BurstTrigger().Active();
        };
        const auto done = [&] {
            if (actedAt < 0)
                return false;
            if (!ending && FSim.Commands().mid(actedAt).contains(QLatin1String(row.Asked))) {
                ending = true;
                if (FForm->CobBurstMode()->currentIndex() != bmContinuous)
                    ChooseBurstMode(bmContinuous);
            }
            return ending && idle();
        };
        FForm->BtnTrigger()->click();
        test::WaitUntil(done, 60000);
        FRig.OnPump = nullptr;
        FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kNone);
        ASSERT_GE(actedAt, 0) << "the operator never acted inside a reply wait";
        ASSERT_TRUE(done());
        const QStringList c = FSim.Commands();
        EXPECT_EQ(FBoxes.Count(), 0) << (FBoxes.Count() ? FBoxes.Last().Text.toStdString() : "");
        EXPECT_FALSE(FForm->FuncGen().Refused()) << FForm->FuncGen().Refusal().toStdString();
        EXPECT_TRUE(FForm->FuncGen().Connected());
        // Sent after the exchange it was asked in, whole and with its handshake.
        const qsizetype asked = c.indexOf(QLatin1String(row.Asked), actedAt);
        ASSERT_GT(asked, actedAt);
        EXPECT_TRUE(c.mid(asked).contains(QStringLiteral("BM:STAT OFF")));
        for (qsizetype i = 0; i < c.size(); ++i) {
            if (c[i] == QStringLiteral("*TRG")) {
                EXPECT_EQ(c.value(i + 1), QStringLiteral("*OPC?")) << i;
            }
        }
        // The boxes show the generator's last commands.
        QString lastState;
        QString lastShape;
        for (const QString& command : c) {
            if (command.startsWith(QStringLiteral("BM:STAT ")))
                lastState = command;
            if (command.startsWith(QStringLiteral("FUNC:SHAP ")))
                lastShape = command;
        }
        EXPECT_EQ(lastState, QStringLiteral("BM:STAT OFF"));
        EXPECT_EQ(FForm->CobBurstMode()->currentIndex(), int(bmContinuous));
        EXPECT_EQ(FForm->BurstTrigger().Mode(), bmContinuous);
        const char* const shapes[] = {"FUNC:SHAP SIN", "FUNC:SHAP SQU", "FUNC:SHAP TRI"};
        const int function = row.Act == TAskedRow::aFunction ? row.Function : 0;
        EXPECT_EQ(FForm->CobFunc()->currentIndex(), function);
        if (row.Act != TAskedRow::aContinuous) {
            EXPECT_EQ(lastShape, QLatin1String(shapes[function]));
        }
    }
}

// A setting the generator refuses is told in the status and a box, and the
// box of the setting shows again what the generator was set to before.
TEST_F(BrevikWindow, ARefusedSettingIsToldAndTheBoxesShowTheGeneratorsState) {
    struct TRow {
        const char* Name;
        std::function<void()> Ask;
        const char* Text; // the status after "Func. Gen.: " and the box's first line
    };
    const TRow rows[] = {
        {"Continuous", [this] { ChooseBurstMode(bmContinuous); },
         "Burst mode \"Continuous\" not set."},
        {"Square",
         [this] {
             FForm->CobFunc()->setCurrentIndex(1);
             Q_EMIT FForm->CobFunc()->activated(1);
         },
         "Output function \"Square\" not set."},
        {"Trigger Now!", [this] { FForm->BtnTrigger()->click(); },
         "Burst mode \"Burst (SW)\" not set."},
    };
    Detect();
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kNone);
        FForm->CobFunc()->setCurrentIndex(0);
        FForm->BtnApply()->click();
        ChooseBurstMode(bmBurstSW);
        FBoxes.Clear();
        FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kError);
        row.Ask();
        ASSERT_EQ(FBoxes.Count(), 1);
        const QString text = QString::fromUtf8(row.Text);
        EXPECT_TRUE(
            FBoxes.Last().Text.startsWith(text + QStringLiteral("\rFunction Generator on ")))
            << FBoxes.Last().Text.toStdString();
        EXPECT_TRUE(
            FBoxes.Last().Text.contains(QStringLiteral(" with -113,\"Undefined header\".")));
        EXPECT_EQ(Status(), QStringLiteral("Func. Gen.: ") + text);
        EXPECT_EQ(FForm->CobBurstMode()->currentIndex(), int(bmBurstSW));
        EXPECT_EQ(FForm->CobFunc()->currentIndex(), 0);
        EXPECT_FALSE(FForm->BurstTrigger().Active());
    }
    FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kNone);
}

// "Detect Now!" clicked while a reply is held back searches once the exchange
// has ended and finds the generator, which answers again at once; no box says
// that waveforms are missing.
TEST_F(BrevikWindow, DetectNowDuringAReplyWaitFindsTheConnectedGenerator) {
    Detect();
    for (const int late : {30, 60, 200}) {
        SCOPED_TRACE(late);
        FBoxes.Clear();
        ChooseBurstMode(bmBurstSW);
        Enter(FForm->EdIntval(), QStringLiteral("0.05"));
        if (!FForm->ChkCont()->isChecked())
            FForm->ChkCont()->click();
        FSim.ClearLog();
        FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kLate, 0, late);
        auto& intf = FForm->FuncGen().ConnectionInterface();
        bool acted = false;
        FRig.OnPump = [&] {
            QCoreApplication::processEvents();
            if (acted || !intf.Reading() || FForm->BurstTrigger().Sent() < 1)
                return;
            acted = true;
            Q_EMIT FForm->LbFunGenCtrl()->linkActivated(QStringLiteral("0"));
            // The reply held now still comes late; the search is answered at once.
            FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kNone);
        };
        bool started = false;
        QTimer start;
        QObject::connect(&start, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<TfmHPInit*>(QApplication::activeModalWidget());
            if (!dialog || started || dialog->Page() != 1)
                return;
            started = true;
            dialog->BtnNext()->click();
        });
        start.start(1);
        const auto done = [&] {
            return started && !intf.Reading() && FForm->Sequencer().Waiting() == 0 &&
                   !FForm->Running() && !QApplication::activeModalWidget();
        };
        FForm->BtnTrigger()->click();
        test::WaitUntil(done, 60000);
        start.stop();
        FRig.OnPump = nullptr;
        ASSERT_TRUE(acted);
        ASSERT_TRUE(done());
        EXPECT_TRUE(FForm->FuncGen().Connected());
        EXPECT_EQ(FBoxes.Count(), 0) << (FBoxes.Count() ? FBoxes.Last().Text.toStdString() : "");
        EXPECT_TRUE(FSim.Commands().contains(QStringLiteral("DATA:NVOL:CAT?")));
        EXPECT_FALSE(FForm->BurstTrigger().Active()) << "the search stopped the burst";
    }
}

// A search opened from inside a reply wait (the read cannot end before the
// dialog does) says that the generator is busy and keeps it.
TEST_F(BrevikWindow, ASearchInsideAReplyWaitSaysTheGeneratorIsBusy) {
    Detect();
    // Each reply is held until the waiting window has processed its messages.
    FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kHeld);
    // The window never does so; the dialog is opened by hand inside an action.
    OnInstruments([&](TInstruments& I) {
        THPFuncGen& gen = I.Gen;
        bool searched = false;
        bool found = true;
        QString shown;
        FRig.OnPump = [&] {
            if (searched || !gen.ConnectionInterface().Reading())
                return;
            searched = true;
            QTimer::singleShot(0, qApp, [&] {
                auto* dialog = qobject_cast<TfmHPInit*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                dialog->BtnNext()->click();
                auto* poll = new QTimer(dialog);
                QObject::connect(poll, &QTimer::timeout, dialog, [&shown, dialog, poll] {
                    if (!dialog->BtnNext()->isEnabled())
                        return;
                    poll->stop();
                    shown = dialog->LbStatus()->text();
                    dialog->BtnNext()->click();
                });
                poll->start(1);
            });
            found = TfmHPInit::ExecuteDetect(&gen, FForm.get());
        };
        EXPECT_TRUE(gen.QuickOPC());
        FRig.OnPump = nullptr;
        ASSERT_TRUE(searched);
        EXPECT_FALSE(found);
        EXPECT_TRUE(gen.Connected());
        EXPECT_EQ(shown,
                  QStringLiteral("Function Generator on 127.0.0.1:%1 is busy: it is answering "
                                 "an earlier command.\n\nPlease close this dialog and try "
                                 "again.")
                      .arg(FPort));
    });
}

// The setup templates come from the acquisition system and are not shipped:
// what is there is copied, and one message names every missing file and the
// folders where Brevik looks for them, the user's first.
TEST_F(BrevikWindow, TemplateCopyTakesWhatIsThereAndNamesAllThatIsMissing) {
    struct TRow {
        const char* Name;
        QStringList Templates;
        QStringList Copies;
        QString Message; // %1: the package's template folder; empty: no message
    };
    const QString user = UserTemplateFolder();
    const QString folders = "Template files not found in the folders \"" + user + "\", \"" +
                            SiteTemplateFolder() + "\" and \"%1\":";
    const QString hint = "\rThe setup templates (.glm, .kac) come from the acquisition system: "
                         "copy them into the folder \"" +
                         user + "\".";
    const TRow rows[] = {
        {"all templates",
         {"TamselDefault.glm", "TamselDefault.kac", "TamselCfg.docx"},
         {"16.12.2026.cfg.docx", "16.12.2026.glm", "16.12.2026.kac"},
         QString()},
        {"no setup template",
         {"TamselDefault.glm", "TamselCfg.docx"},
         {"16.12.2026.cfg.docx", "16.12.2026.glm"},
         folders + "\r    TamselDefault.kac\rThe other files have been copied." + hint},
        {"as installed by the package",
         {"TamselCfg.docx"},
         {"16.12.2026.cfg.docx"},
         folders +
             "\r    TamselDefault.glm\r    TamselDefault.kac\rThe other files have been copied." +
             hint},
        {"an empty folder",
         {},
         {},
         folders + "\r    TamselDefault.glm\r    TamselDefault.kac\r    TamselCfg.docx" + hint},
    };
    ASSERT_FALSE(QFileInfo::exists(user));
    for (const TRow& row : rows) {
        FTemplates = test::FreshDir() + QLatin1Char('/') + QLatin1String(row.Name);
        ASSERT_TRUE(QDir().mkpath(FTemplates));
        MakeForm();
        for (const QString& name : row.Templates) {
            QFile file(FTemplates + QLatin1Char('/') + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8());
        }
        const QString target = FTemplates + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(target));
        FForm->SetSaveChooser([&](QWidget*, const QString&, const QString&) {
            return target + QStringLiteral("/16.12.2026");
        });
        FBoxes.Clear();
        FForm->BtnSaveVAC()->click();
        EXPECT_EQ(QDir(target).entryList(QDir::Files, QDir::Name), row.Copies) << row.Name;
        if (row.Templates.contains("TamselCfg.docx")) {
            QFile copy(target + QStringLiteral("/16.12.2026.cfg.docx"));
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), QByteArray("TamselCfg.docx"));
        }
        if (row.Message.isEmpty()) {
            EXPECT_EQ(FBoxes.Count(), 0) << row.Name;
        } else {
            ASSERT_EQ(FBoxes.Count(), 1) << row.Name;
            EXPECT_EQ(FBoxes.Last().Type, dialogs::TMsgDlgType::mtError) << row.Name;
            EXPECT_EQ(FBoxes.Last().Text, row.Message.arg(FTemplates)) << row.Name;
        }
    }
}

// "Create Tamsel-files..." over the files of an earlier run on a second file
// system (a shared data disk) whose Trash folder for the user another user
// has made: the old file is not replaced and stays where it was, and the box
// says why.
TEST_F(BrevikWindow, AReplaceIntoATrashFolderOfAnotherUserIsRefused) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "a second user needs root";
    for (const test::TForeignTrash form :
         {test::TForeignTrash::OwnName, test::TForeignTrash::Both}) {
        SCOPED_TRACE(form == test::TForeignTrash::OwnName ? ".Trash-uid" : "both");
        const test::TScratchFileSystem disk;
        if (!disk.Ready())
            GTEST_SKIP() << disk.Reason().toStdString();
        FTemplates = disk.Path() + QStringLiteral("/templates");
        const QString target = disk.Path() + QStringLiteral("/out");
        for (const QString& folder : {FTemplates, target})
            ASSERT_TRUE(test::MakeFolderOf(folder, test::kFirstUser, 0755));
        ASSERT_TRUE(
            test::PlantForeignTrash(disk.Path(), form, test::kFirstUser, test::kSecondUser));
        const QString trash = test::ForeignTrashFolder(disk.Path(), form, test::kFirstUser);
        MakeForm();
        FForm->SetSaveChooser([&](QWidget*, const QString&, const QString&) {
            return target + QStringLiteral("/run");
        });
        test::TActAsUser user(test::kFirstUser);
        ASSERT_TRUE(user.Active());
        const auto write = [](const QString& Path, const QByteArray& Bytes) {
            QFile file(Path);
            return file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size();
        };
        ASSERT_TRUE(write(FTemplates + QStringLiteral("/TamselDefault.glm"), "template"));
        const QString old = target + QStringLiteral("/run.glm");
        ASSERT_TRUE(write(old, "the last run's setup"));
        FBoxes.Clear();
        FBoxes.Push(dialogs::mrYes); // "…/run.glm" already exists: replace it?
        FForm->BtnSaveVAC()->click();
        ASSERT_EQ(FBoxes.Count(), 2);
        EXPECT_EQ(FBoxes.Records()[0].Type, dialogs::TMsgDlgType::mtConfirmation);
        EXPECT_EQ(FBoxes.Last().Type, dialogs::TMsgDlgType::mtError);
        EXPECT_EQ(FBoxes.Last().Text, QStringLiteral("The Trash folder ") + trash +
                                          QStringLiteral(" belongs to another user; ") + old +
                                          QStringLiteral(" is not replaced."));
        QFile kept(old);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("the last run's setup"));
        EXPECT_TRUE(QDir(trash + QStringLiteral("/files")).isEmpty());
    }
}

// The user's own templates (copied from the acquisition system into the
// user's folder) come before the package's; what the user's folder lacks comes
// from the package's.
TEST_F(BrevikWindow, TemplatesInTheUsersFolderComeBeforeThePackages) {
    const QString user = UserTemplateFolder();
    ASSERT_TRUE(QDir().mkpath(user));
    FTemplates = test::FreshDir();
    MakeForm();
    auto write = [](const QString& Path, const QByteArray& Bytes) {
        QFile file(Path);
        return file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size();
    };
    for (const char* name : {"TamselDefault.glm", "TamselDefault.kac", "TamselCfg.docx"})
        ASSERT_TRUE(write(FTemplates + QLatin1Char('/') + QLatin1String(name), "package"));
    for (const char* name : {"TamselDefault.glm", "TamselDefault.kac"})
        ASSERT_TRUE(write(user + QLatin1Char('/') + QLatin1String(name), "user"));
    const QString target = FTemplates + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(target));
    FForm->SetSaveChooser(
        [&](QWidget*, const QString&, const QString&) { return target + QStringLiteral("/run"); });
    FBoxes.Clear();
    FForm->BtnSaveVAC()->click();
    EXPECT_EQ(FBoxes.Count(), 0);
    const std::pair<const char*, QByteArray> copies[] = {
        {"run.glm", "user"}, {"run.kac", "user"}, {"run.cfg.docx", "package"}};
    for (const auto& [name, bytes] : copies) {
        QFile copy(target + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(copy.readAll(), bytes) << name;
    }
    ASSERT_TRUE(QDir(user).removeRecursively());
}

// A marker that the end-test adapter does not take (unplugged in the middle of
// the frequency block) ends channel step 2 as a command that the generator does
// not take does: the box and the status name the step and the marker, nothing
// is triggered after it, and the step is not "completed".
TEST_F(BrevikWindow, AMarkerTheAdapterDidNotTakeEndsChannelStepTwoAbortedNamingIt) {
    Detect();
    FAdapter->ClearLog();
    const int from = markers::FrequencySteps.Value(10);
    FAdapter->StopTakingAt(from);
    const int boxesBefore = FBoxes.Count();
    const int prompts = RunAnsweringNext(FForm->BtnEndFlt2());
    EXPECT_EQ(prompts, 2) << "no next channel is offered";
    // The byte dropped is the first of the counter step to the next marker.
    const QString failure = QStringLiteral("The marker %1 did not reach the Endtest Adapter on "
                                           "LPT1 (/dev/parport0): it did not take the byte 0x")
                                .arg(from + 2);
    const QString title = QStringLiteral("Channel Verification: 2nd Filter aborted");
    EXPECT_TRUE(Status().startsWith(title + QStringLiteral(". ") + failure))
        << Status().toStdString();
    ExpectWholeStatus();
    ASSERT_EQ(FBoxes.Count(), boxesBefore + 1);
    EXPECT_TRUE(FBoxes.Last().Text.startsWith(title + QStringLiteral(".\r") + failure))
        << FBoxes.Last().Text.toStdString();
    EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtError);
    ASSERT_FALSE(FSim.Triggers().isEmpty());
    EXPECT_EQ(FSim.Triggers().last().Counter, from);
    EXPECT_FALSE(FForm->Running());
}

// After the adapter failed, each adapter button tries it again: a one-byte
// glitch (in a test or in an earlier press) costs nothing more, an adapter that
// still takes nothing is told with the port and the byte each time, and one
// that is not connected is told with the port, why, and "Detect Now!".
TEST_F(BrevikWindow, AnAdapterButtonAfterAFailureTriesTheAdapterAgainOrSaysWhy) {
    struct TRow {
        QPushButton* (TMainFormBrevik::*Button)() const;
        // The bytes of a press from recording off, all flags inactive; the first
        // is the one a failure names. The LED check ends with the byte it began
        // with, which a check that failed has left at recording on.
        QList<uint8_t> Bytes;
        uint8_t LastAfterFailure;
    };
    const TRow rows[] = {
        {&TMainFormBrevik::BtnRecEnb, {0xF1}, 0xF1},
        {&TMainFormBrevik::BtnRecDis, {0xF0}, 0xF0},
        {&TMainFormBrevik::BtnPCTDInc, {0xF4, 0xF6, 0xF4}, 0xF4},
        {&TMainFormBrevik::BtnSP0Clk, {0xFE, 0xF7, 0xB5, 0xF7, 0xF0}, 0xF0},
        {&TMainFormBrevik::BtnLEDChk,
         {0xF0, 0xF1, 0xF0, 0xF1, 0xF0, 0xF1, 0xE1, 0xF1, 0xD1, 0xF1, 0xB1, 0xF1, 0x71, 0xF1, 0xF0},
         0xF1},
    };
    const QString adapter = QStringLiteral("The Endtest Adapter on LPT1 (/dev/parport0)");
    const auto notCarriedOut = [](QPushButton* Button) {
        return QLatin1Char('"') + Button->text() + QStringLiteral("\" not carried out. ");
    };
    Detect();
    // A glitch in a test: the test ends aborted, the next button is carried out.
    FAdapter->StopTakingAt(markers::FrequencySteps.Value(10), true);
    RunAnsweringNext(FForm->BtnEndFlt2());
    ASSERT_TRUE(Status().contains(QStringLiteral("did not take the byte")))
        << Status().toStdString();
    FAdapter->ClearLog();
    FBoxes.Clear();
    FForm->BtnRecDis()->click();
    EXPECT_EQ(FAdapter->Bytes(), QList<uint8_t>{0xF0});
    EXPECT_EQ(FBoxes.Count(), 0);

    for (const TRow& row : rows) {
        QPushButton* button = (FForm.get()->*row.Button)();
        SCOPED_TRACE(button->text().toStdString());
        const QString failed =
            notCarriedOut(button) + adapter + QStringLiteral(" did not take the byte 0x") +
            QStringLiteral("%1").arg(row.Bytes.front(), 2, 16, QLatin1Char('0')).toUpper() +
            QLatin1Char('.');
        QList<uint8_t> again = row.Bytes;
        again.back() = row.LastAfterFailure;
        const QString failedBox =
            failed + QStringLiteral("\rCheck the cable connection on the printer port, then press "
                                    "the button again or connect the adapter with \"Detect "
                                    "Now!\".");
        // From recording off and all flags inactive.
        FForm->BtnRecDis()->click();
        FAdapter->ClearLog();
        FBoxes.Clear();
        // A glitch: the press that meets it is told, the next one carried out.
        FAdapter->StopTakingAt(FAdapter->State().Counter, true);
        button->click();
        EXPECT_EQ(FAdapter->Bytes(), QList<uint8_t>());
        EXPECT_EQ(Status(), failed);
        ASSERT_EQ(FBoxes.Count(), 1);
        EXPECT_EQ(FBoxes.Last().Text, failedBox);
        EXPECT_EQ(FBoxes.Last().Type, dialogs::TMsgDlgType::mtError);
        button->click();
        EXPECT_EQ(FAdapter->Bytes(), again);
        EXPECT_EQ(Status(), QLatin1Char('"') + button->text() + QStringLiteral("\" carried out."));
        EXPECT_EQ(FBoxes.Count(), 1);
        // Unplugged: every press tries it again and is told.
        FForm->BtnRecDis()->click();
        FAdapter->ClearLog();
        FBoxes.Clear();
        FAdapter->SetMissing(true);
        button->click();
        button->click();
        EXPECT_EQ(FAdapter->Bytes(), QList<uint8_t>());
        EXPECT_EQ(Status(), failed);
        ASSERT_EQ(FBoxes.Count(), 2);
        EXPECT_EQ(FBoxes.Last().Text, failedBox);
        // Plugged in again.
        FAdapter->SetMissing(false);
        button->click();
        EXPECT_EQ(FAdapter->Bytes(), again);
        EXPECT_EQ(FBoxes.Count(), 2);
    }

    // The window closed while a check that the adapter does not take runs: it
    // ends without a box.
    {
        const TKeepApplication keep;
        FBoxes.Clear();
        FAdapter->SetMissing(true);
        FRig.OnPump = [this] {
            if (FForm->isVisible())
                FForm->close();
        };
        FForm->BtnLEDChk()->click();
        FRig.OnPump = nullptr;
        EXPECT_EQ(FBoxes.Count(), 0);
        EXPECT_TRUE(FForm->Session().IsShutDown());
        FSim.AttachAdapter(nullptr);
        FForm.reset();
    }

    // Not connected: every press says why, and "Detect Now!".
    MakeForm();
    FAdapter->SetOpenResult(instruments::TMarkerOpen::moCannotOpen,
                            QStringLiteral("No such device"));
    Detect();
    ASSERT_FALSE(FForm->TestSignals().LPT_Connected());
    for (const TRow& row : rows) {
        QPushButton* button = (FForm.get()->*row.Button)();
        SCOPED_TRACE(button->text().toStdString());
        FBoxes.Clear();
        button->click();
        const QString why = notCarriedOut(button) + adapter +
                            QStringLiteral(" is not connected: Cannot open LPT1 (/dev/parport0: "
                                           "No such device).");
        EXPECT_EQ(Status(), why);
        ASSERT_EQ(FBoxes.Count(), 1);
        EXPECT_EQ(FBoxes.Last().Text, why + QStringLiteral("\r\"Detect Now!\" connects it again."));
    }
    EXPECT_EQ(FAdapter->Bytes(), QList<uint8_t>());
}

// While the first test of a run asks for the system generation the window is
// that of a running test: Stop is offered, and the buttons follow the session's
// busy state at every moment. Stop pressed there breaks the test off before
// anything is played; the window closed there ends it the same way.
TEST_F(BrevikWindow, TheSystemGenerationIsChosenWithTheTestRunningAndStopBreaksItOff) {
    enum TAnswer { aAnswer, aStop, aClose };
    const QString title = QStringLiteral("System Verification: Pulser test");
    const TKeepApplication keep;
    for (const TAnswer answer : {aAnswer, aStop, aClose}) {
        SCOPED_TRACE(int(answer));
        MakeForm();
        Detect();
        FAdapter->ClearLog();
        FBoxes.Clear();
        bool chosen = false;
        int disagreements = 0;
        const auto agree = [this, &disagreements] {
            const TStimulatorSession& session = FForm->Session();
            if (FForm->BtnBreak()->isEnabled() != session.StopOffered() ||
                FForm->BtnClose()->isEnabled() == session.Busy() ||
                FForm->LbFunGenCtrl()->isEnabled() == session.Busy())
                ++disagreements;
        };
        FForm->SetOptionChooser(
            [&](const QString& Caption, const QString&, const QStringList&, int& Index) {
                EXPECT_EQ(Caption, QStringLiteral("Select system type"));
                chosen = true;
                EXPECT_EQ(FForm->Session().BusyState(), TStimulatorSession::bsTest);
                EXPECT_EQ(FForm->Session().TestAsked(), title);
                agree();
                ExpectRunning();
                Index = 0;
                if (answer == aStop)
                    FForm->BtnBreak()->click();
                else if (answer == aClose)
                    FForm->close();
                return true;
            });
        FRig.OnPump = [&] {
            if (FForm)
                agree();
        };
        const int pages = RunWithOperator(FForm->BtnPulserTest(),
                                          [](TSysTamselWizard& W, int) { W.BtnCancel()->click(); });
        FRig.OnPump = nullptr;
        EXPECT_TRUE(chosen);
        EXPECT_EQ(disagreements, 0);
        EXPECT_EQ(pages, answer == aAnswer ? 1 : 0);
        EXPECT_FALSE(FForm->Running());
        if (answer != aClose) {
            EXPECT_EQ(Status(), title + QStringLiteral(" aborted"));
            agree();
            EXPECT_EQ(disagreements, 0);
        }
        if (answer != aAnswer) {
            EXPECT_EQ(FForm->TestWizard(), nullptr);
            EXPECT_EQ(Triggers(), 0);
            EXPECT_EQ(FAdapter->Bytes(), QList<uint8_t>());
            EXPECT_EQ(FBoxes.Count(), 0);
        }
        // The generation chosen is kept for the next start.
        EXPECT_EQ(FForm->TestSignals().AESystemType(), stKrym5);
        FSim.AttachAdapter(nullptr);
        FForm.reset();
    }
}

} // namespace
} // namespace korvex
