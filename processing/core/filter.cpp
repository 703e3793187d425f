#include "processing/core/filter.h"

#include "lib/dataflow/sets/attribute_list.h"
#include "lib/files/file.h"
#include "lib/files/saved_size_check.h"
#include "lib/text/blocks/huge_comment.h"
#include "platform/rtl/binary.h"

#include <algorithm>

namespace korvex {

bool IsParametricAttribute(TAttributeID A) {
    return A == A_PCTD || A == A_PCTA || (A >= A_Param0 && A <= A_Param7) || A == A_LoadSlope ||
           A == A_PCTE || (A >= A_PaxEu0 && A <= A_PaxEu7) || A == A_Pulsing || A == A_PaxStatus;
}

TAttributes ParametricAttributes() {
    TAttributes result;
    for (int a = 0; a < 256; ++a)
        if (IsParametricAttribute(TAttributeID(a)))
            result.Include(TAttributeID(a));
    return result;
}

TFilter::TFilter() : FComment(std::make_unique<THugeComment>()) {}

TFilter::~TFilter() = default;

void TFilter::Reset(TDataControl* DataControl) {
    FDataControl = DataControl;
    for (const auto& p : FItems)
        p->SetDataControl(DataControl);
    CheckIfPaxFilter();
}

void TFilter::Assign(const TFilter& Source) {
    if (&Source == this)
        return;
    Clear();
    FDataControl = Source.FDataControl;
    FComment->Assign(*Source.FComment);
    for (const auto& p : Source.FItems)
        AddFilterPass()->Assign(*p);
    Reset(Source.FDataControl);
}

TFilterPass* TFilter::AddFilterPass() {
    TFilterPass* result = FItems.Append(std::make_unique<TFilterPass>());
    result->SetDataControl(FDataControl);
    return result;
}

TFilterPass* TFilter::InsertFilterPass(int Index) {
    return FItems.Insert(Index, std::make_unique<TFilterPass>());
}

void TFilter::DeleteFilterPassByIndex(int Index) {
    FItems.Delete(Index);
}

void TFilter::DeleteFilterPass(TFilterPass* Pass) {
    DeleteFilterPassByIndex(IndexOf(Pass));
}

TFilterPass* TFilter::FindFilterPass(const TCondition* Condition) const {
    if (!Condition)
        return nullptr;
    for (const auto& p : FItems)
        if (p->IndexOf(Condition) > 0)
            return p.get();
    return nullptr;
}

TCondition* TFilter::GetCondition(int PassIndex, int ConditionIndex) const {
    const TFilterPass* pass = GetPass(PassIndex);
    return pass ? pass->GetCondition(ConditionIndex) : nullptr;
}

int TFilter::IndexOf(const TFilterPass* Pass) const {
    const int index = FItems.IndexOf(Pass);
    return index > 0 ? index : -1;
}

void TFilter::Exchange(int Index1, int Index2) {
    FItems.Exchange(Index1, Index2);
}

void TFilter::MoveByIndex(int FromIndex, int ToIndex) {
    FItems.Move(FromIndex, ToIndex);
}

void TFilter::MovePass(TFilterPass* Pass, TFilterPass* Target) {
    MoveByIndex(IndexOf(Pass), IndexOf(Target));
}

void TFilter::MoveCondition(TCondition* Condition, TCondition* Target) {
    TFilterPass* from = FindFilterPass(Condition);
    TFilterPass* to = FindFilterPass(Target);
    if (!from || !to || Condition == Target)
        return;
    const int targetIndex = to->IndexOf(Target);
    // Within one pass the condition is taken out first and put in at Target's old
    // index, as a list's Move does; across passes it lands before Target.
    to->InsertCondition(targetIndex, from->ExtractCondition(Condition));
}

void TFilter::MoveConditionToPass(TCondition* Condition, TFilterPass* Pass) {
    TFilterPass* from = FindFilterPass(Condition);
    if (!from || !Pass)
        return;
    Pass->InsertCondition(1, from->ExtractCondition(Condition));
}

bool TFilter::Pass(TDataSetGeneric* DataSet) const {
    if (Count() == 0)
        return true;
    for (const auto& p : FItems)
        if (p->Pass(DataSet))
            return true;
    return false;
}

void TFilter::FilterText(QString& Text) const {
    if (NoFilter()) {
        Text = QStringLiteral("No filter");
        return;
    }
    int nonEmpty = 0;
    for (const auto& p : FItems)
        if (p->Count() > 0)
            ++nonEmpty;
    Text.clear();
    for (const auto& p : FItems) {
        if (p->Count() == 0)
            continue;
        QString part;
        p->FilterText(part);
        if (nonEmpty > 1)
            part = QLatin1Char('(') + part + QLatin1Char(')');
        if (!Text.isEmpty())
            Text += QStringLiteral(" OR ");
        Text += part;
    }
}

bool TFilter::NoFilter() const {
    return std::all_of(FItems.begin(), FItems.end(), [](const auto& p) { return p->Count() == 0; });
}

bool TFilter::ChannelConditionsOnly() const {
    for (const auto& p : FItems) {
        if (p->Count() > 1)
            return false;
        if (p->Count() == 1 && p->GetCondition(1)->Attribute() != A_Channel)
            return false;
    }
    return true;
}

void TFilter::Pack() {
    for (int i = Count(); i >= 1; --i) {
        TFilterPass* pass = GetPass(i);
        if (pass->Count() == 0) {
            DeleteFilterPassByIndex(i);
            continue;
        }
        bool found = true;
        while (found) {
            found = false;
            for (int a = 1; a <= pass->Count() && !found; ++a)
                for (int b = a + 1; b <= pass->Count() && !found; ++b)
                    if (pass->GetCondition(a)->Equalto(pass->GetCondition(b))) {
                        pass->DeleteConditionByIndex(b);
                        found = true;
                    }
        }
    }
}

bool TFilter::Equalto(const TFilter* Other) const {
    return Other && FItems.Equalto(Other->FItems);
}

void TFilter::CheckIfPaxFilter() {
    const TCondition* c =
        Count() == 1 && GetPass(1)->Count() == 1 ? GetPass(1)->GetCondition(1) : nullptr;
    FIsPaxFilter = c && IsParametricAttribute(c->Attribute()) && c->Relation() == frNone;
    FPaxFilterAttr = FIsPaxFilter ? c->Attribute() : A_none;
}

void TFilter::SetPaxFilterAttr(TAttributeID Attribute) {
    Clear();
    AddFilterPass()->AddCondition()->Setup(Attribute, frNone, 0);
    CheckIfPaxFilter();
}

void TFilter::AddAttrsToProcess(TAttributeList& AttributeList) const {
    for (const auto& p : FItems)
        for (int i = 1; i <= p->Count(); ++i)
            AttributeList.Add(p->GetCondition(i)->Attribute());
}

void TFilter::BuildConditionList(std::vector<TCondition*>& List) const {
    for (const auto& p : FItems)
        for (int i = 1; i <= p->Count(); ++i)
            List.push_back(p->GetCondition(i));
}

int TFilter::TotalSize() const {
    int result = HeaderSize + FComment->TotalSize();
    for (const auto& p : FItems)
        result += p->TotalSize();
    return result;
}

bool TFilter::Save(TFile& AFile) const {
    const int64_t start = AFile.FilePos();
    rtl::TByteWriter header;
    header.U16(HeaderSize);
    header.U16(Version);
    header.I32(TotalSize());
    header.U16(uint16_t(Count()));
    header.PadTo(HeaderSize);
    bool ok = AFile.WriteBytes(header.Data());
    for (int i = 1; ok && i <= Count(); ++i)
        ok = GetPass(i)->Save(AFile);
    ok = ok && FComment->Save(AFile);
    return SavedSizeMatches(AFile, start, TotalSize(), ok);
}

bool TFilter::Load(TFile& AFile) {
    Clear();
    std::vector<uint8_t> header(HeaderSize);
    if (!AFile.Read(header.data(), HeaderSize) || rtl::GetU16(header.data()) != HeaderSize ||
        rtl::GetU16(header.data() + 2) != Version)
        return false;
    const int count = rtl::GetU16(header.data() + 8);
    for (int i = 0; i < count; ++i) {
        auto pass = std::make_unique<TFilterPass>();
        if (!pass->Load(AFile))
            return false;
        FItems.Append(std::move(pass));
    }
    return FComment->Load(AFile);
}

} // namespace korvex
