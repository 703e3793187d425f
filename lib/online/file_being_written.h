#pragma once

// The file that the acquisition program is recording, as the suite INI file
// names it (section "MessageCommunication", key "PRIFile" or "TRAFile"), and
// whether an open file is that recording. A program that rewrites a file in
// place asks by the file it has opened: the open file is compared with the
// file under the recorded name (device and inode), so that another path to the
// recording (a link, a second name, another spelling) is found too, and the
// answer holds for the very file that is about to be written, whatever the
// name it was chosen by names by then.

#include <QByteArray>
#include <QString>

namespace korvex {

class TFile;

// What a name names now, seen from a file that is open: no file (it is being
// made anew or has gone; also when the open file cannot be asked), that very
// file (the same device and inode), or another one (the name was given to a
// new file).
enum class TNameTarget { None, TheOpenFile, Another };
TNameTarget NameTarget(const QString& AName, const TFile& AOpenFile);

// What tells one recording from another under the same name, for a reader
// that follows a file being recorded (which the acquisition program may make
// anew in place, keeping its name and inode): Header, the bytes of the file
// header that stay while a recording grows, and FirstSet, the identifying
// bytes of its first data set once that is all in the file (empty before).
struct TRecordingIdentity {
    QByteArray Header;
    QByteArray FirstSet;
    // Whether ANow, taken from the file as it is now, is still this recording;
    // a first set seen for the first time joins the identity.
    bool StillHeldIn(const TRecordingIdentity& ANow);
};

// The recorded name under AIniKey; "<none>" when none.
QString FileBeingWritten(const QString& AIniKey);

// True when the open file AFile is the file recorded under AIniKey, or its own
// name is that name.
bool IsFileBeingWritten(const TFile& AFile, const QString& AIniKey);

} // namespace korvex
