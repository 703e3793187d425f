#include "lib/files/sys_error.h"

#include <cstring>

namespace korvex {

QString SysErrorMessage(int Error) {
    if (Error == kErrorSharingViolation)
        return QStringLiteral("The process cannot access the file because it is being used by another process.");
    char buffer[256];
    // GNU strerror_r returns the text, which need not lie in buffer.
    return QString::fromLocal8Bit(strerror_r(Error, buffer, sizeof buffer));
}

} // namespace korvex
