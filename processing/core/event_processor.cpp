#include "processing/core/event_processor.h"

#include "lib/dataflow/sets/analysis_info.h"
#include "lib/dataflow/source/data_source.h"
#include "lib/dataflow/userattr/basic_data.h"
#include "lib/text/blocks/huge_comment.h"

namespace korvex {

namespace {

TEventProcessor::TPropertiesDialog& PropertiesDialog() {
    static TEventProcessor::TPropertiesDialog dialog;
    return dialog;
}

} // namespace

void TEventProcessor::SetPropertiesDialog(TPropertiesDialog ADialog) {
    PropertiesDialog() = std::move(ADialog);
}

TEventProcessor::TEventProcessor() : FEventBuilder(std::make_unique<TEventBuilder>()) {
    FEventBuilder->SetOnEvent([this] { EventComplete(); });
    Comment().SetCaption(QStringLiteral("Event Building Processor"));
}

void TEventProcessor::Assign(const TEventProcessor* Source) {
    if (!Source || Source == this)
        return;
    Comment().Assign(Source->Comment());
    FEventBuilder->Assign(Source->FEventBuilder.get());
}

TDataControl* TEventProcessor::Duplicate() {
    auto* copy = New<TEventProcessor>();
    copy->TDataProcessor::Assign(this);
    copy->Assign(this);
    return copy;
}

void TEventProcessor::MarkWithinEvent(TDataSetGeneric* ASet) const {
    if (ASet)
        ASet->FWithinEvent = FEventBuilder->Event().Count > 0;
}

void TEventProcessor::OnCloseSection() {
    FEventBuilder->CloseEvent();
    TDataProcessor::OnCloseSection();
}

void TEventProcessor::OnParametricData(TDataSetGeneric* ASet) {
    FEventBuilder->CheckEventComplete(ASet);
    MarkWithinEvent(ASet);
    TDataProcessor::OnParametricData(ASet);
}

void TEventProcessor::OnStatusData(TDataSetGeneric* ASet) {
    FEventBuilder->CheckEventComplete(ASet);
    MarkWithinEvent(ASet);
    TDataProcessor::OnStatusData(ASet);
}

void TEventProcessor::OnLabelData(TDataSetGeneric* ASet) {
    MarkWithinEvent(ASet);
    TDataProcessor::OnLabelData(ASet);
}

void TEventProcessor::OnHitData(TDataSetGeneric* ASet) {
    if (FEventBuilder->AddHitSet(ASet) && BasicData())
        BasicData()->Info()->AllocateDataSet(ASet);
}

TSetKindMask TEventProcessor::RequiredSetKinds() const {
    return TSetKindMask(TDataProcessor::RequiredSetKinds() | skmHit | skmParametric);
}

void TEventProcessor::SetAvailableAttributes() {
    TDataProcessor::SetAvailableAttributes();
    FAttrsAvailable.Include(A_Events);
    FAttrsAvailable.IncludeRange(A_1HitC, A_7HitC);
    FAttrsAvailable.Include(A_SigsEvnt);
    FAttrsAvailable.IncludeRange(A_dT1_2, A_dT1_7);
    FAttrsAvailable.Include(A_SequCode);
    FAttrsAvailable.Include(A_DT1X);
    FAttrsAvailable.Include(A_dT1L);
}

bool TEventProcessor::Reset() {
    const bool result = TDataProcessor::Reset();
    if (BasicData())
        FBaseClockMS = BasicData()->GetBaseClockMS();
    ReleaseOpenHits();
    FEventBuilder->Reset(FBaseClockMS);
    return result;
}

bool TEventProcessor::EditProperties(TDataControl*, int) {
    const TPropertiesDialog& dialog = PropertiesDialog();
    if (!dialog || !dialog(*this))
        return false;
    NotifyModified({nmModified, nmResetRequired});
    return true;
}

void TEventProcessor::SendEvent() {
    TDataSource* source = DataSource();
    if (FEvent.Count < 1 || !source)
        return;
    source->CreateEventSet(&FEvent, [this](TDataSetGeneric* ASet) { OnEventData(ASet); });
}

void TEventProcessor::EventComplete() {
    const TEventSets& open = FEventBuilder->Event();
    FEvent.EventSet = nullptr;
    FEvent.Count = open.Count;
    for (int i = 0; i < open.Count; ++i) {
        TDataSetGeneric* hit = open.Sets[size_t(i)];
        TEventHit& entry = FEvent.Hits[size_t(i)];
        entry.Channel = hit->Channel();
        entry.TimeDifMS = (long double)(hit->Time() - open.FirstTime) * FBaseClockMS;
        entry.DataSet = hit;
    }
    SendEvent();
    TAnalysisInfo* info = BasicData() ? BasicData()->Info() : nullptr;
    for (int i = 0; i < FEvent.Count; ++i) {
        TDataSetGeneric* hit = FEvent.Hits[size_t(i)].DataSet;
        hit->FEvent = nullptr;
        if (info)
            info->DeAllocateDataSet(hit);
        FEvent.Hits[size_t(i)].DataSet = nullptr;
    }
    FEvent.Count = 0;
}

void TEventProcessor::ReleaseOpenHits() {
    const TEventSets& open = FEventBuilder->Event();
    if (BasicData())
        for (int i = 0; i < open.Count; ++i)
            BasicData()->Info()->DeAllocateDataSet(open.Sets[size_t(i)]);
    FEventBuilder->ClearEvent();
}

void TEventProcessor::BeforeDestruction() {
    ReleaseOpenHits();
    TDataProcessor::BeforeDestruction();
}

void TEventProcessor::BeforeBasicDataChange() {
    ReleaseOpenHits();
    TDataProcessor::BeforeBasicDataChange();
}

} // namespace korvex
