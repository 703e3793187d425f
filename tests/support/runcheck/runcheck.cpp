// A tiny program with a single-instance guard, started twice by the guard's tests.
//
//   korvex_runcheck <application title> <window class name>
//
// The first instance prints "listening", then "raise <class>" for every request of a
// later instance, and ends with status 0 when its standard input closes. A later
// instance asks the first one to raise its window, prints "already running" and ends
// with status 3.

#include "lib/ui/core/run_checker.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void Say(const QString& Line) {
    const QByteArray text = Line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: korvex_runcheck <title> <class>\n", stderr);
        return 2;
    }
    korvex::TRunChecker checker(args[1]);
    if (checker.IsAlreadyRunning()) {
        checker.ShowPrevinstance(args[2]);
        Say(QStringLiteral("already running"));
        return 3;
    }
    QObject::connect(&checker, &korvex::TRunChecker::ShowRequested, &app,
                     [](const QString& AClassName) { Say(QStringLiteral("raise ") + AClassName); });

    // Ends when the test closes our standard input.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    Say(QStringLiteral("listening"));
    return app.exec();
}
