#include "tests/support/drive/serve_worker.h"

#include "lib/ui/core/main_thread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace korvex::test {

bool ServeWorkerUntil(const std::function<bool()>& Done, qint64 MaxMS) {
    QElapsedTimer timer;
    timer.start();
    while (!Done()) {
        if (timer.elapsed() > MaxMS)
            return false;
        CheckSynchronize();
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return true;
}

} // namespace korvex::test
