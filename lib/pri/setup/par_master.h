#pragma once

// The acquisition setup of a recording, kept next to the PRI file F as F.kac: the
// comment of the recording, the start and stop set of an evaluation and the list
// of parameter sets (one per parameter update during the recording).
//
// File layout (little-endian), blocks one behind the other:
//   file header, 256 bytes: 0 "Korvex Acquisition Setup" CR LF 0x1A, zero-padded
//     to 32 bytes; 32 u16 256; 34 u16 256; 36 i32 size of the whole file; 40 u32
//     file tag of the parameter-set list;
//   setup header, 256 bytes: 0 "IDParMaster" zero-padded to 16 bytes; 16 u16 256;
//     18 u16 256; 20 i32 total size of the setup (this header up to the end of the
//     parameter-set list); 24 u8 WrittenBy; 25 u8 FileFormat; 26 u8 SystemType;
//   the comment block; the "TParBase" block (128 bytes, no data of its own); the
//   "CritMarkerList" block (256 bytes); the "ParAdminList" block with its sets.

#include "lib/pri/setup/marker_list.h"
#include "lib/settings/ae_system_type.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace korvex {

class TFile;
class THugeComment;
class TParAdmin;
class TParAdminList;

enum TWrittenBy : uint8_t { wbAcq, wbKACEditor, wbPACToPRI, wbPRIExport, wbPastra };
enum TKACFileFormat : uint8_t { ffkacDefault, ffkacTov3, ffkacKrym4, ffkacKrym5 };

// "Lumar32", "KAC-Editor", ... in the order of TWrittenBy; empty for a writer
// this program does not know (a loaded setup keeps such a byte as stored).
QString WrittenByName(int AWrittenBy);

class TParMaster {
public:
    static constexpr int FileHeaderSize = 256;
    static constexpr int SetupHeaderSize = 256;
    static constexpr int ParBaseSize = 128;

    explicit TParMaster(TAESystemType ASystemType);
    ~TParMaster();
    TParMaster(const TParMaster&) = delete;
    TParMaster& operator=(const TParMaster&) = delete;

    // Empties the comment, the markers, the parameter-set list and the detection
    // parameter set; WrittenBy wbAcq.
    void Clear();
    // Clear, then copies of Source's comment, parameter sets and detection set,
    // its file format and system type.
    void Assign(const TParMaster& Source);
    // The file format follows the system type; every parameter set gets it.
    void SetSystemType(TAESystemType ASystemType);

    int TotalSize() const;
    // The setup from the setup header on (the file header lies in front of it).
    // Loading stops at the first block that fails; the blocks read before stay.
    bool Load(TFile& AFile);
    // False also when the bytes written differ from TotalSize; shows nothing, as
    // it may run on any thread.
    bool Save(TFile& AFile, TWrittenBy AWrittenBy);
    bool LoadFromFile(const QString& AFileName);
    // False when a write failed or the file has another size than announced; on
    // the main thread such a size, with every write done, shows an error box.
    bool SaveToFile(const QString& AFileName, TWrittenBy AWrittenBy);

    // The detection parameter set as a hardware-settings file.
    bool LoadHardwareDetectResults(const QString& AFileName);
    bool SaveHardwareDetectResults(const QString& AFileName) const;

    // A new parameter set (a copy of the last one, if any) with first sets 0.
    TParAdmin* AddParAdmin();
    // The detection set := a copy of the last parameter set with first sets 0;
    // False for an empty list.
    bool AssignAcqAdmin();
    // One parameter set equal to the detection set, a new file tag, no markers.
    void CreateFirstAdmin();
    // 1-based; the other sets keep their objects. A set that FindAdminForDataSet
    // has handed out is kept: the data source, its decoders and the live hit sets
    // hold the set in force and its channels. False then, and for an index outside
    // 1..Count, and nothing happens.
    bool DeleteAdmin(int AIndex);
    // 1-based; nullptr outside 1..Count.
    TParAdmin* Items(int AIndex) const;
    TParAdmin* GetFirstAdmin() const;
    TParAdmin* GetLastAdmin() const;
    int GetCount() const;

    // Some parameter set records transients with AE and has a first TR set.
    bool TRUsed() const;
    // The parameter set in force at a data set. Online, the parameter updates that
    // the acquisition program has added to the setup file since it was loaded are
    // taken over first (MergeOnlineUpdates).
    TParAdmin* FindAdminForDataSet(int32_t ADataSetNo, bool IsOnline);
    // FindAdminForDataSet has handed the set out since the list was last emptied.
    bool HandedOut(const TParAdmin* AAdmin) const;

    TParAdmin& AcqAdmin() const { return *FAcqAdmin; }
    TParAdmin* FirstAdmin() const { return GetFirstAdmin(); }
    TParAdmin* LastAdmin() const { return GetLastAdmin(); }
    int Count() const { return GetCount(); }
    THugeComment& Comment() const { return *FComment; }
    TMarkerList& MarkerList() const { return *FMarkerList; }
    TParAdminList& ParAdminList() const { return *FParAdminList; }
    int32_t FileTag() const;
    const QString& FileName() const { return FFileName; }
    TWrittenBy WrittenBy() const { return FWrittenBy; }
    TKACFileFormat FileFormat() const { return FFileFormat; }
    TAESystemType SystemType() const { return FSystemType; }
    // The system-type byte that Save writes: the one loaded when this program
    // does not know it (AESystemTypeName shows it as unknown), else SystemType.
    uint8_t StoredSystemType() const {
        return FUnknownSystemType != 0 ? FUnknownSystemType : uint8_t(FSystemType);
    }

private:
    // Takes over the parameter sets of AFile (the setup file as the acquisition
    // program has it now) that have not started in the own list. Every set keeps
    // its object: the data sources, decoders and live hit sets hold the set in
    // force and its channels.
    void MergeOnlineUpdates(const TParMaster& AFile);
    // Notes the set as handed out and returns it.
    TParAdmin* HandOut(TParAdmin* AAdmin);

    QString FFileName;
    std::unique_ptr<THugeComment> FComment;
    std::unique_ptr<TMarkerList> FMarkerList;
    std::unique_ptr<TParAdminList> FParAdminList;
    std::unique_ptr<TParAdmin> FAcqAdmin;
    TWrittenBy FWrittenBy = wbAcq;
    TKACFileFormat FFileFormat = ffkacDefault;
    TAESystemType FSystemType = stUnknown;
    uint8_t FUnknownSystemType = 0; // a loaded system type beyond stKrym6, else 0
    // The sets FindAdminForDataSet handed out (of FParAdminList, not owned).
    std::vector<const TParAdmin*> FHandedOut;
};

} // namespace korvex
