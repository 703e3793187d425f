#pragma once

// The writer of the converter's data files (the MONPAC evaluation format):
// ANSI (Windows-1252) lines ending in CR LF. A file is a 34-line keyword
// header, one comma-separated line per record of the file's channel block,
// a marker line per label and the end line; after it is closed, header lines
// 1 and 2 are patched with the last time and the number of lines.
//
// Header lines 1 and 2 are nine blanks followed by ,"U" and ,"T": 15 bytes
// each with their line ends, so the time field is bytes 0 to 8 and the count
// field bytes 15 to 23 of the file.
//
// A conversion writes one file per block of SplitChannel channels: file k
// holds the channels (k - 1) * S + 1 .. k * S, numbered from 1 within the
// block. Markers go into every file.
//
// The nine-character fields never lose digits: a time or a line count above
// 999999999 is refused, the file is ended there and reported incomplete. A
// failed write stops the file as well (its header is then left unpatched).

#include "processing/output/wardex_records.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace korvex {

class TFile;
class TFileReplacement;

// What became of the file being written.
enum class TWardexFileState : uint8_t {
    Sound,       // every line so far is written or buffered
    Refused,     // a value was refused: the lines before it make a sound file
                 // that may be ended and patched
    WriteFailed, // the file could not be created or written: it is incomplete
};

class TWardexDataFile {
public:
    // The largest value a header field holds.
    static constexpr uint32_t HeaderFieldMax = 999999999;
    static constexpr int HeaderLines = 34;

    TWardexDataFile();
    ~TWardexDataFile();
    TWardexDataFile(const TWardexDataFile&) = delete;
    TWardexDataFile& operator=(const TWardexDataFile&) = delete;

    // A new conversion with Info: no file yet, no channel seen.
    void StartConversion(const TWardexConvInfo& Info);
    // The next file of the conversion: counters 0, file number + 1, then the
    // file created beside the name, which it takes in Place (an existing one
    // stays until then). False when it cannot be created; ErrorText then
    // holds "Can't open File '<name>': <the system's reason>.".
    bool CreateFile(const QString& FileName);
    // The 34 header lines; False (ErrorText "Error writing file '<name>':
    // <the system's reason>.") when they cannot be written.
    bool WriteHeader(const TWardexConvInfo& Info);
    // The data line of a record of this file's block; every record counts in
    // ChannelMax.
    void WriteDataSet(const TWARDEXSet& DataSet);
    void WriteMarker();
    // The end line; then nothing more is written to the file. False when a
    // write failed.
    bool WriteEnd();
    // Puts the last time and the line count into header lines 1 and 2 of the
    // ended file (FileName names it in the error text). False when it cannot
    // be read or written.
    bool PatchHeader(const QString& FileName);
    // Gives the file its name: a whole file (AWhole) takes it in place of an
    // earlier one; a file that ends early takes it only when no file lay
    // under the name, and is dropped otherwise, the earlier file kept as it
    // was (KeptEarlier). False, with ErrorText, when it could not take it.
    bool Place(bool AWhole);
    // This file ended early and an earlier file of its name was kept.
    bool KeptEarlier() const { return FKeptEarlier; }
    // This file took its name (whole, or ended early where no file was).
    bool Placed() const { return FPlaced; }
    // Closes the file without an end line (after a failure), as one that
    // ends early.
    void Abandon();
    // Writes out the lines so far and closes the file without an end line
    // and without patching its header: the input ended in a fault, and the
    // file must not look complete. False when the write failed.
    bool CloseIncomplete();

    TWardexFileState State() const { return FState; }
    // A write failed or a value was refused: the file is incomplete, nothing
    // more is written to it, and ErrorText tells why.
    bool Failed() const { return FState != TWardexFileState::Sound; }
    // A value was refused (the file's content so far is sound and may be
    // ended and patched); false for a failed write.
    bool Refused() const { return FState == TWardexFileState::Refused; }
    // The file could not be created or written.
    bool WriteFailed() const { return FState == TWardexFileState::WriteFailed; }
    const QString& ErrorText() const { return FErrorText; }

    // Another block of channels remains after the current file.
    bool AnotherBlock() const;
    bool IsOpen() const { return FFileToWrite != nullptr; }
    const QString& FileName() const { return FFileName; }
    uint32_t HitCounter() const { return FHitCounter; }
    uint32_t MaxTime() const { return FMaxTime; }
    uint32_t ChannelMax() const { return FChannelMax; }
    int32_t FileCount() const { return FFileCount; }
    const TWardexConvInfo& Info() const { return FInfo; }

    // The data line of a record in file FileNo with block size Split and
    // energy factor Factor (bytes, without the line end).
    static QByteArray DataLine(const TWARDEXSet& DataSet, int32_t FileNo, int32_t Split,
                               float Factor);

private:
    // The most bytes of a data line: five numbers of at most 20 digits and a
    // sign, four commas.
    static constexpr size_t DataLineMax = 5 * 21 + 4;
    // The data line at At, which has room for DataLineMax bytes; its end.
    static char* PutDataLine(char* At, const TWARDEXSet& DataSet, int32_t FileNo, int32_t Split,
                             float Factor);
    // Room for ABytes more at the end of the buffered lines (the buffer grows
    // where it must); Took counts what was written there up to AEnd and writes
    // the buffer out once it holds kFlushSize bytes.
    char* Room(size_t ABytes);
    void Took(const char* AEnd);
    void Append(const char* AText, size_t ABytes);
    void PutLineEnd();
    // The line end at AAt, within the room of the buffer, then Took.
    void PutLineEndAt(char* AAt);
    // The line of a marker or the end: FMaxTime and Tag.
    void PutTimeLine(const char* Tag);
    bool Flush();
    // The file is incomplete for a failed creation or write, told by AText.
    void SetWriteFailed(const QString& AText);
    void FailWrite();
    void Refuse(const QString& Reason);
    // Counts a line; refuses the one that would pass the count field.
    bool CountLine();

    // The file until it takes its name, and the one that lines are written to
    // (nullptr once it is ended or closed).
    std::unique_ptr<TFileReplacement> FOutput;
    TFile* FFileToWrite = nullptr;
    bool FKeptEarlier = false;
    bool FPlaced = false;
    QString FFileName;
    // The file that CreateFile made and its folder, so that PatchHeader,
    // which opens the name again after the file was closed, does so in that
    // folder and writes only into that file.
    // The lines not yet written: the first FBuffered bytes of FBuffer.
    std::vector<char> FBuffer;
    size_t FBuffered = 0;
    uint32_t FHitCounter = 0;
    uint32_t FMaxTime = 0;
    uint32_t FChannelMax = 0;
    int32_t FFileCount = 0;
    TWardexConvInfo FInfo;
    QString FErrorText;
    TWardexFileState FState = TWardexFileState::Sound;
};

} // namespace korvex
