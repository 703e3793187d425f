#pragma once

// Error codes of the file layer: errno values, plus one code of the suite's
// own for an open that the share mode of another open forbids.

#include <QString>

namespace korvex {

// Outside the range of errno values.
constexpr int kErrorSharingViolation = 0x10020;
// A name that no longer holds the file written under it (moved away, or
// another file or a link put in its place).
constexpr int kErrorFileReplaced = 0x10024;

// The system's text for an error code (errno, or one of the codes above).
QString SysErrorMessage(int Error);

} // namespace korvex
