#include "lib/model/fields/flt_variables.h"

#include "lib/files/file.h"
#include "lib/files/saved_size_check.h"
#include "lib/text/blocks/huge_string.h"
#include "lib/text/unicodes/unicodes.h"
#include "platform/rtl/binary.h"

#include <cstring>

namespace korvex {

using namespace rtl;

namespace {

const char kBlockText[] = "FilterVariables";
constexpr int kNameBytes = 63;

// Offsets in a variable record.
enum : size_t { oSize = 0, oVersion = 2, oTotal = 4, oValue = 8, oName = 12, oAutoOffset = 76 };

} // namespace

TFltVariable::TFltVariable() : FDescription(std::make_unique<THugeString>()) {}

TFltVariable::~TFltVariable() = default;

void TFltVariable::Assign(const TFltVariable& Source) {
    FName = Source.FName;
    FValue = Source.FValue;
    FAutoOffset = Source.FAutoOffset;
    FDescription->Assign(*Source.FDescription);
}

void TFltVariable::SetName(const QString& AValue) {
    FName = UTF8StrToString(StringToUTF8Limited(AValue, kNameBytes));
}

int TFltVariable::TotalSize() const {
    return RecordSize + FDescription->TotalSize();
}

bool TFltVariable::Save(TFile& AFile) const {
    const int64_t start = AFile.FilePos();
    uint8_t r[RecordSize] = {};
    PutU16(r + oSize, RecordSize);
    PutU16(r + oVersion, Version);
    PutI32(r + oTotal, TotalSize());
    PutF32(r + oValue, FValue);
    StringToUTF8Buf(r + oName, kNameBytes, FName);
    PutF32(r + oAutoOffset, FAutoOffset);
    const bool written = AFile.Write(r, RecordSize) && FDescription->Save(AFile);
    return SavedSizeMatches(AFile, start, TotalSize(), written);
}

bool TFltVariable::Load(TFile& AFile) {
    uint8_t r[RecordSize] = {};
    if (!AFile.Read(r, RecordSize) || GetU16(r + oVersion) != Version ||
        GetU16(r + oSize) != RecordSize)
        return false;
    FValue = GetF32(r + oValue);
    FName = UTF8FieldToString(r + oName, kNameBytes);
    FAutoOffset = GetF32(r + oAutoOffset);
    return FDescription->Load(AFile);
}

TFltVariables::TFltVariables() {
    for (int n = 1; n <= DefaultCount; ++n)
        AddVariable()->SetName(QStringLiteral("Variable") + QString::number(n));
}

TFltVariables::~TFltVariables() = default;

TFltVariable* TFltVariables::AddVariable() {
    FItems.push_back(std::make_unique<TFltVariable>());
    return FItems.back().get();
}

TFltVariable* TFltVariables::GetVariable(int ANumber) const {
    return (ANumber >= 1 && ANumber <= Count()) ? FItems[size_t(ANumber - 1)].get() : nullptr;
}

void TFltVariables::Clear() {
    FItems.clear();
}

void TFltVariables::Assign(const TFltVariables& Source) {
    if (&Source == this)
        return;
    Clear();
    for (const auto& v : Source.FItems)
        AddVariable()->Assign(*v);
}

void TFltVariables::Reset() {
    if (FItems.empty())
        return;
    FItems[0]->SetAutoOffset(0.0f);
    for (size_t n = 1; n < FItems.size(); ++n)
        if (FItems[n]->AutoOffset() != 0)
            FItems[n]->SetValue(FItems[n]->AutoOffset() + FItems[n - 1]->Value());
}

int TFltVariables::TotalSize() const {
    int size = HeaderSize;
    for (const auto& v : FItems)
        size += v->TotalSize();
    return size;
}

bool TFltVariables::Save(TFile& AFile) const {
    const int64_t start = AFile.FilePos();
    uint8_t h[HeaderSize] = {};
    std::memcpy(h, kBlockText, sizeof(kBlockText) - 1);
    PutU16(h + 16, HeaderSize);
    PutI32(h + 20, TotalSize());
    PutU16(h + 24, uint16_t(Count()));
    bool written = AFile.Write(h, HeaderSize);
    for (size_t i = 0; i < FItems.size() && written; ++i)
        written = FItems[i]->Save(AFile);
    return SavedSizeMatches(AFile, start, TotalSize(), written);
}

bool TFltVariables::Load(TFile& AFile) {
    Clear();
    uint8_t h[HeaderSize] = {};
    if (!AFile.Read(h, HeaderSize) || std::memcmp(h, kBlockText, sizeof(kBlockText)) != 0 ||
        GetU16(h + 16) != HeaderSize)
        return false;
    const int count = GetU16(h + 24);
    for (int i = 0; i < count; ++i) {
        auto variable = std::make_unique<TFltVariable>();
        if (!variable->Load(AFile))
            return false;
        FItems.push_back(std::move(variable));
    }
    return true;
}

} // namespace korvex
