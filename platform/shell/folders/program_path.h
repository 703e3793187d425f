#pragma once

// Where a program that the suite starts is found: the one way for every
// program it starts (viewers, desktop tools, the office program, the printer
// list), so that none comes from the current folder.

#include <QString>

namespace korvex {

// The absolute path of the program Name on the search path ($PATH; relative
// entries, which would mean the current folder, are skipped); "" when none,
// and for a name that holds a "/".
QString FindProgramOnPath(const QString& Name);

} // namespace korvex
