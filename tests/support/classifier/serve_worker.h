#pragma once

// Waiting on the window thread for a worker of the classifier run: the
// worker's calls to the window thread are served meanwhile.

#include <functional>

namespace korvex::test {

// Serves the worker's calls and the window's events until Done, for at most
// 30 s; False when Done did not come.
bool ServeWorkerUntil(const std::function<bool()>& Done);

} // namespace korvex::test
