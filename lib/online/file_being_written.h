#pragma once

// The file that the acquisition program is recording, as the suite INI file
// names it (section "MessageCommunication", key "PRIFile" or "TRAFile"), and
// whether an open file is that recording. A program that rewrites a file in
// place asks by the file it has opened: the open file is compared with the
// file under the recorded name (device and inode), so that another path to the
// recording (a link, a second name, another spelling) is found too, and the
// answer holds for the very file that is about to be written, whatever the
// name it was chosen by names by then.

#include <QString>

namespace korvex {

class TFile;

// What a name names now, seen from a file that is open: no file (it is being
// made anew or has gone; also when the open file cannot be asked), that very
// file (the same device and inode), or another one (the name was given to a
// new file).
enum class TNameTarget { None, TheOpenFile, Another };
TNameTarget NameTarget(const QString& AName, const TFile& AOpenFile);

// The recorded name under AIniKey; "<none>" when none.
QString FileBeingWritten(const QString& AIniKey);

// True when the open file AFile is the file recorded under AIniKey, or its own
// name is that name.
bool IsFileBeingWritten(const TFile& AFile, const QString& AIniKey);

} // namespace korvex
