#include "lib/dataflow/sets/general_set_id.h"

#include <array>

namespace korvex {

QString GeneralSetIDCode(int ASetID) {
    static const std::array<const char*, GeneralSetIDCount> codes{
        "Ge", "At", "Pa", "St", "Ht", "Ev", "LE", "La", "xx", "T3", "T3E", "T3L",
        "Q4", "Q4E", "Q4L", "KGe", "KHt", "KSt", "KLa", "Kxx", "KPa", "KEv", "KLE"};
    return ASetID >= 0 && ASetID < GeneralSetIDCount ? QString::fromLatin1(codes[size_t(ASetID)]) : QString();
}

} // namespace korvex
