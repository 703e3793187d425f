#include "lib/model/acquisition/basic_par_admin.h"

#include <algorithm>
#include <set>

namespace korvex {

namespace {

template <class TList> bool HasLogicalNumber(const TList& AList, uint16_t AChannel) {
    return std::any_of(AList.begin(), AList.end(),
                       [&](const auto& c) { return c->Channel() == AChannel; });
}

} // namespace

TBasicParAdmin::~TBasicParAdmin() = default;

void TBasicParAdmin::BuildIndexList() {
    FAEChannels.BuildIndexList();
    FPaxChannels.BuildIndexList();
    FChTypeCount.fill(0);
    for (const auto& c : FAEChannels)
        if (c->HWChannelCode() < HWChannelCodeCount)
            ++FChTypeCount[c->HWChannelCode()];
}

int TBasicParAdmin::ChTypeCount(THWChannelCode ACode) const {
    return ACode < HWChannelCodeCount ? FChTypeCount[ACode] : 0;
}

void TBasicParAdmin::ClearQueryFlag() {
    FAEChannels.ClearQueryFlag();
    FPaxChannels.ClearQueryFlag();
}

TAEChannel* TBasicParAdmin::NewAEChannel(uint16_t AHWChannel, bool AIndex) {
    auto channel = std::make_unique<TAEChannel>(this);
    channel->Setup(AHWChannel, hwccPelkP);
    TAEChannel* result = FAEChannels.Add(std::move(channel));
    if (AIndex)
        FAEChannels.BuildIndexList();
    return result;
}

TPaxChannel* TBasicParAdmin::NewPaxChannel(uint16_t AHWChannel, bool AIndex) {
    TPaxChannel* result = FPaxChannels.Add(std::make_unique<TPaxChannel>(AHWChannel));
    if (AIndex)
        FPaxChannels.BuildIndexList();
    return result;
}

void TBasicParAdmin::EnableAEChannels() {
    for (const auto& c : FAEChannels)
        if (c->AEAvailable())
            c->SetAEEnabled(true);
}

int TBasicParAdmin::EnabledTRChannels() const {
    return int(std::count_if(FAEChannels.begin(), FAEChannels.end(),
                             [](const auto& c) { return c->TREnabled(); }));
}

void TBasicParAdmin::SetSystemID(uint16_t AValue) {
    for (const auto& c : FAEChannels)
        c->SetSystemID(AValue);
    for (const auto& c : FPaxChannels)
        c->SetSystemID(AValue);
    BuildIndexList();
}

void TBasicParAdmin::RestoreDefaultMapping() {
    for (const auto& c : FAEChannels)
        c->SetDefaultLogChannelNumber();
    BuildIndexList();
}

bool TBasicParAdmin::ChangesExist() const {
    return std::any_of(FAEChannels.begin(), FAEChannels.end(),
                       [](const auto& c) { return c->ChanChange() != cc_NoChange; }) ||
           std::any_of(FPaxChannels.begin(), FPaxChannels.end(),
                       [](const auto& c) { return c->ChanChange() != cc_NoChange; });
}

TAEChannel* TBasicParAdmin::AddAECopy(const TAEChannel& AChannel) {
    TAEChannel* copy = FAEChannels.Add(AChannel.Clone());
    // Assign copies the source's parameter-set reference, which would dangle once
    // the source is freed: the copy belongs to this set.
    copy->SetParAdmin(this);
    copy->UpdateCorrfactor();
    return copy;
}

TPaxChannel* TBasicParAdmin::AddPaxCopy(const TPaxChannel& AChannel) {
    return FPaxChannels.Add(AChannel.Clone());
}

void TBasicParAdmin::AddAvailChannelsFrom(const TBasicParAdmin& Source, bool IncludePax) {
    for (const auto& c : Source.FAEChannels)
        if (c->AEAvailable())
            AddAECopy(*c);
    if (IncludePax)
        for (const auto& c : Source.FPaxChannels)
            if (c->Available())
                AddPaxCopy(*c);
    BuildIndexList();
}

void TBasicParAdmin::AddSystemChannelsFrom(uint16_t ASystemID, const TBasicParAdmin& Source) {
    for (const auto& c : Source.FAEChannels)
        if (c->AEAvailable() && c->SystemID() == ASystemID)
            AddAECopy(*c);
    for (const auto& c : Source.FPaxChannels)
        if (c->Available() && c->SystemID() == ASystemID)
            AddPaxCopy(*c);
    BuildIndexList();
}

bool TBasicParAdmin::ChannelsExplicit() const {
    std::set<uint16_t> later;
    // Walk from the end so that "no later available channel repeats the number"
    // is a look-up in the numbers seen so far.
    for (int i = FAEChannels.Count() - 1; i >= 0; --i) {
        const TAEChannel* c = FAEChannels.Items(i);
        if (!c->AEAvailable())
            continue;
        if (c->PLK2InpDevID() == 0 || c->Channel() < 1 || c->Channel() > 255 ||
            later.count(c->Channel()))
            return false;
        later.insert(c->Channel());
    }
    return true;
}

void TBasicParAdmin::DeleteNotAvailable(bool AE, bool PAX) {
    if (AE)
        FAEChannels.RemoveIf([](const TAEChannel& c) { return !c.AEAvailable(); });
    if (PAX)
        FPaxChannels.RemoveIf([](const TPaxChannel& c) { return !c.Available(); });
    BuildIndexList();
}

void TBasicParAdmin::DeleteNotEnabled() {
    FAEChannels.RemoveIf([](const TAEChannel& c) { return !c.AEAvailable() || !c.AEEnabled(); });
    FPaxChannels.RemoveIf([](const TPaxChannel& c) { return !c.Available(); });
    BuildIndexList();
}

void TBasicParAdmin::CheckDuplicatedChannels() {
    BuildIndexList();
    for (const auto& c : FAEChannels)
        if (FAEChannels.ByLogical(c->Channel()) != c.get())
            c->SetAEAvailable(false);
    for (const auto& c : FPaxChannels)
        if (FPaxChannels.ByLogical(c->Channel()) != c.get())
            c->SetAvailable(false);
}

void TBasicParAdmin::UpdateFromDefaults(const TBasicParAdmin& DefaultAdmin) {
    // 1. Template mode: a single available and enabled AE channel lends its settings.
    std::unique_ptr<TAEChannel> templ;
    if (FAEChannels.Count() == 1) {
        const TAEChannel* only = FAEChannels.Items(0);
        if (only->AEAvailable() && only->AEEnabled()) {
            templ = only->Clone();
            templ->SetParAdmin(this);
        }
    }
    // 2. Available default channels whose number this set lacks join, disabled.
    for (const auto& d : DefaultAdmin.FAEChannels)
        if (d->AEAvailable() && !HasLogicalNumber(FAEChannels, d->Channel()))
            AddAECopy(*d)->SetAEEnabled(false);
    FAEChannels.BuildIndexList();
    // 3. Every channel takes the detected identity of its default counterpart.
    for (const auto& c : FAEChannels) {
        const TAEChannel* d = DefaultAdmin.FindLogAEChannel(c->Channel());
        if (templ && d) {
            c->Assign(*templ);
            c->SetParAdmin(this);
            c->SetLogChannel(d->Channel());
        }
        c->UpdateFromDetect(d);
    }
    // 4. Parametric channels likewise.
    for (const auto& d : DefaultAdmin.FPaxChannels)
        if (d->Available() && !HasLogicalNumber(FPaxChannels, d->Channel()))
            AddPaxCopy(*d);
    FPaxChannels.BuildIndexList();
    for (const auto& c : FPaxChannels)
        c->UpdateFromDefault(DefaultAdmin.FindLogPaxChannel(c->Channel()));
    // 5.
    CheckDuplicatedChannels();
    if (std::any_of(FAEChannels.begin(), FAEChannels.end(),
                    [](const auto& c) { return !c->HasSquarer(); }))
        FSquaredEnergy = false;
    DeleteNotAvailable(true, true);
}

} // namespace korvex
