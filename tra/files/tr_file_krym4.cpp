#include "tra/files/tr_file_krym4.h"

#include "platform/rtl/binary.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace korvex {

namespace {

constexpr int32_t kDefaultTimeBase = 10000000;
constexpr float kFullScaleStep = 0.152587890625f;

} // namespace

QByteArray TTRFileKrym4::IdentificationText() {
    return QByteArrayLiteral("Korvex Transient Recorder File\r\n\x1a");
}

int64_t Krym4TimeToPRI(int64_t Time) {
    // 1.25 x Time - 0.01 lies 0.01 below q / 4 with q = 5 x Time; rounding it
    // gives floor(q / 4), plus 1 when q / 4 has the fraction 0.75.
    const __int128 q = __int128(Time) * 5;
    __int128 whole = q / 4;
    __int128 rest = q % 4;
    if (rest < 0) {
        rest += 4;
        whole -= 1;
    }
    const __int128 result = whole + (rest == 3 ? 1 : 0);
    if (result > std::numeric_limits<int64_t>::max())
        return std::numeric_limits<int64_t>::max();
    if (result < std::numeric_limits<int64_t>::min())
        return std::numeric_limits<int64_t>::min();
    return int64_t(result);
}

TTRFileKrym4::TTRFileKrym4(const QString& AFileName) : TTRBasicFile(AFileName) {}

TTRFileKrym4::~TTRFileKrym4() = default;

int64_t TTRFileKrym4::GetSetPosition(int32_t ASetNo) const {
    const int64_t start = int64_t(rtl::GetU16(FFileHeader.data() + kHeaderSize)) +
                          rtl::GetU16(FFileHeader.data() + kParameterSize);
    return start + (int64_t(ASetNo) - 1) * (int64_t(BytesPerSet()) + kSetHeaderSize);
}

int64_t TTRFileKrym4::GetSamplePosition(int32_t ASetNo, int32_t OffsetSamples) const {
    return GetSetPosition(ASetNo) + rtl::GetU16(FFileHeader.data() + kSetHeaderSizeField) +
           int64_t(FFileHeader[kBytesPerSample]) * OffsetSamples;
}

bool TTRFileKrym4::PositionToSet(int32_t ASetNo) {
    return SeekToSet(ASetNo, GetSetPosition(ASetNo));
}

bool TTRFileKrym4::PositionToSample(int32_t ASetNo, int32_t OffsetSamples) {
    if (!TTRBasicFile::PositionToSample(ASetNo, OffsetSamples))
        return false;
    if (!FFile->Seek(GetSamplePosition(ASetNo, OffsetSamples), soBeginning))
        return Refuse(FFile->GetErrorMessage());
    return true;
}

int32_t TTRFileKrym4::SetsOnFile() const {
    return rtl::GetI32(FFileHeader.data() + kSetsOnFile);
}

int32_t TTRFileKrym4::MaxSetsOnFile() const {
    return std::max(rtl::GetI32(FFileHeader.data() + kMaxSetsOnFile), SetsOnFile());
}

int32_t TTRFileKrym4::SamplesPerSet() const {
    // CheckFormat holds the count within the set's bytes, far below 2^31.
    return int32_t(rtl::GetU32(FFileHeader.data() + kSamplesPerSet));
}

int32_t TTRFileKrym4::BytesPerSet() const {
    return rtl::GetI32(FFileHeader.data() + kBytesPerSet);
}

int32_t TTRFileKrym4::PreTriggerSamples() const {
    return rtl::GetI32(FSetHeader.data() + kPreTriggerSamples);
}

int32_t TTRFileKrym4::SampleRate() const {
    return rtl::GetI32(FFileHeader.data() + kSampleRate);
}

int32_t TTRFileKrym4::TimeBase() const {
    const int32_t base = rtl::GetI32(FFileHeader.data() + kTimeBase);
    return base == 0 ? kDefaultTimeBase : base;
}

float TTRFileKrym4::VScaleFactor() const {
    const float gain = rtl::GetF32(FSetHeader.data() + kGain);
    const float factor = kFullScaleStep / std::pow(10.0f, gain / 20.0f);
    // A gain that is not a number, or so large or small that the factor
    // leaves the finite non-zero range, has no scale of its own.
    if (!std::isfinite(factor) || factor == 0.0f)
        return 1.0f;
    return factor;
}

float TTRFileKrym4::ThresholdPos() const {
    const uint16_t threshold17 = rtl::GetU16(FSetHeader.data() + kThreshold17);
    if (threshold17 != 0)
        return float(threshold17) * VScaleFactor() / 2.0f;
    return float(rtl::GetU16(FSetHeader.data() + kThreshold)) * VScaleFactor();
}

float TTRFileKrym4::ThresholdNeg() const {
    const uint16_t threshold17 = rtl::GetU16(FSetHeader.data() + kThreshold17);
    if (threshold17 != 0)
        return -float(threshold17) * VScaleFactor() / 2.0f;
    return (-float(rtl::GetU16(FSetHeader.data() + kThreshold)) - 1.0f) * VScaleFactor();
}

bool TTRFileKrym4::InternTriggered() const {
    return (FSetHeader[kStatus + 1] & 0x80) != 0;
}

uint16_t TTRFileKrym4::Channel() const {
    return rtl::GetU16(FSetHeader.data() + kChannel);
}

int32_t TTRFileKrym4::TRIndex() const {
    return rtl::GetI32(FSetHeader.data() + kTRIndex);
}

int64_t TTRFileKrym4::TimeOfSet() const {
    return rtl::GetI64(FSetHeader.data() + kAbsTime);
}

int64_t TTRFileKrym4::TimeOfSetPRI() const {
    if (TimeBase() == 8000000)
        return Krym4TimeToPRI(TimeOfSet());
    return TimeOfSet();
}

bool TTRFileKrym4::WriteFileHeader() {
    return WriteAt(0, FFileHeader.data(), kFileHeaderSize) && FFile->Seek(0, soBeginning);
}

void TTRFileKrym4::InitFileHeader() {
    FFileHeader.fill(0);
    const QByteArray id = IdentificationText();
    std::memcpy(FFileHeader.data() + kIDStr, id.constData(), size_t(id.size()));
    uint8_t* h = FFileHeader.data();
    rtl::PutU16(h + kVersionField, kVersion);
    rtl::PutU16(h + kHeaderSize, kFileHeaderSize);
    rtl::PutU16(h + kParameterSize, kNewParameterSize);
    rtl::PutU16(h + kSetHeaderSizeField, kSetHeaderSize);
    rtl::PutI32(h + kSetsOnFile, 0);
    rtl::PutI32(h + kBytesPerSet, 4096);
    rtl::PutU32(h + kSamplesPerSet, 2044);
    h[kBytesPerSample] = 2;
    h[kBitsPerSample] = 16;
    rtl::PutI32(h + kSampleRate, 10000000);
    rtl::PutI32(h + kTimeBase, 10000000);
}

bool TTRFileKrym4::HasIdentification() const {
    // Compared as a zero-terminated text within the 64 bytes of the field.
    const char* field = reinterpret_cast<const char*>(FFileHeader.data() + kIDStr);
    const QByteArray text(field, int(qstrnlen(field, kIDStrSize)));
    return text == IdentificationText();
}

int TTRFileKrym4::Version() const {
    return rtl::GetU16(FFileHeader.data() + kVersionField);
}

bool TTRFileKrym4::ReadFileHeader() {
    FFileHeader.fill(0);
    if (!ReadAt(0, FFileHeader.data(), kFileHeaderSize))
        return false;
    if (!HasIdentification())
        return Refuse(FFileName + QStringLiteral(" is no transient recorder file."));
    if (Version() != kVersion)
        return Refuse(FFileName +
                      QStringLiteral(": TRA file version %1 (256 expected).").arg(Version()));
    return true;
}

bool TTRFileKrym4::CheckFormat() {
    const uint8_t* h = FFileHeader.data();
    if (!HasIdentification() || Version() > kVersion ||
        rtl::GetU16(h + kHeaderSize) != kFileHeaderSize ||
        rtl::GetU16(h + kSetHeaderSizeField) != kSetHeaderSize)
        return Refuse(FFileName + QStringLiteral(" has no TRA file header of the current format."));
    if (SampleRate() <= 0)
        return Refuse(FFileName +
                      QStringLiteral(": sample rate %1 in the file header.").arg(SampleRate()));
    if (h[kBytesPerSample] != 2)
        return Refuse(
            FFileName +
            QStringLiteral(": %1 bytes per sample (2 expected).").arg(int(h[kBytesPerSample])));
    if (SetsOnFile() < 0 || BytesPerSet() < 0)
        return Refuse(FFileName +
                      QStringLiteral(": negative set count or set size in the header."));
    if (int64_t(rtl::GetU32(h + kSamplesPerSet)) * 2 > BytesPerSet())
        return Refuse(FFileName + QStringLiteral(": %1 samples do not fit into a set of %2 bytes.")
                                      .arg(rtl::GetU32(h + kSamplesPerSet))
                                      .arg(BytesPerSet()));
    return true;
}

bool TTRFileKrym4::ReadSetHeader(int32_t ASetNo) {
    return ReadSetHeaderBytes(ASetNo, FSetHeader.data(), kSetHeaderSize);
}

bool TTRFileKrym4::WriteSetHeader(int32_t ASetNo) {
    return WriteSetHeaderBytes(ASetNo, FSetHeader.data(), kSetHeaderSize);
}

void TTRFileKrym4::SetTRIndex(int32_t AValue) {
    rtl::PutI32(FSetHeader.data() + kTRIndex, AValue);
}

bool TTRFileKrym4::WriteSetTRIndex(int32_t ASetNo) {
    return WriteSetHeaderField(ASetNo, kTRIndex, FSetHeader.data() + kTRIndex, 4);
}

QByteArray TTRFileKrym4::RecordingHeader() const {
    return RecordingHeaderOf(FFileHeader.data());
}

QByteArray TTRFileKrym4::RecordingHeaderOf(const uint8_t* AFileHeader) const {
    const char* h = reinterpret_cast<const char*>(AFileHeader);
    return QByteArray(h + kTimeOfStart, kSampleRate - kTimeOfStart) + QByteArray(h + kFileTag, 4);
}

QByteArray TTRFileKrym4::SetIdentity(const char* ASetHeader) const {
    return QByteArray(ASetHeader + kChannel, 2) + QByteArray(ASetHeader + kAbsTime, 8);
}

} // namespace korvex
