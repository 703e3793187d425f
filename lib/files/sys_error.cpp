#include "lib/files/sys_error.h"

#include "platform/fileopen/input_file.h"

namespace korvex {

QString SysErrorMessage(int Error) {
    if (Error == kErrorSharingViolation)
        return QStringLiteral("The process cannot access the file because it is being used by another process.");
    if (Error == kErrorFileReplaced)
        return QStringLiteral("The file written has been moved or replaced by another one");
    return InputErrorText(Error);
}

} // namespace korvex
