#include "tests/support/shellfake/stand_in_viewer.h"

#include "lib/settings/korvex_ini_file.h"
#include "platform/shell/desktop/help_service.h"
#include "platform/shell/desktop/launcher.h"
#include "platform/shell/desktop/watched_process.h"
#include "tests/support/shellfake/shell_fakes.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace korvex::test {

namespace {

constexpr int kEventLimitMs = 20000;
// Ticks of the 50 ms timer that the window must take while the viewer runs.
constexpr int kTicksWhileRunning = 3;

QByteArray Quoted(const QString& Text) {
    QByteArray bytes = QFile::encodeName(Text);
    bytes.replace('\'', "'\\''");
    return '\'' + bytes + '\'';
}

} // namespace

const char* ViewerEndName(TViewerEnd End) {
    switch (End) {
    case TViewerEnd::FailsAtOnce:
        return "fails at once";
    case TViewerEnd::FailsLate:
        return "fails late";
    case TViewerEnd::Never:
        return "never ends";
    }
    return "";
}

TStandInViewer::TStandInViewer(const QString& Folder, TViewerEnd End, const QString& Name)
    : FEnd(End), FFolder(Folder), FProgram(Folder + u'/' + Name),
      FLog(Folder + u'/' + Name + QStringLiteral(".starts")),
      FRelease(Folder + u'/' + Name + QStringLiteral(".release")) {
    QDir().mkpath(Folder);
    // Found before the search path becomes the test's folder alone.
    static const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    // One line per start: the arguments, each followed by a tab.
    QByteArray body = "for a in \"$@\"; do printf '%s\\t' \"$a\"; done >> " + Quoted(FLog) +
                      "\necho >> " + Quoted(FLog) + "\n";
    if (End != TViewerEnd::FailsAtOnce)
        body += "while [ ! -e " + Quoted(FRelease) + " ]; do " + Quoted(sleep) + " 0.05; done\n";
    body += End == TViewerEnd::Never ? "exit 0\n" : "exit 3\n";
    WriteScript(FProgram, body);
    if (Name == QLatin1String("xdg-open"))
        FakeXdgMime(Folder, {{"text/html", "browser.desktop"}, {"text/plain", "browser.desktop"}});
}

TStandInViewer::~TStandInViewer() {
    Release();
    (void)QTest::qWaitFor([] { return WatchedProcessCount() == 0; }, kEventLimitMs);
}

QList<QStringList> TStandInViewer::Starts() const {
    QList<QStringList> starts;
    QFile log(FLog);
    if (!log.open(QIODevice::ReadOnly))
        return starts;
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList arguments = QFile::decodeName(line).split(u'\t');
        arguments.removeLast();
        starts << arguments;
    }
    return starts;
}

void TStandInViewer::Release() {
    QFile file(FRelease);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
}

TViewerRun PlayViewer(TStandInViewer& Viewer, const std::function<void()>& Press,
                      const dialogs::TScriptedResponder& Boxes) {
    TViewerRun run;
    const int before = Boxes.Count();
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&run] { ++run.Ticks; });
    QLineEdit input;
    input.show();
    timer.start();

    Press();
    run.ReturnedBeforeBox = Boxes.Count() == before;
    run.Started = QTest::qWaitFor([&] { return !Viewer.Starts().isEmpty(); }, kEventLimitMs);
    const auto boxCame = [&] { return Boxes.Count() > before; };
    if (Viewer.End() != TViewerEnd::FailsAtOnce && run.Started) {
        // Input reaches the window through its event loop while the viewer runs.
        const int ticks = run.Ticks;
        QCoreApplication::postEvent(&input, new QKeyEvent(QEvent::KeyPress, Qt::Key_A,
                                                          Qt::NoModifier, QStringLiteral("a")));
        run.InputTaken =
            QTest::qWaitFor([&] { return input.text() == QLatin1String("a") || boxCame(); },
                            kEventLimitMs) &&
            !boxCame();
        (void)QTest::qWaitFor([&] { return run.Ticks >= ticks + kTicksWhileRunning || boxCame(); },
                              kEventLimitMs);
        if (Viewer.End() == TViewerEnd::FailsLate)
            Viewer.Release();
    }
    if (Viewer.End() == TViewerEnd::Never) {
        const int ticks = run.Ticks;
        (void)QTest::qWaitFor([&] { return run.Ticks >= ticks + kTicksWhileRunning || boxCame(); },
                              kEventLimitMs);
    } else {
        (void)QTest::qWaitFor(boxCame, kEventLimitMs);
    }
    run.Boxes = Boxes.Count() - before;
    return run;
}

void ExpectToldHoweverLate(const QString& Request, TViewerRole Role,
                           const dialogs::TScriptedResponder& Boxes,
                           const std::function<void()>& Press, const QString& Told,
                           const QStringList& Arguments) {
    TDesktopLauncher launcher;
    TScopedShellLauncher launcherScope(launcher);
    TDesktopHelpService help;
    TScopedHelpService helpScope(help);
    // Beside the test's own folder, which stays as it is.
    QTemporaryDir root(TestHome() + QStringLiteral("/viewers-XXXXXX"));
    for (const TViewerEnd end :
         {TViewerEnd::FailsAtOnce, TViewerEnd::FailsLate, TViewerEnd::Never}) {
        const std::string name = Request.toStdString() + ", a viewer that " + ViewerEndName(end);
        const QString folder = root.filePath(QStringLiteral("viewer") + QString::number(int(end)));
        const int before = Boxes.Count();
        {
            TStandInViewer viewer(folder, end,
                                  Role == TViewerRole::Opener ? QStringLiteral("xdg-open")
                                                              : QStringLiteral("report-viewer"));
            // The search path holds the stand-ins alone; the editor is named by
            // its setting.
            TScopedPath path({folder});
            if (Role == TViewerRole::TextEditor)
                TKorvexIniFile().WriteString(QStringLiteral("Shell"), QStringLiteral("TextEditor"),
                                             viewer.Program());
            const TViewerRun run = PlayViewer(viewer, Press, Boxes);
            if (Role == TViewerRole::TextEditor)
                TKorvexIniFile().DeleteKey(QStringLiteral("Shell"), QStringLiteral("TextEditor"));
            EXPECT_TRUE(run.ReturnedBeforeBox) << name << ": the request waited for its viewer";
            EXPECT_TRUE(run.Started) << name;
            if (run.Started) {
                EXPECT_EQ(viewer.Starts().front(), Arguments) << name;
            }
            if (end != TViewerEnd::FailsAtOnce) {
                EXPECT_TRUE(run.InputTaken) << name << ": the window took no input meanwhile";
                EXPECT_GE(run.Ticks, kTicksWhileRunning) << name;
            }
            EXPECT_EQ(run.Boxes, end == TViewerEnd::Never ? 0 : 1) << name;
            if (run.Boxes > 0) {
                EXPECT_EQ(Boxes.Records()[before].Type, dialogs::TMsgDlgType::mtError) << name;
                EXPECT_EQ(Boxes.Records()[before].Text, Told) << name;
            }
        }
        // Once for the request: nothing more once its viewer has ended.
        EXPECT_EQ(WatchedProcessCount(), 0) << name;
        EXPECT_EQ(Boxes.Count() - before, end == TViewerEnd::Never ? 0 : 1) << name;
    }
}

void ExpectHelpToldHoweverLate(const QString& Topic, const dialogs::TScriptedResponder& Boxes,
                               const std::function<void()>& ClickHelp,
                               const std::function<void()>& PressF1) {
    const QString page = FindHelpFile(Topic);
    ASSERT_FALSE(page.isEmpty()) << Topic.toStdString();
    const QString told = QStringLiteral("No program is available to show the help page \"") + page +
                         QStringLiteral("\".\rOpen it in a web browser.");
    ExpectToldHoweverLate(QStringLiteral("Help"), TViewerRole::Opener, Boxes, ClickHelp, told,
                          {page});
    ExpectToldHoweverLate(QStringLiteral("F1"), TViewerRole::Opener, Boxes, PressF1, told, {page});
}

} // namespace korvex::test
