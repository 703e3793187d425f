#pragma once

// The outputs of one run, placed together. Each output is written beside its
// name, under a name of its own in the same folder (a run's partial outputs
// lie there when it ends early), and only after a whole run do the outputs
// take their names, all of them or none:
//
// - Before anything is renamed, every output is checked: the name it was
//   written under still holds the very file the run wrote (the device and
//   inode of its descriptor when it was added against what the folder holds
//   under the name, no link followed; the set keeps the file open meanwhile),
//   and what lies under its name now can be replaced (no folder, no mount,
//   not another user's file in a sticky folder).
// - Then each output in turn takes its name by a rename in the folder that
//   was opened when it was created. Where an earlier file has the name, the
//   two are exchanged in one step (RENAME_EXCHANGE), so that the name is never
//   free and the earlier file lies under the written name until the end;
//   where the file system cannot exchange, the earlier file is first moved
//   aside under a temporary name. After each rename the name is checked to
//   hold the file written: something swapped in under the written name since
//   the check is never left under the name.
// - When one rename fails, the renames made before are taken back in the
//   reverse order (an exchange by exchanging again): the earlier outputs are
//   under their names again and this run's outputs under the names they were
//   written under. Only when all have their names are the earlier files
//   removed (each only while the name it lies under still holds it).
//
// What is left open: a program killed between the first and the last rename
// leaves the names a mix, one killed after them but before the earlier files
// are removed leaves an earlier file under the name its successor was written
// under, and a rename taken back can fail in turn (a full disk on a file
// system without exchange, another program that took a name that was free
// for a moment): Place then says which names lost their earlier file.

#include <QString>
#include <QStringList>

#include <memory>
#include <sys/stat.h>
#include <vector>

namespace korvex {

class TFile;
class TOutputFolder;

class TOutputSet {
public:
    TOutputSet() = default;
    // Closes the descriptors kept; nothing on the disk changes.
    ~TOutputSet();
    TOutputSet(const TOutputSet&) = delete;
    TOutputSet& operator=(const TOutputSet&) = delete;

    // Adds the output that AFile, open and made by TFile::OpenCreate, is being
    // written as; at Place it takes the name AName, which must lie in the
    // same folder. An output added before for AName is replaced (an output
    // begun anew). 0, or the errno value: EBADF when AFile is not open or was
    // not made by OpenCreate, EXDEV when AName lies in another folder, EISDIR
    // when AName names no file.
    int Add(const TFile& AFile, const QString& AName);
    // Forgets every output; nothing on the disk changes.
    void Clear();
    bool IsEmpty() const { return FOutputs.empty(); }

    struct TPlacement {
        // 0 when every output has its name; else the errno value (or
        // kErrorFileReplaced) of the output that could not take its name.
        int Error = 0;
        // That output: where it was written, and the name it was to take.
        QString Written;
        QString Name;
        // Names that could not be given back their earlier files.
        QStringList NotRestored;
    };
    // Gives every output its name, all or none (see above). After a Place
    // that failed, the outputs stay in the set and may be placed again.
    TPlacement Place();
    // What the user is told of a Place that failed: "Cannot rename file W
    // to N: " and the reason, then where every output of the run lies and
    // that the names are as they were: ". This run's outputs are kept as A,
    // B and C; X, Y and Z are as they were." (and which names could not be
    // given back their earlier files). Empty for a Place that succeeded.
    QString RefusalText(const TPlacement& APlacement) const;
    // Where the output of AName lies: its name once placed, else the name it
    // was written under (also when a failed Place could not take back its
    // rename: then its name). Empty when the set holds no output of AName.
    QString Where(const QString& AName) const;

private:
    struct TOutput {
        std::shared_ptr<const TOutputFolder> Folder;
        int Handle = -1;    // the file written, kept (O_PATH; -1 without /proc)
        struct stat Own {}; // its device and inode
        QString Name;       // the name to take
        QByteArray NameAt;  // that name in the folder
        // What lay under the name at the check.
        bool HadEarlier = false;
        struct stat Earlier {};
        // How the output took its name (None: not yet), for the way back.
        enum { None, Renamed, Exchanged, MovedAside } Done = None;
        QByteArray Aside; // the earlier file's name while moved aside
        bool Placed = false;
    };
    int Check(TOutput& AOutput) const;
    int Take(TOutput& AOutput);
    // Takes back what Take did; False when that failed.
    bool TakeBack(TOutput& AOutput);
    void RemoveEarlier(TOutput& AOutput);

    std::vector<TOutput> FOutputs;
};

} // namespace korvex
