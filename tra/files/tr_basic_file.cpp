#include "tra/files/tr_basic_file.h"

#include "lib/model/acquisition/base_clock.h"
#include "platform/rtl/binary.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/rounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace korvex {

namespace {

// Samples per block of the sample dump.
constexpr int32_t kDumpBlock = 256;
// Bytes per block read ahead; sets larger than an eighth of it are read as
// they are asked for.
constexpr int64_t kReadAheadBlock = 256 * 1024;
// Bytes of a TR index field.
constexpr int64_t kIndexField = 4;

// The unit in which the system copies a write into the file's cache.
int64_t CachePageSize() {
    static const int64_t size = std::max<int64_t>(::sysconf(_SC_PAGESIZE), 1);
    return size;
}

} // namespace

QString TRFileFormatName(TTRFileFormats Format) {
    switch (Format) {
    case trfTov3:
        return QStringLiteral("Tov3");
    case trfKrym4:
        return QStringLiteral("Krym4/Krym5");
    case trfUnknown:
        break;
    }
    return QStringLiteral("unknown");
}

QString TRTimeString(int64_t TimeOfSet, int64_t TimeBase) {
    const QString invalid = QStringLiteral(" XX XX:XX:XX XXX.XXXX");
    if (TimeBase <= 0)
        return invalid;
    // The exponent of the time base's period in its mantissa-and-exponent
    // form: the decimals it resolves.
    TBaseClock clock{0, 0};
    EncodeReciprocalMantissaExponent(clock, (long double)TimeBase);
    if (!IsValidBaseClock(clock))
        return invalid;
    const int digits = std::abs(int(clock.Exponent));
    const long double t = (long double)TimeOfSet / (long double)TimeBase;
    const long double ms = std::trunc(t * 1000.0L);
    const long double d = ms / 86400000.0L;
    if (!std::isfinite(d) || std::fabs(d) > 2.0e9L)
        return invalid;
    try {
        // Only the time of day is formatted as a date-time: a day count beyond
        // the last date of the calendar (the year 9999) still has its time.
        const long double timeOfDay = std::fabs(d - std::trunc(d));
        return rtl::Format(
            QStringLiteral("%3d %s %*.*f"),
            {int(std::trunc(d)),
             rtl::FormatDateTime(QStringLiteral("hh:mm:ss"), rtl::TDateTime(double(timeOfDay))),
             digits, std::max(0, digits - 3), rtl::Frac(t) * 1000.0L});
    } catch (const rtl::EConvertError&) {
        return invalid;
    }
}

std::vector<TTRFieldRun> TRIndexFieldRuns(int64_t AFirstField, int64_t AStep, int32_t ACount,
                                          int64_t APageSize) {
    std::vector<TTRFieldRun> runs;
    bool open = false; // whether the last run takes further fields
    for (int32_t i = 0; i < ACount; ++i) {
        const int64_t at = AFirstField + int64_t(i) * AStep;
        const bool straddles =
            APageSize > 0 && at / APageSize != (at + kIndexField - 1) / APageSize;
        if (open && !straddles)
            ++runs.back().Count;
        else
            runs.push_back({i, 1});
        open = !straddles;
    }
    return runs;
}

TTRBasicFile::TTRBasicFile(const QString& AFileName)
    : FFileName(AFileName), FFile(std::make_unique<TFile>(AFileName)),
      FSetList(std::make_unique<TTRSetList>()) {}

TTRBasicFile::~TTRBasicFile() = default;

bool TTRBasicFile::Refuse(const QString& Reason) {
    FRefusal = Reason;
    return false;
}

QString TTRBasicFile::ErrorText() const {
    return FRefusal.isEmpty() ? FFile->GetErrorMessage() : FRefusal;
}

bool TTRBasicFile::ReadAt(int64_t Position, void* Data, int64_t Size) {
    // The file header, read again when the file has grown: the sets are read
    // anew after it.
    DropReadAhead(FReadAhead);
    if (!FFile->Seek(Position, soBeginning) || !FFile->Read(Data, Size))
        return Refuse(FFile->Error() != 0
                          ? FFile->GetErrorMessage()
                          : QStringLiteral("%1 bytes at byte %2 cannot be read from %3.")
                                .arg(Size)
                                .arg(Position)
                                .arg(FFileName));
    ClearRefusal();
    return true;
}

bool TTRBasicFile::WriteAt(int64_t Position, const void* Data, int64_t Size) {
    DropReadAhead(FReadAhead);
    if (!FFile->Seek(Position, soBeginning) || !FFile->Write(Data, Size))
        return Refuse(FFile->Error() != 0
                          ? FFile->GetErrorMessage()
                          : QStringLiteral("%1 bytes at byte %2 cannot be written to %3.")
                                .arg(Size)
                                .arg(Position)
                                .arg(FFileName));
    ClearRefusal();
    return true;
}

bool TTRBasicFile::SeekToSet(int32_t ASetNo, int64_t Position) {
    if (ASetNo < 1 || ASetNo > SetsOnFile())
        return Refuse(QStringLiteral("Set %1 is not on file %2 (sets 1 to %3).")
                          .arg(ASetNo)
                          .arg(FFileName)
                          .arg(SetsOnFile()));
    if (!FFile->Seek(Position, soBeginning))
        return Refuse(FFile->GetErrorMessage());
    return true;
}

void TTRBasicFile::DropReadAhead(bool AReadAhead) {
    FReadAhead = AReadAhead;
    FAheadSize = 0;
    FReadEnd = -1;
    FSizeSeen = -1;
    if (!AReadAhead)
        std::vector<uint8_t>().swap(FAhead);
}

bool TTRBasicFile::ReadSetBytes(int64_t Position, void* Data, int64_t Size) {
    if (FAheadSize > 0 && Position >= FAheadStart && Size <= FAheadSize &&
        Position - FAheadStart <= FAheadSize - Size) {
        std::memcpy(Data, FAhead.data() + (Position - FAheadStart), size_t(Size));
        FReadEnd = Position + Size;
        return true;
    }
    const int64_t setSize = FullSetSize();
    const bool onward = FReadAhead && FFile->IsOpen() && FReadEnd >= 0 && Position >= FReadEnd &&
                        Position - FReadEnd < setSize && setSize <= kReadAheadBlock / 8;
    FReadEnd = Position + Size;
    if (onward) {
        const int64_t end = GetSetPosition(SetsOnFile()) + setSize;
        // The block ends where a set ends: the samples of the last set whose
        // header it holds are in it too.
        const int64_t inSet = (Position - GetSetPosition(1)) % setSize;
        const int64_t whole = (kReadAheadBlock + inSet) / setSize * setSize - inSet;
        const int64_t want = std::min(whole, end - Position);
        if (want >= Size) {
            FAhead.resize(size_t(kReadAheadBlock));
            FAheadStart = Position;
            // Fewer bytes at the end of the file (a set cut short): what they
            // do not hold is read as asked, and refused as before.
            FAheadSize =
                std::max<int64_t>(FFile->Stream()->ReadAt(Position, FAhead.data(), want), 0);
            // The file ends before the sets its header counts: cut, or not
            // yet written. Its size is asked again before the next look.
            if (FAheadSize < want)
                FSizeSeen = -1;
            if (FAheadSize >= Size) {
                if (FReadCheck && !FReadCheck()) {
                    FAheadSize = 0;
                    return false;
                }
                std::memcpy(Data, FAhead.data(), size_t(Size));
                return true;
            }
        }
    }
    // A read that fails is checked too: the file may have been cut under it.
    const bool read = FFile->ReadAt(Position, Data, Size);
    if (!read)
        FSizeSeen = -1;
    return FReadCheck ? FReadCheck() && read : read;
}

bool TTRBasicFile::HoldsBytesUpTo(int64_t AEnd) {
    if (AEnd > FSizeSeen)
        FSizeSeen = FFile->Size();
    return AEnd <= FSizeSeen;
}

bool TTRBasicFile::ReadRecordingHeader(QByteArray& AHeader) {
    std::vector<uint8_t> bytes(size_t(std::max(FileHeaderSize(), 0)));
    if (!bytes.empty() && !FFile->ReadAt(0, bytes.data(), int64_t(bytes.size())))
        return false;
    AHeader = RecordingHeaderOf(bytes.data());
    return true;
}

bool TTRBasicFile::ReadSetHeaderBytes(int32_t ASetNo, uint8_t* Header, int Size) {
    FHeaderSetNo = 0;
    // A set number outside the file is refused with its reason.
    if ((ASetNo < 1 || ASetNo > SetsOnFile()) && !SeekToSet(ASetNo, 0))
        return false;
    // One positioned read: a walk reads a header for every set.
    if (!ReadSetBytes(GetSetPosition(ASetNo), Header, Size))
        return Refuse(QStringLiteral("The header of set %1 cannot be read from %2.")
                          .arg(ASetNo)
                          .arg(FFileName));
    FHeaderSetNo = ASetNo;
    return true;
}

bool TTRBasicFile::WriteSetHeaderBytes(int32_t ASetNo, const uint8_t* Header, int Size) {
    DropReadAhead(FReadAhead);
    if (!PositionToSet(ASetNo))
        return false;
    if (!FFile->Write(Header, Size))
        return Refuse(FFile->GetErrorMessage());
    return true;
}

bool TTRBasicFile::WriteSetHeaderField(int32_t ASetNo, int Offset, const uint8_t* Field, int Size) {
    if (!PositionToSet(ASetNo))
        return false;
    const int64_t at = FFile->FilePos() + Offset;
    // The field as it is on file: what a write that stops short puts back,
    // and a field that is no longer in the file (cut since its header was
    // read) is not written past the file's end.
    std::vector<uint8_t> old(size_t(std::max(Size, 0)));
    int32_t whole = 0;
    return ReadAt(at, old.data(), Size) &&
           WriteFieldsInPlace(ASetNo, at, Size, 1, Size, Field, old.data(), whole);
}

bool TTRBasicFile::WriteFieldsInPlace(int32_t AFirstSet, int64_t AAt, int64_t AStep, int32_t ACount,
                                      int AFieldSize, const uint8_t* ASpan, const uint8_t* AOld,
                                      int32_t& AWhole) {
    AWhole = 0;
    if (ACount < 1)
        return true;
    DropReadAhead(FReadAhead);
    const int64_t size = int64_t(ACount - 1) * AStep + AFieldSize;
    if (!FFile->Seek(AAt, soBeginning))
        return Refuse(FFile->GetErrorMessage());
    if (FFile->Write(ASpan, size)) {
        ClearRefusal();
        AWhole = ACount;
        return true;
    }
    Refuse(FFile->Error() != 0 ? FFile->GetErrorMessage()
                               : QStringLiteral("%1 bytes at byte %2 cannot be written to %3.")
                                     .arg(size)
                                     .arg(AAt)
                                     .arg(FFileName));
    // A write that stopped short left the file position behind the last byte
    // it wrote: the fields before that byte are new. A field that it stopped
    // in gets the old bytes of its part written back (bytes before the end of
    // the stopped write: no limit that stopped it keeps them from being
    // written again), so that every field is old or new.
    const int64_t written = std::clamp<int64_t>(FFile->FilePos() - AAt, 0, size);
    AWhole = written < AFieldSize
                 ? 0
                 : int32_t(std::min<int64_t>(
                       (written - AFieldSize) / std::max<int64_t>(AStep, 1) + 1, ACount));
    const int64_t torn = AWhole < ACount ? written - int64_t(AWhole) * AStep : 0;
    if (torn > 0 && torn < AFieldSize &&
        !(FFile->Seek(AAt + int64_t(AWhole) * AStep, soBeginning) &&
          FFile->Write(AOld + int64_t(AWhole) * AFieldSize, torn)))
        Refuse(FRefusal + QStringLiteral(" The TR index of set %1 is left partly written; a run "
                                         "again mends it.")
                              .arg(int64_t(AFirstSet) + AWhole));
    return false;
}

int32_t TTRBasicFile::WriteTRIndices(int32_t AFirstSet, int32_t ACount, int32_t AFirstIndex,
                                     bool& AWriteFailed) {
    AWriteFailed = false;
    FReindexedSetNo = 0;
    int32_t done = 0;
    // A block read that ends early (a file cut short) is followed by one from
    // the first set it did not hold, which then fails with its reason.
    while (done < ACount && !AWriteFailed) {
        const int32_t written = WriteTRIndexBlock(
            AFirstSet + done, ACount - done, int32_t(int64_t(AFirstIndex) + done), AWriteFailed);
        if (written == 0)
            break;
        done += written;
    }
    return done;
}

const uint8_t* TTRBasicFile::ReindexedSetHeader(int32_t ASetNo) const {
    if (ASetNo < 1 || ASetNo != FReindexedSetNo)
        return nullptr;
    return FReindexedAt < 0 ? SetHeaderBytes(ASetNo) : FIndexBlock.data() + FReindexedAt;
}

int32_t TTRBasicFile::WriteTRIndexBlock(int32_t AFirstSet, int32_t ACount, int32_t AFirstIndex,
                                        bool& AWriteFailed) {
    FHeaderSetNo = 0;
    FReindexedSetNo = 0;
    DropReadAhead(FReadAhead);
    // Sets outside the file are left to ReadSetHeader below, which refuses
    // them with its reason.
    const int32_t count =
        AFirstSet < 1
            ? 0
            : int32_t(std::clamp<int64_t>(int64_t(SetsOnFile()) - AFirstSet + 1, 0, ACount));
    const int64_t step = FullSetSize();
    const int64_t headerSize = SetHeaderSize();
    const int64_t start = GetSetPosition(AFirstSet);
    // The sets of the block whose whole header lies in the first Bytes bytes
    // from its start.
    const auto wholeHeaders = [&](int64_t Bytes) {
        return Bytes < headerSize
                   ? 0
                   : int32_t(std::min<int64_t>((Bytes - headerSize) / step + 1, count));
    };
    int32_t readable = 0;
    if (count > 0 && FFile->IsOpen()) {
        // From the first set header to the end of the last one.
        const int64_t span = int64_t(count - 1) * step + headerSize;
        FIndexBlock.resize(size_t(span));
        readable = wholeHeaders(FFile->Stream()->ReadAt(start, FIndexBlock.data(), span));
        if (FReadCheck && !FReadCheck())
            readable = 0;
        // Nothing is written past the file's end as it is now: a file cut
        // since the read keeps its length.
        readable = std::min(readable, wholeHeaders(FFile->Size() - start));
    }
    if (readable == 0) {
        // The set that cannot be read whole in the block is taken by itself:
        // its failure has the reason of a read of its header alone (and a
        // read that succeeds now is written as ever).
        if (!ReadSetHeader(AFirstSet))
            return 0;
        SetTRIndex(AFirstIndex);
        const bool written = WriteSetTRIndex(AFirstSet);
        AWriteFailed = !written;
        if (!written)
            return 0;
        FReindexedSetNo = AFirstSet;
        FReindexedAt = -1;
        return 1;
    }
    const int offset = TRIndexOffset();
    // The old fields: what a write that stops short puts back.
    FOldFields.resize(size_t(readable) * kIndexField);
    for (int32_t i = 0; i < readable; ++i) {
        uint8_t* field = FIndexBlock.data() + int64_t(i) * step + offset;
        std::memcpy(FOldFields.data() + int64_t(i) * kIndexField, field, size_t(kIndexField));
        rtl::PutI32(field, int32_t(int64_t(AFirstIndex) + i));
    }
    for (const TTRFieldRun& run :
         TRIndexFieldRuns(start + offset, step, readable, CachePageSize())) {
        const int64_t begin = int64_t(run.First) * step + offset;
        int32_t whole = 0;
        if (!WriteFieldsInPlace(AFirstSet + run.First, start + begin, step, run.Count,
                                int(kIndexField), FIndexBlock.data() + begin,
                                FOldFields.data() + int64_t(run.First) * kIndexField, whole)) {
            AWriteFailed = true;
            return run.First + whole;
        }
    }
    FReindexedSetNo = AFirstSet + readable - 1;
    FReindexedAt = int64_t(readable - 1) * step;
    return readable;
}

bool TTRBasicFile::PositionToSample(int32_t ASetNo, int32_t OffsetSamples) {
    if (ASetNo < 1 || ASetNo > SetsOnFile())
        return SeekToSet(ASetNo, 0);
    const int32_t perSample = BytesPerSample();
    if (OffsetSamples < 0 || perSample <= 0 || OffsetSamples > BytesPerSet() / perSample)
        return Refuse(QStringLiteral("Sample %1 is not in set %2 of %3.")
                          .arg(OffsetSamples)
                          .arg(ASetNo)
                          .arg(FFileName));
    return true;
}

int32_t TTRBasicFile::SampleClock() const {
    const int32_t rate = SampleRate();
    if (rate == 0)
        return 0;
    return rtl::RoundInt((long double)TimeBase() / (long double)rate);
}

int64_t TTRBasicFile::TimeOfSetPRI() const {
    return TimeOfSet();
}

QString TTRBasicFile::LinUnit() const {
    return QStringLiteral("mV");
}

TTRFileFormats TTRBasicFile::FileFormat() const {
    return trfUnknown;
}

bool TTRBasicFile::CreateNewFile() {
    DropReadAhead(false);
    FFile->Close();
    if (!FFile->OpenCreate())
        return Refuse(FFile->GetErrorMessage());
    return WriteFileHeader();
}

bool TTRBasicFile::OpenFileRead() {
    FHeaderSetNo = 0;
    ClearRefusal();
    DropReadAhead(true);
    return FFile->OpenRead(ReadShare) && ReadFileHeader();
}

bool TTRBasicFile::OpenFileWrite() {
    FHeaderSetNo = 0;
    ClearRefusal();
    DropReadAhead(false);
    return FFile->OpenWrite(fsRead) && ReadFileHeader();
}

bool TTRBasicFile::OpenFileWriteExclusive() {
    FHeaderSetNo = 0;
    ClearRefusal();
    DropReadAhead(false);
    return FFile->OpenWrite(fsNone) && ReadFileHeader();
}

void TTRBasicFile::CloseFile() {
    FHeaderSetNo = 0;
    FReindexedSetNo = 0;
    DropReadAhead(false);
    std::vector<uint8_t>().swap(FIndexBlock);
    std::vector<uint8_t>().swap(FOldFields);
    FFile->Close();
}

bool TTRBasicFile::SampleRangeValid(int32_t OffsetSamples, int32_t SamplesToRead) {
    const int32_t perSample = BytesPerSample();
    if (OffsetSamples < 0 || SamplesToRead < 0 || perSample <= 0 ||
        int64_t(OffsetSamples) + SamplesToRead > BytesPerSet() / perSample)
        return Refuse(QStringLiteral("Samples %1 to %2 are not in a set of %3.")
                          .arg(OffsetSamples)
                          .arg(int64_t(OffsetSamples) + SamplesToRead - 1)
                          .arg(FFileName));
    return true;
}

bool TTRBasicFile::ReadSamplesHere(int32_t ASetNo, int32_t OffsetSamples, int32_t SamplesToRead,
                                   void* Data) {
    // The checks of the set and the offset; the read is positioned.
    if (!TTRBasicFile::PositionToSample(ASetNo, OffsetSamples))
        return false;
    if (!ReadSetBytes(GetSamplePosition(ASetNo, OffsetSamples), Data,
                      int64_t(SamplesToRead) * BytesPerSample()))
        return Refuse(QStringLiteral("The samples of set %1 cannot be read from %2.")
                          .arg(ASetNo)
                          .arg(FFileName));
    return true;
}

bool TTRBasicFile::SeekAndRead(int32_t ASetNo, int32_t OffsetSamples, int32_t SamplesToRead,
                               void* Data) {
    // The samples are scaled by the header of their own set: without it they
    // would be read with the values of the set read before.
    return SampleRangeValid(OffsetSamples, SamplesToRead) && ReadSetHeader(ASetNo) &&
           ReadSamplesHere(ASetNo, OffsetSamples, SamplesToRead, Data);
}

bool TTRBasicFile::ReadSetSamples(int32_t ASetNo, int32_t OffsetSamples, int32_t SamplesToRead,
                                  void* Data) {
    if (FHeaderSetNo != ASetNo || ASetNo < 1)
        return SeekAndRead(ASetNo, OffsetSamples, SamplesToRead, Data);
    return SampleRangeValid(OffsetSamples, SamplesToRead) &&
           ReadSamplesHere(ASetNo, OffsetSamples, SamplesToRead, Data);
}

bool TTRBasicFile::SeekAndWrite(int32_t ASetNo, int32_t OffsetSamples, int32_t SamplesToWrite,
                                const void* Data) {
    const int32_t perSample = BytesPerSample();
    // A negative offset would write into the set header or the set before.
    if (OffsetSamples < 0 || SamplesToWrite < 0 || perSample <= 0 ||
        int64_t(OffsetSamples) + SamplesToWrite > BytesPerSet() / perSample)
        return Refuse(QStringLiteral("Samples %1 to %2 are not in a set of %3.")
                          .arg(OffsetSamples)
                          .arg(int64_t(OffsetSamples) + SamplesToWrite - 1)
                          .arg(FFileName));
    if (!PositionToSample(ASetNo, OffsetSamples))
        return false;
    DropReadAhead(FReadAhead);
    if (!FFile->Write(Data, int64_t(SamplesToWrite) * perSample))
        return Refuse(FFile->GetErrorMessage());
    return true;
}

bool TTRBasicFile::ReadFullSet(int32_t ASetNo, void* Data) {
    if (!PositionToSet(ASetNo))
        return false;
    if (!FFile->Read(Data, FullSetSize()))
        return Refuse(QStringLiteral("Set %1 cannot be read from %2.").arg(ASetNo).arg(FFileName));
    return true;
}

QString TTRBasicFile::GetTimeString() const {
    return TRTimeString(TimeOfSet(), TimeBase());
}

bool TTRBasicFile::GetASCIIFileInfo(QStringList& AStringList) {
    AStringList.clear();
    if (!ReadFileHeader())
        return false;
    AStringList << QStringLiteral("[FILEINFO]") << QStringLiteral("File: ") + FFileName
                << QStringLiteral("SampleRate[Hz]: ") + QString::number(SampleRate())
                << QStringLiteral("SetsOnFile: ") + QString::number(SetsOnFile())
                << QStringLiteral("Samples: ") + QString::number(SamplesPerSet());
    return true;
}

bool TTRBasicFile::GetASCIISetInfo(int32_t ASetNo, QStringList& AStringList) {
    AStringList.clear();
    if (!ReadSetHeader(ASetNo))
        return false;
    AStringList << QStringLiteral("[SETINFO]") << rtl::Format(QStringLiteral("Set: %d"), {ASetNo})
                << rtl::Format(QStringLiteral("Index: %d"), {TRIndex()})
                << rtl::Format(QStringLiteral("Time: %s"), {GetTimeString()})
                << rtl::Format(QStringLiteral("Channel: %d"), {Channel()})
                << rtl::Format(QStringLiteral("PreTriggerSamples: %d"), {PreTriggerSamples()});
    return true;
}

bool TTRBasicFile::GetASCIISetData(int32_t ASetNo, QStringList& AStringList) {
    AStringList.clear();
    // The samples are shown in LinUnit: the set needs its scale.
    if (!ReadSetHeader(ASetNo) || !CheckSetScale())
        return false;
    AStringList << QStringLiteral("[DATA]");
    const QString picture = QStringLiteral("+000000e+00;-000000e+00;+000000e+00");
    const int32_t samples = SamplesPerSet();
    std::vector<int16_t> block(kDumpBlock);
    bool ok = true;
    for (int32_t first = 0; first < samples && ok; first += kDumpBlock) {
        const int32_t count = std::min(kDumpBlock, samples - first);
        std::vector<uint8_t> bytes(size_t(count) * 2);
        ok = SeekAndRead(ASetNo, first, count, bytes.data());
        if (!ok)
            break;
        const float offset = VScaleOffset(), factor = VScaleFactor();
        for (int32_t i = 0; i < count; ++i) {
            const auto s = int16_t(uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
            const float value = (float(s) + offset) * factor;
            AStringList << rtl::FormatFloat(picture, value);
        }
    }
    AStringList << QStringLiteral("[ENDDATA]");
    return ok;
}

bool TTRBasicFile::FindTRIndexSet(int32_t ATRIndex, int32_t& ASetNo) {
    const int32_t sets = SetsOnFile();
    // The middle set, but at least set 1: a file of one set has no set 0.
    int32_t n = std::max(sets / 2, 1);
    float step = float(n);
    for (;;) {
        if (!ReadSetHeader(n))
            return false;
        step = step / 2.0f;
        const int32_t index = TRIndex();
        if (index == ATRIndex) {
            ASetNo = n;
            return true;
        }
        const int32_t move = rtl::RoundInt(double(step) + 1.0);
        if (index < ATRIndex)
            n = int32_t(std::min<int64_t>(int64_t(n) + move, sets));
        else
            n = int32_t(std::max<int64_t>(int64_t(n) - move, 1));
        if (!(step >= 0.2f))
            break;
    }
    ASetNo = 0;
    return false;
}

void TTRBasicFile::SetFileName(const QString& NewFileName) {
    FFileName = NewFileName;
    DropReadAhead(false);
    FFile = std::make_unique<TFile>(NewFileName);
}

double TTRBasicFile::GetCurrentDataSizeMB() const {
    return double(FullSetSize()) * double(SetsOnFile()) / 1048576.0;
}

} // namespace korvex
