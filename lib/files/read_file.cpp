#include "lib/files/read_file.h"

#include "lib/files/file.h"
#include "platform/fileopen/input_file.h"

#include <cerrno>

namespace korvex {

bool ReadWholeFile(const QString& FileName, int64_t MaxBytes, QByteArray& Bytes, int* Error) {
    Bytes.clear();
    TFile file(FileName);
    int error = 0;
    if (!file.OpenReadShareDenyNone())
        error = file.Error() != 0 ? file.Error() : ENOENT;
    else
        error = ReadInputBytes(file.Stream()->Handle(), MaxBytes, Bytes);
    if (Error)
        *Error = error;
    return error == 0;
}

} // namespace korvex
