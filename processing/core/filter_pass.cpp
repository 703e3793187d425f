#include "processing/core/filter_pass.h"

#include "lib/files/file.h"
#include "platform/rtl/binary.h"

namespace korvex {

QString PassSummary(const TFilterPass& Pass) {
    if (Pass.Count() == 0)
        return QStringLiteral("<no condition>");
    return Pass.Count() == 1 ? QStringLiteral("this condition is true:")
                             : QStringLiteral("all these conditions are true:");
}

TFilterPass::~TFilterPass() = default;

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
    TCondition* result = FItems.Append(std::make_unique<TCondition>());
    result->SetDataControl(FDataControl);
    return result;
}

void TFilterPass::DeleteConditionByIndex(int Index) {
    FItems.Delete(Index);
}

void TFilterPass::DeleteCondition(TCondition* Condition) {
    DeleteConditionByIndex(IndexOf(Condition));
}

bool TFilterPass::Pass(TDataSetGeneric* DataSet) const {
    for (const auto& c : FItems)
        if (!c->Pass(DataSet))
            return false;
    return true;
}

void TFilterPass::FilterText(QString& Text) const {
    if (Count() == 0) {
        Text = QStringLiteral("No filter");
        return;
    }
    Text.clear();
    for (const auto& c : FItems) {
        QString part;
        c->GetString(true, true, true, part);
        if (c.get() != GetCondition(1))
            Text += QStringLiteral(" AND ");
        Text += part;
    }
}

bool TFilterPass::Equalto(const TFilterPass* Other) const {
    return Other && FItems.Equalto(Other->FItems);
}

bool TFilterPass::Save(TFile& AFile) const {
    rtl::TByteWriter header;
    header.U16(HeaderSize);
    header.U16(0);
    header.I32(TotalSize());
    header.U16(uint16_t(Count()));
    header.PadTo(HeaderSize);
    bool ok = AFile.WriteBytes(header.Data());
    for (int i = 1; ok && i <= Count(); ++i)
        ok = GetCondition(i)->Save(AFile);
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
        FItems.Append(std::move(condition));
    }
    return true;
}

} // namespace korvex
