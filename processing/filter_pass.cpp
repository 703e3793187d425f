#include "processing/filter_pass.h"

#include "lib/files/file.h"
#include "platform/rtl/binary.h"

#include <algorithm>

namespace korvex {

TFilterPass::~TFilterPass() = default;

TCondition* TFilterPass::GetCondition(int Index) const {
    return Index >= 1 && Index <= Count() ? FItems[size_t(Index - 1)].get() : nullptr;
}

int TFilterPass::IndexOf(const TCondition* Condition) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].get() == Condition)
            return i + 1;
    return 0;
}

void TFilterPass::Assign(const TFilterPass& Source) {
    Clear();
    FDataControl = Source.FDataControl;
    for (const auto& c : Source.FItems)
        AddCondition()->Assign(*c);
}

void TFilterPass::SetDataControl(TDataControl* DataControl) {
    FDataControl = DataControl;
    for (const auto& c : FItems)
        c->SetDataControl(DataControl);
}

TCondition* TFilterPass::AddCondition() {
    FItems.push_back(std::make_unique<TCondition>());
    FItems.back()->SetDataControl(FDataControl);
    return FItems.back().get();
}

void TFilterPass::DeleteConditionByIndex(int Index) {
    if (Index >= 1 && Index <= Count())
        FItems.erase(FItems.begin() + (Index - 1));
}

void TFilterPass::DeleteCondition(TCondition* Condition) { DeleteConditionByIndex(IndexOf(Condition)); }

std::unique_ptr<TCondition> TFilterPass::ExtractCondition(TCondition* Condition) {
    const int index = IndexOf(Condition);
    if (index == 0)
        return nullptr;
    std::unique_ptr<TCondition> result = std::move(FItems[size_t(index - 1)]);
    FItems.erase(FItems.begin() + (index - 1));
    return result;
}

void TFilterPass::InsertCondition(int Index, std::unique_ptr<TCondition> Condition) {
    if (!Condition)
        return;
    const int at = std::clamp(Index, 1, Count() + 1);
    FItems.insert(FItems.begin() + (at - 1), std::move(Condition));
}

bool TFilterPass::Pass(TDataSetGeneric* DataSet) const {
    for (const auto& c : FItems)
        if (!c->Pass(DataSet))
            return false;
    return true;
}

void TFilterPass::FilterText(QString& Text) const {
    if (FItems.empty()) {
        Text = QStringLiteral("No filter");
        return;
    }
    Text.clear();
    for (const auto& c : FItems) {
        QString part;
        c->GetString(true, true, true, part);
        if (c != FItems.front())
            Text += QStringLiteral(" AND ");
        Text += part;
    }
}

bool TFilterPass::Equalto(const TFilterPass* Other) const {
    if (!Other || Other->Count() != Count())
        return false;
    for (int i = 1; i <= Count(); ++i)
        if (!GetCondition(i)->Equalto(Other->GetCondition(i)))
            return false;
    return true;
}

bool TFilterPass::Save(TFile& AFile) const {
    rtl::TByteWriter header;
    header.U16(HeaderSize);
    header.U16(0);
    header.I32(TotalSize());
    header.U16(uint16_t(Count()));
    header.PadTo(HeaderSize);
    bool ok = AFile.WriteBytes(header.Data());
    for (size_t i = 0; ok && i < FItems.size(); ++i)
        ok = FItems[i]->Save(AFile);
    return ok;
}

bool TFilterPass::Load(TFile& AFile) {
    Clear();
    uint8_t header[HeaderSize];
    if (!AFile.Read(header, HeaderSize) || rtl::GetU16(header) != HeaderSize)
        return false;
    const int count = rtl::GetU16(header + 8);
    for (int i = 0; i < count; ++i) {
        auto condition = std::make_unique<TCondition>();
        if (!condition->Load(AFile))
            return false;
        FItems.push_back(std::move(condition));
    }
    return true;
}

} // namespace korvex
