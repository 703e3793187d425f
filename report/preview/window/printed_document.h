#pragma once

// The PDF printer's document put under its file name: the printer makes the
// document and writes no file itself; the print writes it here, by the one
// writer of files (a link under the name is replaced, never followed).

#include "platform/printer/printer_backend.h"

#include <QString>

namespace korvex {

// Writes Result's document under Result.FileName; True also when the result
// holds no document (a print on paper). False with Reason ("Cannot write the
// file ...: <the system's reason>") when it could not be written.
bool WritePrintedDocument(const TPrintResult& Result, QString& Reason);

} // namespace korvex
