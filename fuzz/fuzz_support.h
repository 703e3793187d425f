#pragma once

// What every fuzzing harness shares: a quiet process (no message boxes, no log
// lines) whose HOME and XDG folders lie in a private temporary folder (in memory
// where the system has a memory file system), and the input written to a file
// there for the readers that take a path.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The entry point of a harness, called by libFuzzer or by the replay driver.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace korvex::fuzz {

// Sets up the process once: a QCoreApplication, HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME and XDG_RUNTIME_DIR in a private temporary folder (removed at
// exit), a message service that answers every box with Cancel and a Qt message
// handler that drops every line.
void Setup();

// The input as bytes (a deep copy: readers may keep it).
QByteArray Bytes(const uint8_t* Data, size_t Size);

// The private folder of the process (Setup first).
QString WorkDir();

// Writes the input as the whole of the file "input" + Ext in WorkDir and returns
// its path; the same path is rewritten by every run.
QString WriteInput(const uint8_t* Data, size_t Size, const QString& Ext);
QString WriteFile(const QString& Name, const QByteArray& Bytes);

} // namespace korvex::fuzz
