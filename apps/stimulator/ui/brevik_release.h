#pragma once

// Brevik's application title, shown in its window caption and its About box.

#include <QString>

namespace korvex {

// "Korvex Brevik".
QString BrevikTitle();

} // namespace korvex
