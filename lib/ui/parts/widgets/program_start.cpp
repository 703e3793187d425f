#include "lib/ui/parts/widgets/program_start.h"

#include "lib/ui/core/run_checker.h"

#include "lib/files/file_utils.h"
#include "lib/ui/parts/version/suite_release.h"
#include "lib/ui/parts/widgets/window_parts_init.h"
#include "platform/rtl/format_settings.h"

#include <QApplication>
#include <QBuffer>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <clocale>
#include <csignal>
#include <cstdio>

namespace korvex {

void StartProgram(const QString& ApplicationTitle) {
    QCoreApplication::setApplicationName(ApplicationTitle);
    SetBuildInfo(SuiteRelease());
    // A write beyond the file-size limit (ulimit -f) then fails with EFBIG
    // like one to a full disk, and the program reports the file incomplete;
    // the signal's default would end the program on the spot.
    std::signal(SIGXFSZ, SIG_IGN);
    // Qt takes LC_ALL from the environment; numbers of the C library stay plain.
    std::setlocale(LC_NUMERIC, "C");
    rtl::SetUserFormatSettings(rtl::StartupFormatSettings(QLocale::system()));
    InitProgramWindowParts();
}

void FinishProgram() {
    DeleteTempFiles();
}

QString WindowShotPath(const QStringList& Arguments) {
    const QString option = QStringLiteral("--screenshot=");
    for (const QString& argument : Arguments)
        if (argument.startsWith(option))
            return argument.mid(option.size());
    return QString();
}

void ScheduleWindowShot(QWidget& Window, const QString& Path) {
    QPointer<QWidget> window(&Window);
    // A short delay lets the window system map and paint the window first.
    QTimer::singleShot(700, &Window, [window, Path] {
        if (!window)
            return;
        QByteArray png;
        QBuffer buffer(&png);
        const bool saved = buffer.open(QIODevice::WriteOnly) &&
                           window->grab().save(&buffer, "PNG") && WriteWholeFile(Path, png);
        std::fprintf(stderr, "%s %s\nwindow title: %s\n",
                     saved ? "window saved to" : "could not save window to", qPrintable(Path),
                     qPrintable(window->windowTitle()));
        // The shot may be taken in the loop of a dialog that the start-up shows
        // before the program's own loop runs: every loop that runs from now on
        // ends, up to the program's.
        auto* quit = new QTimer(QCoreApplication::instance());
        QObject::connect(quit, &QTimer::timeout, quit,
                         [code = saved ? 0 : 1] { QCoreApplication::exit(code); });
        quit->start(0);
    });
}

void BringForwardOnRequest(TRunChecker& Guard, QWidget& Window) {
    QObject::connect(&Guard, &TRunChecker::ShowRequested, &Window,
                     [&Window](const QString& ClassName) {
                         if (ClassName != Window.objectName())
                             return;
                         Window.showNormal();
                         Window.raise();
                         Window.activateWindow();
                     });
}

int RunSingleInstance(const QString& ApplicationTitle, const QString& WindowClass,
                      const std::function<int(TRunChecker& Guard)>& Run,
                      const std::function<void()>& HandOver) {
    int result = 0;
    {
        TRunChecker guard(ApplicationTitle);
        if (guard.IsAlreadyRunning()) {
            if (HandOver)
                HandOver();
            guard.ShowPrevinstance(WindowClass);
        } else {
            result = Run(guard);
        }
    }
    FinishProgram();
    return result;
}

void ShowProgramWindow(QWidget& Window) {
    Window.show();
    const QString shot = WindowShotPath(QCoreApplication::arguments().mid(1));
    if (!shot.isEmpty())
        ScheduleWindowShot(Window, shot);
}

} // namespace korvex
