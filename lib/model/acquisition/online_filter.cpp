#include "lib/model/acquisition/online_filter.h"

#include "lib/files/file.h"
#include "platform/rtl/binary.h"

#include <algorithm>
#include <cstring>

namespace korvex {

using namespace rtl;

namespace {

const char kBlockText[] = "TOnlineFilter";

} // namespace

TOnlineFilter::TOnlineFilter(TBasicParAdmin* AParAdmin)
    : FAmplitudeCondition(std::make_unique<THitSetCondition>(AParAdmin)),
      FDurationCondition(std::make_unique<THitSetCondition>(AParAdmin)),
      FEnergyCondition(std::make_unique<THitSetCondition>(AParAdmin)),
      FCountsCondition(std::make_unique<THitSetCondition>(AParAdmin)),
      FParAdmin(AParAdmin), FConditionList{FAmplitudeCondition.get(), FDurationCondition.get(),
                                           FEnergyCondition.get(), FCountsCondition.get()} {
    Clear();
}

void TOnlineFilter::Clear() {
    FEnabled = false;
    FAmplitudeCondition->SetCondition(A_AmpdB, 0.0f, 100.0f);
    FDurationCondition->SetCondition(A_Dur, 0.0f, 999999.0f);
    FEnergyCondition->SetCondition(A_Energy, 0.0f, 1e20f);
    FCountsCondition->SetCondition(A_Counts, 0.0f, 1000000.0f);
}

void TOnlineFilter::Assign(const TOnlineFilter& Source) {
    if (&Source == this)
        return;
    FEnabled = Source.FEnabled;
    for (size_t i = 0; i < FConditionList.size(); ++i)
        FConditionList[i]->Assign(*Source.FConditionList[i]);
}

void TOnlineFilter::SetParAdmin(TBasicParAdmin* AValue) {
    FParAdmin = AValue;
    for (THitSetCondition* c : FConditionList)
        c->SetParAdmin(AValue);
}

bool TOnlineFilter::Pass(TRawDataSet ADataSet) const {
    if (!FEnabled)
        return true;
    return std::all_of(FConditionList.begin(), FConditionList.end(),
                       [&](const THitSetCondition* c) { return c->Pass(ADataSet); });
}

void TOnlineFilter::UpdateCompareValues() {
    for (THitSetCondition* c : FConditionList)
        c->UpdateCompareValues();
    FEnabled = FEnabled && std::all_of(FConditionList.begin(), FConditionList.end(),
                                       [](const THitSetCondition* c) { return c->Valid(); });
}

bool TOnlineFilter::Save(TFile& AFile) const {
    uint8_t h[HeaderSize] = {};
    std::memcpy(h, kBlockText, sizeof(kBlockText) - 1);
    PutU16(h + 16, Version);
    PutU16(h + 18, HeaderSize);
    PutU16(h + 24, THitSetCondition::RecordSize);
    PutU16(h + 26, ConditionCount);
    PutU8(h + 28, FEnabled);
    if (!AFile.Write(h, HeaderSize))
        return false;
    return std::all_of(FConditionList.begin(), FConditionList.end(),
                       [&](const THitSetCondition* c) { return c->Save(AFile); });
}

bool TOnlineFilter::Load(TFile& AFile) {
    uint8_t h[HeaderSize] = {};
    if (!AFile.Read(h, HeaderSize))
        return false;
    if (std::memcmp(h, kBlockText, sizeof(kBlockText)) != 0 || GetU16(h + 16) != Version ||
        GetU16(h + 18) != HeaderSize || GetU16(h + 24) != THitSetCondition::RecordSize ||
        GetU16(h + 26) != ConditionCount)
        return false;
    const bool records = std::all_of(FConditionList.begin(), FConditionList.end(),
                                     [&](THitSetCondition* c) { return c->Load(AFile); });
    FEnabled = GetU8(h + 28) != 0;
    return records;
}

} // namespace korvex
