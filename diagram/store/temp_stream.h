#pragma once

// A store of fixed-size records in a temporary file, for the points of large
// scatter diagrams: records are appended through a write cache, read back
// through a read cache and found by a key by bisection.
//
// The file is unlinked as soon as it is created; the store keeps two open
// descriptions of it, one writing and one reading, so the file disappears with
// the store and also when the program ends abnormally.
//
// Threads: one thread may append (Write) while another reads (Read,
// SetReadIndex, FastFindIndex, DebugDump) and flushes (FlushBuffers). The
// write cache is guarded by the write lock; Count and the published count are
// atomic. The reader side (ReadIndex, the read cache) belongs to one thread at
// a time. Clear and Assign are for times when no other thread uses the store.

#include "diagram/store/write_cache_stream.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace korvex {

class TReadCacheStream;

class TTempStream {
public:
    // Records of ASetSize bytes (at least 1). The read side is cached with
    // AReadCacheSize bytes, 131 072 for 0, not at all when negative. When the
    // temporary file cannot be created the store exists but every Write that
    // must write out and every Read fails.
    TTempStream(int ASetSize, int AReadCacheSize);
    ~TTempStream();
    TTempStream(const TTempStream&) = delete;
    TTempStream& operator=(const TTempStream&) = delete;

    // Empties the file; Count and ReadIndex become 0.
    void Clear();
    // Reading starts again at record 0.
    void ResetRead();
    // Moves reading to record Value; True when the read stream got there.
    bool SetReadIndex(int32_t Value);

    // Appends NumSets records; True when all were taken.
    bool Write(const void* Data, int32_t NumSets);
    // Reads NumSets records at ReadIndex, first flushing the writer when they
    // are not yet published. On failure ReadIndex and the read position stay.
    bool Read(void* Data, int32_t NumSets);
    // Writes the write cache out; True when it all went into the file.
    bool FlushBuffers();
    int32_t SetsToRead() const { return Count() - ReadIndex(); }

    // Replaces the records by a copy of Source's. False, with the store
    // empty, when the record sizes differ or the copy fails.
    bool Assign(TTempStream& Source);

    // Finds the record whose 32-bit key at word offset DWOffset equals
    // |ACmpIndex| in records ascending by key (a negative key stands for its
    // magnitude) and copies it into ARecord (SetSize() bytes). Unless
    // EqualOnly, the record with the largest key below, or the first record,
    // is found instead. An empty store, a key outside the record or a failed
    // read give False. Reading continues after the found record unless
    // RestorePos is set or nothing was found.
    bool FastFindIndex(int32_t ACmpIndex, int DWOffset, bool EqualOnly, bool RestorePos,
                       bool AllowNeg, void* ARecord);

    // A text file with one line per record, each 32-bit word right-aligned in
    // ten characters and followed by a blank. False when the file cannot be
    // written. The read position is kept.
    bool DebugDump(const QString& TargetFileName);

    int32_t Count() const { return FCount.load(); }
    int32_t ReadIndex() const { return FReadIndex.load(); }
    int32_t SetSize() const { return FSetSize; }
    // The name the file was created under (it is unlinked at once).
    const QString& FileName() const { return FStreamFile; }

private:
    bool ReadRecordAt(int32_t Index, uint8_t* Record);
    int32_t WordAt(const uint8_t* Record, int Word) const;

    QString FStreamFile;
    std::unique_ptr<TWriteCacheStream> FStreamWrite; // owns the writing description
    std::mutex FWriteCS;                    // the write lock: FStreamWrite and the file's growth
    std::unique_ptr<TStream> FStreamRead;   // the reading description, maybe cached
    TReadCacheStream* FReadCache = nullptr; // FStreamRead when it is cached
    std::atomic<int32_t> FCount{0};         // records written, also those in the cache
    std::atomic<int32_t> FWriteCount{0};    // records completely in the file
    const int32_t FSetSize;
    std::atomic<int32_t> FReadIndex{0};
};

} // namespace korvex
