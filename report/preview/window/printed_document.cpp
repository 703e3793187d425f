#include "report/preview/window/printed_document.h"

#include "lib/files/file_utils.h"
#include "lib/files/sys_error.h"

namespace korvex {

bool WritePrintedDocument(const TPrintResult& Result, QString& Reason) {
    if (!Result.Printed || Result.Document.isEmpty())
        return true;
    int error = 0;
    if (WriteWholeFile(Result.FileName, Result.Document, &error))
        return true;
    Reason = sPrintFileNotWritable.arg(Result.FileName, SysErrorMessage(error));
    return false;
}

} // namespace korvex
