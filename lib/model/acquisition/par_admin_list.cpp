#include "lib/model/acquisition/par_admin_list.h"

#include "lib/files/file.h"
#include "lib/files/saved_size_check.h"
#include "platform/rtl/binary.h"

#include <chrono>
#include <cstring>
#include <random>

namespace korvex {

using namespace rtl;

namespace {

const char kBlockText[] = "ParAdminList";

} // namespace

TParAdmin* TParAdminList::GetParAdmin(int APosition) const {
    return (APosition >= 1 && APosition <= Count()) ? FItems[size_t(APosition - 1)].get() : nullptr;
}

TParAdmin* TParAdminList::Add(std::unique_ptr<TParAdmin> AParAdmin) {
    FItems.push_back(std::move(AParAdmin));
    return FItems.back().get();
}

void TParAdminList::Delete(int APosition) {
    if (APosition >= 1 && APosition <= Count())
        FItems.erase(FItems.begin() + (APosition - 1));
}

void TParAdminList::CreateFileTag() {
    // A generator of its own: the tag must not depend on (or disturb) a global
    // random state that other code seeds.
    std::mt19937 engine(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
    do
        FFileTag = static_cast<int32_t>(engine());
    while (FFileTag == 0);
}

void TParAdminList::Assign(const TParAdminList& Source) {
    if (&Source == this)
        return;
    Clear();
    FFileTag = Source.FFileTag;
    for (const auto& p : Source.FItems) {
        auto copy = std::make_unique<TParAdmin>();
        copy->Assign(p.get());
        FItems.push_back(std::move(copy));
    }
}

int TParAdminList::TotalSize() const {
    int size = HeaderSize;
    for (const auto& p : FItems)
        size += p->TotalSize();
    return size;
}

bool TParAdminList::Save(TFile& AFile) const {
    const int64_t start = AFile.FilePos();
    uint8_t h[HeaderSize] = {};
    std::memcpy(h, kBlockText, sizeof(kBlockText) - 1);
    PutU16(h + 16, Version);
    PutU16(h + 18, HeaderSize);
    PutI32(h + 20, TotalSize());
    PutU16(h + 28, uint16_t(Count()));
    bool written = AFile.Write(h, HeaderSize);
    for (size_t i = 0; i < FItems.size() && written; ++i)
        written = FItems[i]->Save(AFile);
    return SavedSizeMatches(AFile, start, TotalSize(), written);
}

bool TParAdminList::Load(TFile& AFile, TAESystemType ASystemType) {
    Clear();
    uint8_t h[HeaderSize] = {};
    if (!AFile.Read(h, HeaderSize) || std::memcmp(h, kBlockText, sizeof(kBlockText)) != 0 ||
        GetU16(h + 16) != Version || GetU16(h + 18) != HeaderSize)
        return false;
    const int count = GetU16(h + 28);
    for (int i = 0; i < count; ++i) {
        TParAdmin* p = Add(std::make_unique<TParAdmin>());
        const bool ok = p->Load(AFile, false);
        p->SetSystemType(ASystemType);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace korvex
