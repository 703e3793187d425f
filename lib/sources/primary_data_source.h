#pragma once

// Opening a PRI file with the data source of its hardware generation.

#include "lib/dataflow/tree/data_control.h"
#include "lib/settings/ae_system_type.h"

#include <QString>

namespace korvex {

class TDataSourceAET3;

// Exists := the file exists. The newer generation's source when it accepts the
// file, else the older one's; nullptr when neither does (or the file is missing).
// With TestOpenOnly the source only checks the file.
TOwnedControl<TDataSourceAET3> CreatePrimaryDataSource(const QString& FileName, bool TestOpenOnly,
                                                       bool& Exists);
TOwnedControl<TDataSourceAET3> OpenPrimaryDataSource(const QString& FileName, bool& Exists);

// The system type (stTov3 or stKrym4) of the source that accepts the file; 0 when
// none does, and then, unless Silent, an error box with FileName followed by
// " is not a valid Primary Data File." or " not found.".
int CheckPrimaryDataFile(const QString& FileName, bool Silent);

// The text for a file that no source accepts: FileName followed by " not
// found." when it does not exist; its open refusal when it cannot be opened
// for reading (in use by another program, with what that program does with
// it, or the system's reason); else followed by " is not a valid Primary Data
// File.".
QString PrimaryDataFileRefusal(const QString& FileName, bool Exists);
// Only the open refusal of that text; empty when the file opens for reading or
// is missing.
QString PrimaryDataFileOpenRefusal(const QString& FileName);

} // namespace korvex
