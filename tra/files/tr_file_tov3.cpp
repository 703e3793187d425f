#include "tra/files/tr_file_tov3.h"

#include "platform/rtl/binary.h"

namespace korvex {

namespace {

// The gain factors of the gain steps 0 .. 5.
constexpr float kGain[TTRFileTov3::kGainSteps] = {1.0f, 0.7071f, 0.5f, 0.35355f, 0.25f, 0.17677f};
constexpr float kStepMV = 0.0122f;
constexpr int32_t kRateClock = 5000000;

} // namespace

TTRFileTov3::TTRFileTov3(const QString& AFileName) : TTRBasicFile(AFileName) {}

TTRFileTov3::~TTRFileTov3() = default;

int32_t TTRFileTov3::SetSize() const {
    return rtl::GetI32(FFileHeader.data() + kSetSize);
}

int64_t TTRFileTov3::GetSetPosition(int32_t ASetNo) const {
    return int64_t(rtl::GetU16(FFileHeader.data() + kFHSize)) +
           (int64_t(ASetNo) - 1) *
               (int64_t(rtl::GetU16(FFileHeader.data() + kSetHSize)) + int64_t(SetSize()));
}

int64_t TTRFileTov3::GetSamplePosition(int32_t ASetNo, int32_t OffsetSamples) const {
    return GetSetPosition(ASetNo) + kSetHeaderSize + 2 * int64_t(OffsetSamples);
}

bool TTRFileTov3::PositionToSet(int32_t ASetNo) {
    return SeekToSet(ASetNo, GetSetPosition(ASetNo));
}

bool TTRFileTov3::PositionToSample(int32_t ASetNo, int32_t OffsetSamples) {
    if (!TTRBasicFile::PositionToSample(ASetNo, OffsetSamples))
        return false;
    if (!FFile->Seek(GetSamplePosition(ASetNo, OffsetSamples), soBeginning))
        return Refuse(FFile->GetErrorMessage());
    return true;
}

int32_t TTRFileTov3::SetsOnFile() const {
    return rtl::GetI32(FFileHeader.data() + kLastSet);
}

int32_t TTRFileTov3::SamplesPerSet() const {
    return SetSize() / 2;
}

int32_t TTRFileTov3::PreTriggerSamples() const {
    return rtl::GetU16(FSetHeader.data() + kPreTrig);
}

int32_t TTRFileTov3::SampleRate() const {
    const uint8_t code = FFileHeader[kSampleRate];
    return code == 0 ? 0 : kRateClock / code;
}

float TTRFileTov3::VScaleFactor() const {
    const int step = GainStep();
    return (step < kGainSteps ? kGain[step] : 1.0f) * kStepMV;
}

float TTRFileTov3::ThresholdPos() const {
    return (0.5f + float(FSetHeader[kThr])) * VScaleFactor();
}

float TTRFileTov3::ThresholdNeg() const {
    return (0.5f - float(FSetHeader[kThr]) - 1.0f) * VScaleFactor();
}

bool TTRFileTov3::InternTriggered() const {
    return (FSetHeader[kStatus + 1] & 0x80) != 0;
}

uint16_t TTRFileTov3::Channel() const {
    return FSetHeader[kChan];
}

int32_t TTRFileTov3::TRIndex() const {
    return rtl::GetI32(FSetHeader.data() + kPriIndex);
}

int64_t TTRFileTov3::TimeOfSet() const {
    return rtl::GetI64(FSetHeader.data() + kAbsTime);
}

bool TTRFileTov3::CreateNewFile() {
    const bool ok = TTRBasicFile::CreateNewFile() && WriteFileHeader();
    FFile->Close();
    return ok;
}

bool TTRFileTov3::WriteFileHeader() {
    return WriteAt(0, FFileHeader.data(), kFileHeaderSize) && FFile->Seek(0, soBeginning);
}

void TTRFileTov3::InitFileHeader() {
    FFileHeader.fill(0);
}

bool TTRFileTov3::ReadFileHeader() {
    FFileHeader.fill(0);
    return ReadAt(0, FFileHeader.data(), kFileHeaderSize);
}

bool TTRFileTov3::CheckFormat() {
    if (rtl::GetU16(FFileHeader.data() + kSetHSize) != kSetHeaderSize ||
        rtl::GetU16(FFileHeader.data() + kFHSize) != kFileHeaderSize)
        return Refuse(FFileName + QStringLiteral(" has no TRA file header of the older format."));
    if (FFileHeader[kSampleRate] == 0)
        return Refuse(FFileName + QStringLiteral(": sample-rate code 0 in the file header."));
    if (SetsOnFile() < 0)
        return Refuse(
            FFileName +
            QStringLiteral(": negative set count %1 in the file header.").arg(SetsOnFile()));
    if (SetSize() < 0 || SetSize() % 2 != 0)
        return Refuse(
            FFileName +
            QStringLiteral(": set size %1 is no whole number of 2-byte samples.").arg(SetSize()));
    return true;
}

bool TTRFileTov3::ReadSetHeader(int32_t ASetNo) {
    if (!ReadSetHeaderBytes(ASetNo, FSetHeader.data(), kSetHeaderSize))
        return false;
    FSetNo = ASetNo;
    return true;
}

bool TTRFileTov3::CheckSetScale() {
    // The gain step scales every sample; a step beyond the table has no scale.
    if (GainStep() >= kGainSteps)
        return Refuse(QStringLiteral("Set %1 of %2 has gain step %3 (0 to 5 expected).")
                          .arg(FSetNo)
                          .arg(FFileName)
                          .arg(GainStep()));
    return true;
}

bool TTRFileTov3::WriteSetHeader(int32_t ASetNo) {
    return WriteSetHeaderBytes(ASetNo, FSetHeader.data(), kSetHeaderSize);
}

void TTRFileTov3::SetTRIndex(int32_t AValue) {
    rtl::PutI32(FSetHeader.data() + kPriIndex, AValue);
}

bool TTRFileTov3::WriteSetTRIndex(int32_t ASetNo) {
    return WriteSetHeaderField(ASetNo, kPriIndex, FSetHeader.data() + kPriIndex, 4);
}

QByteArray TTRFileTov3::RecordingHeader() const {
    return RecordingHeaderOf(FFileHeader.data());
}

QByteArray TTRFileTov3::RecordingHeaderOf(const uint8_t* AFileHeader) const {
    const char* h = reinterpret_cast<const char*>(AFileHeader);
    constexpr int kCount = 4; // LastSet and LastByte are 32-bit counts
    return QByteArray(h + kLastSet + kCount, kLastByte - kLastSet - kCount) +
           QByteArray(h + kLastByte + kCount, kFileHeaderSize - kLastByte - kCount);
}

QByteArray TTRFileTov3::SetIdentity(const char* ASetHeader) const {
    return QByteArray(ASetHeader + kChan, 1) + QByteArray(ASetHeader + kAbsTime, 8);
}

} // namespace korvex
