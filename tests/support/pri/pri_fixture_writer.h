#pragma once

// Writer of PRI test files, made straight from the byte layout of the file with
// explicit little-endian field writes. It shares no code with the readers in
// lib/pri, so that a reader test compares two independent views of the format.
//
// File layout written here: a 74-byte header at 0 inside a parameter area of
// 40 × 512 bytes, then pages of 8192 bytes (256 sets of 32 bytes) from byte 20480.
// Slot 0 of every page is its directory set, filled with the state at the start
// of the page. Pages are built in memory and written with one write each.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace korvex::test {

// Kind of a set as the writer put it into the file.
enum class TPriFixtureKind : uint8_t {
    Directory,
    Label,
    Dummy,
    DateTime,
    Attention,
    Parametric,
    Status,
    Hit,
    Unknown
};

// "directory", "label", ... as the dump tool prints them.
QString PriFixtureKindName(TPriFixtureKind kind);

// One set as written: its 1-based set number, kind and 48-bit time in ticks.
struct TPriManifestEntry {
    int64_t SetNo = 0;
    TPriFixtureKind Kind = TPriFixtureKind::Unknown;
    int64_t Time = 0;
    uint8_t Channel = 0;
    uint16_t LabelNo = 0;
    QString LabelText;
};

// One label as a label list must show it. TimeMarker is the time of the date-time
// set when one follows the label set directly in the same page, else the label's.
struct TPriManifestLabel {
    int Number = 0;
    int64_t SetNo = 0;
    int64_t TimeMarker = 0;
    QString Text;
    bool HasDateTime = false;
};

// Raw fields of a date-time set; not checked, so invalid dates can be written.
struct TPriDate {
    uint16_t Year = 2024;
    uint8_t Month = 1;
    uint8_t Day = 1;
    uint8_t Hour = 0;
    uint8_t Min = 0;
    uint8_t Sec = 0;
};

// Measured values of a hit set (raw units as stored).
struct TPriHitFields {
    uint16_t EventStatus = 0;
    uint8_t Threshold = 0;
    uint8_t Amplitude = 0;
    uint16_t RiseTime = 0;
    uint16_t Duration = 0;
    uint16_t XdBRiseTime = 0;
    uint16_t XdBDuration = 0;
    uint16_t Energy = 0;
    uint16_t RMS = 0;
    uint16_t Counts = 0;
    uint16_t CascadedCounts = 0;
    uint16_t CascadedEnergy = 0;
    uint16_t CascadedHits = 0;
};

// Fields of a status set (raw units as stored).
struct TPriStatusFields {
    uint16_t EventStatus = 0;
    uint8_t Threshold = 0;
    uint16_t RMS = 0;
    uint16_t ENYS = 0;
};

// Fields of a parametric set: the status flags, the counters and the raw readings
// of the eight parametric inputs.
struct TPriParametricFields {
    uint16_t Status = 0;
    uint16_t PCTD = 0;
    uint16_t PCTA = 0;
    uint16_t MarkBCD = 0;
    std::array<int16_t, 8> PAx{};
};

struct TPriFixtureOptions {
    uint8_t Hardware = 0; // 1: newer generation (10 MHz clock), else older (5 MHz)
    uint32_t FileTag = 0;
    uint16_t Format = 3;           // anything else makes the header invalid
    uint16_t ParameterOffset = 40; // anything else makes the header invalid
    int64_t StartTime = 0;         // time in the directory of page 0
    uint16_t ParUpdNo = 0;
    uint16_t StartPCTD = 0;
    uint16_t StartPCTA = 0;
    // Older writer: the 32-bit counters (header LastPage, DataPages, LastLabelPage
    // and the directories' LastLabelPage) stay 0, only the 16-bit copies are set.
    bool Counters16Only = false;
    // The header counts this many sets fewer than the pages hold (a header that
    // lags behind its pages, as after a recording that was cut off).
    int64_t LaggingSets = 0;
    // The file ends this many bytes before the end of its last page.
    int64_t TruncateBytes = 0;
    // Content of reserved, never written pages (0: left as a hole of zeros).
    uint8_t ReservedFill = 0;
    // Keep the manifest (off for very large files where nobody reads it).
    bool KeepManifest = true;
};

class TPriFixtureWriter {
public:
    explicit TPriFixtureWriter(const QString& path, const TPriFixtureOptions& options = {});
    ~TPriFixtureWriter();
    TPriFixtureWriter(const TPriFixtureWriter&) = delete;
    TPriFixtureWriter& operator=(const TPriFixtureWriter&) = delete;

    // Data sets, appended in order. Times are 48-bit tick counts and never go
    // backwards; hit and status sets store only their low 32 bits, so their time
    // must lie less than 2^32 − 2^16 ticks after the page's last full-time set
    // (HitTimeFits). A violated rule throws std::invalid_argument.
    void Hit(uint8_t channel, int64_t time, uint32_t trIndex = 0, const TPriHitFields& fields = {});
    void Status(uint8_t channel, int64_t time, uint32_t trIndex = 0);
    void Status(uint8_t channel, int64_t time, const TPriStatusFields& fields,
                uint32_t trIndex = 0);
    void Parametric(uint8_t channel, int64_t time, uint16_t pctd, uint16_t pcta,
                    uint16_t markBCD = 0);
    void Parametric(uint8_t channel, int64_t time, const TPriParametricFields& fields);
    // A label set numbered LastLabel + 1; the text takes at most 27 UTF-8 bytes.
    void Label(const QString& text);
    // A label set followed by a date-time set carrying the current time.
    void Label(const QString& text, const TPriDate& date);
    void DateTime(const TPriDate& date, int64_t time);
    void Attention(uint8_t channel);
    void Dummy();
    void Unknown(uint8_t channel, uint8_t kennung);

    // Ends the current page and leaves `pages` pages unwritten (a hole in the file)
    // before the next one, which starts with its directory (Gap(0): just the
    // next page).
    void Gap(uint32_t pages);
    // Pages reserved behind the last used one (DataPages = LastPage + 1 + pages).
    void ReservedPages(uint32_t pages) { FReservedPages = pages; }
    // Replaces the back-link (LastLabel, LastLabelPage) of one page's directory.
    void OverrideBackLink(uint32_t page, uint16_t lastLabel, uint32_t lastLabelPage);
    // Replaces the header's LastLabel and LastLabelPage.
    void OverrideHeaderLabel(uint16_t lastLabel, uint32_t lastLabelPage);
    // Replaces the header's LastSetWordIndex.
    void OverrideLastSetWordIndex(uint16_t value);

    // Writes the last page, the reserved pages and the header; false on an I/O failure.
    bool Finish();

    bool HitTimeFits(int64_t time) const;
    int64_t SetsWritten() const { return int64_t(FPage) * 256 + FUsed; }
    int64_t LastTime() const { return FLastTime; }
    uint32_t CurrentPage() const { return FPage; }
    uint16_t LastLabel() const { return FLastLabel; }
    const std::vector<TPriManifestEntry>& Manifest() const { return FManifest; }
    const std::vector<TPriManifestLabel>& Labels() const { return FLabels; }
    QString ErrorText() const { return FError; }

private:
    uint8_t* NextSlot();
    void StartPage();
    bool FlushPage();
    void Record(TPriFixtureKind kind, int64_t time, uint8_t channel = 0, uint16_t labelNo = 0,
                const QString& text = {});
    void CheckFullTime(int64_t time) const;
    void PutTime(uint8_t* set, int64_t time) const;
    void EncodeHeader(uint8_t* h) const;

    QFile FFile;
    TPriFixtureOptions FOptions;
    std::vector<uint8_t> FPageBuffer;
    uint32_t FPage = 0;
    int FUsed = 0; // slots used in the current page, directory included
    bool FPageDirty = false;
    bool FFailed = false;
    bool FFinished = false;
    QString FError;

    // Running state, as the directory of the next page must carry it.
    int64_t FLastTime = 0;
    int64_t FPageFullTime = 0; // time of the last full-time set of the current page
    uint16_t FLastLabel = 0;
    uint32_t FLastLabelPage = 0;
    uint16_t FPCTD = 0;
    uint16_t FPCTA = 0;
    int32_t FTRIndex = 0;
    uint32_t FReservedPages = 0;

    std::map<uint32_t, std::pair<uint16_t, uint32_t>> FBackLinks;
    bool FHeaderLabelOverride = false;
    uint16_t FHeaderLabel = 0;
    uint32_t FHeaderLabelPage = 0;
    bool FLswiOverride = false;
    uint16_t FLswi = 0;

    std::vector<TPriManifestEntry> FManifest;
    std::vector<TPriManifestLabel> FLabels;
};

// The manifest as text: one line per set, "N<TAB>KIND<TAB>TIME", hits adding
// "<TAB>channel" and labels "<TAB>number<TAB>text"; then one line per label-list
// entry, "label<TAB>number<TAB>setno<TAB>timemarker<TAB>text", starting with the
// start-of-file entry. The same lines as the dump tool prints.
QStringList PriManifestSetLines(const std::vector<TPriManifestEntry>& manifest);
QStringList PriManifestLabelLines(const std::vector<TPriManifestLabel>& labels);

// Generated files: a mix of all set kinds (mostly hits) with increasing times
// (including 32-bit wraps) until the file holds exactly `sets` sets, directories
// included. The mix is fixed by `seed`.
struct TPriGenerateOptions {
    int64_t Sets = 1;
    uint8_t Hardware = 0;
    uint32_t Seed = 1;
    bool WithLabels = true;
    bool KeepManifest = true;
};
bool GeneratePriFile(const QString& path, const TPriGenerateOptions& options,
                     std::vector<TPriManifestEntry>* manifest = nullptr,
                     std::vector<TPriManifestLabel>* labels = nullptr);

// Small file helpers for corrupting and inspecting fixtures.
bool PatchFile(const QString& path, int64_t offset, const std::vector<uint8_t>& bytes);
bool PatchU16(const QString& path, int64_t offset, uint16_t value);
bool PatchU32(const QString& path, int64_t offset, uint32_t value);
std::vector<uint8_t> ReadFileBytes(const QString& path, int64_t offset, int64_t count);

// Expands a hex fixture ("size N" line, then "OFFSET: hh hh ..." lines with hex
// offsets, "#" starting a comment; unlisted bytes are zero) into a binary file.
bool WriteHexFixture(const QString& hexPath, const QString& outPath, QString* error = nullptr);

} // namespace korvex::test
