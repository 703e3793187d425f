#pragma once

// Zuntel's application title; the start-up of the program and its release
// are those of every program of the suite.

#include "lib/ui/parts/widgets/program_start.h"

#include <QString>

namespace korvex {

// Zuntel's application title, "Korvex Zuntel".
QString ZuntelTitle();

} // namespace korvex
