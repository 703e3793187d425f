#pragma once

// The file that the acquisition program is recording, as the suite INI file
// names it (section "MessageCommunication", key "PRIFile" or "TRAFile"), and
// whether an open file is that recording. A program that rewrites a file in
// place asks by the file it has opened: the open file is compared with the
// file under the recorded name (device and inode), so that another path to the
// recording (a link, a second name, another spelling) is found too, and the
// answer holds for the very file that is about to be written, whatever the
// name it was chosen by names by then.
//
// And the one identity of a recording that every pass over a recording file
// checks, online or not (TRecordingIdentity), with the text of a pass whose
// file another recording was written over while it was read.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace korvex {

class TFile;

// What a name names now, seen from a file that is open: no file (it is being
// made anew or has gone; also when the open file cannot be asked), that very
// file (the same device and inode), or another one (the name was given to a
// new file).
enum class TNameTarget { None, TheOpenFile, Another };
TNameTarget NameTarget(const QString& AName, const TFile& AOpenFile);

// What a file holds now, compared with the recording that a pass reads from
// it: that recording, another one, or nothing that tells yet (its header
// cannot be read, or a set known before is only partly in the file: it is
// being written anew).
enum class THeldRecording { Same, Another, Unknown };

// What tells one recording from another under the same name, for every pass
// over a recording (the acquisition program, or a copy over the file, may
// make it anew in place, keeping its name and inode): Header, the bytes of
// the file header that stay while a recording grows; FirstSet, the
// identifying bytes of its first data set once that is all in the file
// (empty before); and a set that the pass has read, LastSet, the bytes it
// read at byte LastSetAt of the file (none while LastSetAt < 0). A recording
// made anew with the same header and first set differs from the old one in
// the sets behind them, so the set last read tells them apart.
struct TRecordingIdentity {
    QByteArray Header;
    QByteArray FirstSet;
    int64_t LastSetAt = -1;
    QByteArray LastSet;

    // ASize bytes at AData, read from byte APosition of the file, become the
    // set last read (no allocation when the size stays).
    void TakeLastSet(int64_t APosition, const void* AData, int ASize);

    // The one check of identity of every pass over a recording: whether
    // AFile, whose header and first set as they are in the file now are ANow
    // (its Header and FirstSet), still holds this recording: BeginsAs, then
    // LastSetHeldIn.
    THeldRecording HeldIn(const TRecordingIdentity& ANow, TFile& AFile);
    // Another header or first set is another recording. A first set seen for
    // the first time joins the identity; one known before that is not all in
    // the file now tells nothing yet.
    THeldRecording BeginsAs(const TRecordingIdentity& ANow);
    // The set last read no longer as it was read is another recording (one
    // positioned read beside the pass's own); one that the file holds only in
    // part, or cannot give, tells nothing yet. A file that ends before it is
    // left to the caller's count of its sets (the same recording cut shorter,
    // or one being made anew: both start again).
    THeldRecording LastSetHeldIn(TFile& AFile) const;
    // The same for the bytes ANow that a read of the pass itself found at
    // LastSetAt (LastSet.size() of them).
    THeldRecording LastSetIs(const void* ANow) const;
};

// The text of a pass whose recording changed under it: "The file 'AFileName'
// was changed while it was read: AIncomplete." AIncomplete says what is
// incomplete, as OutputsIncomplete gives it or in the program's words.
QString ChangedWhileReadText(const QString& AFileName, const QString& AIncomplete);
// "the output 'A' is incomplete"; for several "the outputs 'A', 'B' and 'C'
// are incomplete"; without a name "the output is incomplete".
QString OutputsIncomplete(const QStringList& AOutputs);
// The names in quotes, the last two joined by "and": "'A'", "'A' and 'B'",
// "'A', 'B' and 'C'".
QString QuotedNames(const QStringList& ANames);

// The recorded name under AIniKey; "<none>" when none.
QString FileBeingWritten(const QString& AIniKey);

// True when the open file AFile is the file recorded under AIniKey, or its own
// name is that name.
bool IsFileBeingWritten(const TFile& AFile, const QString& AIniKey);

} // namespace korvex
