#pragma once

// Reading a whole input: the file layer's open of every input (an open that
// never blocks, a regular file only; platform/fileopen/input_file.h), the
// share mode of the suite's other opens kept, and a bound on what is read.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace korvex {

// The whole regular file FileName, at most MaxBytes; others may go on reading
// and writing it. False with the reason in Error when it cannot be read:
// ENOENT, kErrorNotRegularFile, EISDIR, EFBIG beyond the bound, a share mode
// that forbids reading (kErrorSharingViolation), or the system's reason.
bool ReadWholeFile(const QString& FileName, int64_t MaxBytes, QByteArray& Bytes,
                   int* Error = nullptr);

} // namespace korvex
