#pragma once

// Whether the XML engine (QtXml's DOM) is usable in this run.

#include <functional>

namespace korvex {

// The first call of a run tests the engine and keeps the outcome. When it is not
// available, Silent is False, no message has been shown yet in this run and the
// caller is the main thread, an error box says so once (pointing to the help
// topic when the program has help pages). Returns whether the engine is available.
bool CheckXMLEngine(bool Silent);

// Replaces the engine test (a stand-in engine, or a test that needs a missing
// engine); the next CheckXMLEngine runs it anew and may show its message again.
// An empty function restores the built-in test.
void SetXMLEngineProbe(std::function<bool()> AProbe);

} // namespace korvex
