#pragma once

// Generations of the acquisition system.

#include <QString>

namespace korvex {

enum TAESystemType { stUnknown, stTov3, stKrym4, stKrym5, stKrym6 };

// "Unknown", "Tov3", "Krym4", "Krym-5", "Krym-6"; any value outside the
// enumeration gives "Unknown".
QString AESystemTypeName(int Value);

} // namespace korvex
