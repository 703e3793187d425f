// brevik_drive [--screenshot=PNG]: runs Brevik's window against the SCPI
// simulator (a 33220A function generator on a free loopback TCP port) and the
// fake marker adapter. The detection dialog is given the network at
// 127.0.0.1 only and started; then "Channel Verification: Step 1" runs
// through the test wizard, the operator pressing Next four times and Done
// at the fifth page. The waits of the step run on a virtual clock, so the run
// takes seconds, not minutes. Printed: each choice and box answered, every
// command line the simulator received, every trigger with the marker (the
// adapter's PCTD counter) it carried, and as the last line the status text.
// The settings of the run go to a temporary folder, never the user's own.
//
// Exit status 0 only when the step ended "completed"; 1 otherwise; 2 for a
// wrong command line.

#include "apps/stimulator/core/stim_clock.h"
#include "apps/stimulator/ui/brevik_release.h"
#include "apps/stimulator/ui/hp_init.h"
#include "apps/stimulator/ui/main_form_brevik.h"
#include "lib/ui/parts/widgets/program_start.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/support/drive/drive_output.h"
#include "tests/support/drive/drive_settings.h"
#include "tests/support/instsim/fake_marker_adapter.h"
#include "tests/support/instsim/scpi_simulator.h"
#include "tests/support/instsim/virtual_clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

using namespace korvex;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: brevik_drive [--screenshot=PNG]\n");
    return 2;
}

// Answers of the operator at the pages of the channel step: Next, then Done.
constexpr int kNextPages = 4;

} // namespace

int main(int argc, char** argv) {
    test::TDriveSettings settings;
    if (!settings.Valid("brevik_drive"))
        return 1;
    QApplication app(argc, argv);
    StartProgram(BrevikTitle());

    QStringList positional;
    QString shot;
    if (!test::DriveArguments(0, positional, shot))
        return Usage();

    test::TScpiSimulator sim(test::TScpiSimulator::TKind::k33220A);
    const uint16_t port = sim.ListenTcp();
    if (port == 0) {
        std::fprintf(stderr, "brevik_drive: the simulator cannot listen on loopback\n");
        return 1;
    }
    sim.Start();
    test::PutLine(QStringLiteral("simulator: 33220A on 127.0.0.1 port %1").arg(port));

    test::TDriveBoxes boxes;

    test::TVirtualClock clock;
    TStimClock stimClock(
        clock, [&clock](int MS) { clock.Sleep(MS); }, [] { QCoreApplication::processEvents(); });

    bool completed = false;
    {
        TBrevikSetup setup;
        setup.Ports.TcpPort = port;
        setup.Clock = &stimClock;
        test::TFakeMarkerAdapter* adapter = nullptr;
        setup.MarkerPort = [&adapter, &clock] {
            auto fake = std::make_unique<test::TFakeMarkerAdapter>(&clock);
            adapter = fake.get();
            return fake;
        };
        setup.PrinterPorts = [] { return QStringList(); };
        TMainFormBrevik form(setup);
        sim.AttachAdapter(adapter);
        form.SetOptionChooser(
            [](const QString& Caption, const QString&, const QStringList& Texts, int& Index) {
                Index = int(Texts.size()) - 1;
                test::PutLine(QStringLiteral("choice: %1 -> %2").arg(Caption, Texts.value(Index)));
                return true;
            });
        if (!test::ShowDrivenWindow(form, "brevik_drive")) {
            sim.AttachAdapter(nullptr);
            return 1;
        }

        // The detection dialog: the network at 127.0.0.1 only, then "&Start".
        QTimer::singleShot(0, &form, [] {
            auto* dialog = qobject_cast<TfmHPInit*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->ChkSerial()->setChecked(false);
            dialog->ChkVISA()->setChecked(false);
            dialog->ChkTCP()->setChecked(true);
            dialog->EdtHost()->setText(QStringLiteral("127.0.0.1"));
            dialog->BtnNext()->click();
        });
        form.FormActivate();
        test::PutLine(form.StatusText());

        if (form.BtnEndTest()->isEnabled()) {
            sim.ClearLog();
            int pages = 0;
            QTimer operatorTimer;
            QObject::connect(&operatorTimer, &QTimer::timeout, &form, [&form, &pages] {
                TSysTamselWizard* wizard = form.TestWizard();
                if (!wizard || !wizard->BtnNext()->isEnabled())
                    return;
                ++pages;
                const bool next = pages <= kNextPages;
                test::PutLine(QStringLiteral("wizard page %1 -> %2")
                                  .arg(pages)
                                  .arg(next ? QStringLiteral("Next") : QStringLiteral("Done")));
                (next ? wizard->BtnNext() : wizard->BtnCancel())->click();
            });
            operatorTimer.start(1);
            form.BtnEndTest()->click();
            operatorTimer.stop();
        }
        sim.AttachAdapter(nullptr);

        test::PutBoxes(boxes);
        const QStringList commands = sim.Commands();
        test::PutLine(
            QStringLiteral("commands received by the simulator: %1").arg(commands.size()));
        for (const QString& command : commands)
            test::PutLine(QStringLiteral("  ") + command);
        const QList<test::TScpiSimulator::TTrigger> triggers = sim.Triggers();
        test::PutLine(QStringLiteral("triggers with their markers: %1").arg(triggers.size()));
        for (const test::TScpiSimulator::TTrigger& t : triggers)
            test::PutLine(QStringLiteral("  marker %1%2: %3, %4 Hz, %5 Vpp, %6 cycle(s)")
                              .arg(t.Counter)
                              .arg(t.Recording ? QString() : QStringLiteral(" (not recording)"))
                              .arg(t.Shape)
                              .arg(t.Frequency)
                              .arg(t.Amplitude)
                              .arg(t.Cycles));
        completed = form.StatusText().endsWith(QStringLiteral(" completed"));
        if (!test::SaveDrivenWindow(form, shot, "brevik_drive"))
            completed = false;
        test::PutLine(form.StatusText());
    }
    FinishProgram();
    return completed ? 0 : 1;
}
