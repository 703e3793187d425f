#pragma once

// Waiting on the window thread for a worker (the classifier run, the analysis
// and report of a verification): the worker's calls to the window thread are
// served meanwhile.

#include <QtGlobal>

#include <functional>

namespace korvex::test {

// Serves the worker's calls and the window's events until Done, for at most
// MaxMS milliseconds; False when Done did not come.
bool ServeWorkerUntil(const std::function<bool()>& Done, qint64 MaxMS = 30000);

} // namespace korvex::test
