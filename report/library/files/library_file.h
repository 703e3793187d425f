#pragma once

// The settings library: saved settings of data-flow controls kept as entry
// files in one folder tree per kind. An entry file is a 1024-byte header
// (identification, kind, name, author) followed by the payload, which the
// saving object writes itself.
//
// Header layout (little-endian, texts UTF-8):
//   0   32  "Korvex Repository Entry" CR LF 0x1A, zero-terminated and padded
//   32   2  version (256; up to 256 is read)
//   34   2  header size (1024)
//   36   4  total size of the file (1024 + payload size)
//   40   4  payload size
//   44   1  kind (TLibraryType)
//   256 256 name, zero-terminated, at most 255 bytes of whole characters
//   512 256 author, same form
//   other bytes zero; payload from 1024.

#include "lib/files/file.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace korvex {

// The kind of an entry; stored in one byte.
enum TLibraryType : uint8_t { rKLC = 0, rK2D = 1, rK3D = 2, rKLS = 3, rKFL = 4, rKCL = 5 };
inline constexpr int LibraryTypeCount = 6;

// One row of the kind table: the kind's name, the caption of its folder tree's
// root node, its root folder and the extension of its entry files.
struct TLibraryRecord {
    QString Caption;
    QString Folder;
    QString Path;
    QString Ext;
};

// $HOME/korvex/Glimmon/Library.
QString DefaultLibraryRoot();
// The library root of this program (the default until set). Thread-safe.
QString LibraryRoot();
void SetLibraryRoot(const QString& Root);
// Creates the root with all missing parents. The programs leave it to the
// first save (TLibraryFile::Save and a new folder make their folders with
// every missing parent), so that a start alone makes no folder.
bool CreateLibraryRoot();

// The row of Kind, its Path below the current root.
TLibraryRecord LibraryKinds(TLibraryType Kind);

// Reads or writes the payload of an entry at the file's current position.
using TLoadSaveProc = std::function<bool(TFile& AFile)>;

inline constexpr int LibraryHeaderSize = 1024;
inline constexpr uint16_t LibraryVersion = 256;

class TLibraryFile : public TFile {
public:
    TLibraryFile(TLibraryType ALibType, const QString& AFileName);

    // Reads the header; True when it is an entry of this object's kind, and
    // then Name and Author come from it (else both become empty). Without
    // CloseFile a valid file stays open at the payload.
    bool ReadHeader(bool CloseFile);
    // Puts Name and Author into the header of the existing entry, keeping its
    // other bytes; a file that is no entry of this kind stays untouched. The
    // entry is replaced as a whole, as by Save.
    bool RewriteHeader();
    // ReadHeader, then LoadProc at the payload.
    bool Load(const TLoadSaveProc& LoadProc);
    // Writes the entry anew: header with AName and AAuthor, then SaveProc's
    // payload. The entry is written beside its file and put in place only when
    // everything succeeded, so a failure leaves an existing entry as it was.
    // Name and Author of this object do not change.
    bool Save(const QString& AName, const QString& AAuthor, const TLoadSaveProc& SaveProc,
              int32_t PayloadSize);

    const QString& Name() const { return FName; }
    void SetName(const QString& AName) { FName = AName; }
    const QString& Author() const { return FAuthor; }
    void SetAuthor(const QString& AAuthor) { FAuthor = AAuthor; }
    TLibraryType LibType() const { return FLibType; }

private:
    // Writes the file anew through Writer into a file beside it, then puts
    // that in its place; on any failure the old file stays as it was.
    bool ReplaceWith(const TLoadSaveProc& Writer);

    QString FName;
    QString FAuthor;
    TLibraryType FLibType;
};

// The 1024 header bytes of an entry of Kind with Name and Author.
std::vector<uint8_t> MakeLibraryHeader(TLibraryType Kind, const QString& Name,
                                       const QString& Author, int32_t PayloadSize);

// An owning list of entries; GetLibraryFile counts from 1.
class TLibraryFileList {
public:
    void Add(std::unique_ptr<TLibraryFile> AFile) { FItems.push_back(std::move(AFile)); }
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    // nullptr outside 1..Count.
    TLibraryFile* GetLibraryFile(int Index) const;

private:
    std::vector<std::unique_ptr<TLibraryFile>> FItems;
};

// "klib%4.4d": the lowest number whose name (letter case ignored, any
// extension) no file anywhere below the library root carries, so numbers are
// unique across kinds and folders. The new name has Kind's extension and lies
// in Folder, or in Kind's root folder when Folder is empty. Empty when all of
// 0000..9999 are taken: an existing entry is never handed out again.
QString NewLibraryFileName(TLibraryType Kind, const QString& Folder);

} // namespace korvex
