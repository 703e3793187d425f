#include "processing/core/event_builder.h"

#include "lib/dataflow/sets/data_set_generic.h"
#include "lib/files/file.h"
#include "lib/files/saved_size_check.h"
#include "lib/text/blocks/block_header.h"
#include "platform/rtl/binary.h"

#include <cmath>
#include <vector>

namespace korvex {

namespace {

constexpr char kTag[] = "TEventBuilder";

// A criterion in ticks, rounded with ties to even. A quotient that is no finite
// number keeps the old value; one beyond the 64-bit range is held at its end.
int64_t ToTicks(float AMilliseconds, long double ABaseClockMS, int64_t AOld) {
    const long double ticks = std::nearbyint((long double)AMilliseconds / ABaseClockMS);
    if (!std::isfinite(ticks))
        return AOld;
    if (ticks >= 9.2e18L)
        return INT64_MAX;
    if (ticks <= -9.2e18L)
        return INT64_MIN;
    return int64_t(ticks);
}

} // namespace

TEventBuilder::TEventBuilder() {
    Clear();
}

void TEventBuilder::Clear() {
    FFHCDT = 2.0f;
    FDT1XMax = 2.0f;
    FDTNXMax = 2.0f;
    FDT1XMaxSet = 0;
    FDTNXMaxSet = 0;
    FFHCDTSet = 0;
    FOnEvent = nullptr;
    FChanFunction.fill(ecoUnused);
    Reset(0);
}

void TEventBuilder::Assign(const TEventBuilder* Source) {
    if (!Source)
        return;
    FDT1XMax = Source->FDT1XMax;
    FDTNXMax = Source->FDTNXMax;
    FFHCDT = Source->FFHCDT;
    FAllowDuplicates = Source->FAllowDuplicates;
    FChanFunction = Source->FChanFunction;
}

void TEventBuilder::Reset(long double BaseClockMS) {
    ClearEvent();
    FLastTime = 0;
    FLastEventTime = 0;
    if (BaseClockMS != 0) {
        FDT1XMaxSet = ToTicks(FDT1XMax, BaseClockMS, FDT1XMaxSet);
        FDTNXMaxSet = ToTicks(FDTNXMax, BaseClockMS, FDTNXMaxSet);
        FFHCDTSet = ToTicks(FFHCDT, BaseClockMS, FFHCDTSet);
    }
}

void TEventBuilder::ClearEvent() {
    FEvent = TEventSets();
}

void TEventBuilder::AddHit(TDataSetGeneric* Hit, int Channel, int64_t Time) {
    ++FEvent.Count;
    FEvent.Sets[size_t(FEvent.Count - 1)] = Hit;
    FEvent.ChanInUse[size_t(Channel)] = true;
    if (FEvent.Count == 1)
        FEvent.FirstTime = Time;
    FLastEventTime = Time;
}

bool TEventBuilder::AddHitSet(TDataSetGeneric* Hit) {
    if (!Hit)
        return false;
    const int ch = Hit->Channel();
    // A channel outside the table has no function: it is invisible like an Unused one.
    const TEvChanFunc func = GetChanFunction(ch);
    if (func == ecoUnused)
        return false;
    if (Hit->Artificial()) {
        if (FEvent.Count > 0)
            FEvent.ChanInUse[size_t(ch)] = true;
        return false;
    }
    const int64_t t = Hit->Time();
    const bool close = (t - FLastEventTime >= FDTNXMaxSet) || (t - FEvent.FirstTime >= FDT1XMaxSet);
    const bool first = t - FLastTime >= FFHCDTSet;
    FLastTime = t;
    if (func == ecoGuard)
        return false;
    const bool opens = first && func == ecoNorm;
    if (FEvent.Count == 0) {
        if (!opens)
            return false;
        AddHit(Hit, ch, t);
        return true;
    }
    if (close) {
        CloseEvent();
        if (!opens)
            return false;
        AddHit(Hit, ch, t);
        return true;
    }
    if (FEvent.ChanInUse[size_t(ch)]) {
        if (!FAllowDuplicates)
            CloseEvent();
        return false;
    }
    if (FEvent.Count >= TEventSets::MaxHits) {
        CloseEvent();
        return false;
    }
    AddHit(Hit, ch, t);
    return true;
}

void TEventBuilder::CheckEventComplete(const TDataSetGeneric* DataSet) {
    if (DataSet && FEvent.Count > 0 && DataSet->Time() - FLastTime > FDTNXMaxSet)
        CloseEvent();
}

void TEventBuilder::CloseEvent() {
    if (FEvent.Count > 0 && FOnEvent)
        FOnEvent();
    ClearEvent();
}

TEvChanFunc TEventBuilder::GetChanFunction(int Channel) const {
    return Channel >= 0 && Channel <= 255 ? FChanFunction[size_t(Channel)] : ecoUnused;
}

void TEventBuilder::SetChanFunction(int Channel, TEvChanFunc Function) {
    if (Channel >= 0 && Channel <= 255 && Function < EvChanFuncCount)
        FChanFunction[size_t(Channel)] = Function;
}

void TEventBuilder::GetEvChanList(TEvChanList& List) const {
    List.Clear();
    for (int ch = 1; ch <= 255; ++ch)
        if (FChanFunction[size_t(ch)] != ecoUnused)
            List.AddEntry(ch, FChanFunction[size_t(ch)]);
}

void TEventBuilder::SetEvChanList(const TEvChanList* List) {
    FChanFunction.fill(ecoUnused);
    if (!List)
        return;
    for (int i = 1; i <= List->Count(); ++i) {
        const TEvChanEntry* e = List->GetEntry(i);
        SetChanFunction(e->Channel, e->Function);
    }
}

int TEventBuilder::Count() const {
    int result = 0;
    for (int ch = 1; ch <= 255; ++ch)
        if (FChanFunction[size_t(ch)] != ecoUnused)
            ++result;
    return result;
}

bool TEventBuilder::Save(TFile& AFile) const {
    const int64_t start = AFile.FilePos();
    TEvChanList list;
    GetEvChanList(list);
    rtl::TByteWriter header;
    WriteBlockHeader(header, kTag, Version, HeaderSize, TotalSize());
    header.U16(EntrySize);
    header.U16(uint16_t(list.Count()));
    header.F32(FDT1XMax);
    header.F32(FDTNXMax);
    header.F32(FFHCDT);
    header.U8(FAllowDuplicates ? 1 : 0);
    header.PadTo(HeaderSize);
    rtl::TByteWriter entries;
    for (int i = 1; i <= list.Count(); ++i) {
        entries.U16(uint16_t(list.GetEntry(i)->Channel));
        entries.U8(list.GetEntry(i)->Function);
        entries.Zeros(5);
    }
    bool ok = AFile.WriteBytes(header.Data());
    if (ok && entries.Size() > 0)
        ok = AFile.WriteBytes(entries.Data());
    return SavedSizeMatches(AFile, start, TotalSize(), ok);
}

bool TEventBuilder::Load(TFile& AFile) {
    FChanFunction.fill(ecoUnused);
    std::vector<uint8_t> header(HeaderSize);
    const bool read = AFile.Read(header.data(), HeaderSize);
    rtl::TByteReader r(header);
    bool valid = read && ReadBlockHeader(r, kTag, Version, HeaderSize);
    const uint16_t entrySize = r.U16();
    const uint16_t count = r.U16();
    valid = valid && entrySize == EntrySize;
    if (!valid)
        return false;
    const float dt1x = r.F32();
    const float dtnx = r.F32();
    const float fhcdt = r.F32();
    const bool allowDuplicates = r.U8() != 0;

    // The entries are checked before anything is taken, so that an entry without a
    // place in the channel table rejects the block as a whole.
    std::vector<TEvChanEntry> entries;
    bool complete = true;
    for (int i = 0; i < count; ++i) {
        uint8_t raw[EntrySize];
        if (!AFile.Read(raw, EntrySize)) {
            complete = false;
            break;
        }
        const uint16_t channel = rtl::GetU16(raw);
        const uint8_t function = rtl::GetU8(raw + 2);
        if (channel > 255 || function >= EvChanFuncCount)
            return false;
        entries.push_back({int32_t(channel), TEvChanFunc(function)});
    }
    FDT1XMax = dt1x;
    FDTNXMax = dtnx;
    FFHCDT = fhcdt;
    FAllowDuplicates = allowDuplicates;
    for (const TEvChanEntry& e : entries)
        FChanFunction[size_t(e.Channel)] = e.Function;
    return complete;
}

} // namespace korvex
