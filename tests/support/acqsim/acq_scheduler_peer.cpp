// acqsim_scheduler: the scheduler stand-in as a process of its own, for tests
// that stop it (SIGSTOP) to play an acquisition program that is alive but does
// not answer. Prints its handle on one line, then serves its endpoint until
// its standard input ends.

#include "tests/support/acqsim/acq_scheduler.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    korvex::test::TAcqScheduler scheduler;
    if (scheduler.Handle() == 0)
        return 1;
    std::printf("%lld\n", static_cast<long long>(scheduler.Handle()));
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
