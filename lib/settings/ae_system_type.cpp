#include "lib/settings/ae_system_type.h"

namespace korvex {

QString AESystemTypeName(int Value) {
    switch (Value) {
    case stTov3:
        return QStringLiteral("Tov3");
    case stKrym4:
        return QStringLiteral("Krym4");
    case stKrym5:
        return QStringLiteral("Krym-5");
    case stKrym6:
        return QStringLiteral("Krym-6");
    default:
        return QStringLiteral("Unknown");
    }
}

} // namespace korvex
