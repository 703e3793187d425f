#pragma once

// The user-interface texts of the data-processing structure, shared by the tree
// views and the processor dialogs of the product family.

#include <QString>

namespace korvex {

inline constexpr int ProcessingTextCount = 24;
// Text 0..23 ("<no comment>", "<no planes>", ...); empty outside.
QString ProcessingText(int AIndex);

} // namespace korvex
