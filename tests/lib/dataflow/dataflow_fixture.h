#pragma once

// A small data-flow tree for tests: a scripted source that hands out sets of the
// listed kinds, a processor that passes everything on, and leaves that record what
// reaches them.

#include "lib/dataflow/sets/analysis_info.h"
#include "lib/dataflow/source/data_source.h"
#include "lib/dataflow/userattr/basic_data.h"
#include "lib/text/blocks/huge_comment.h"
#include "platform/dialogs/messages/scripted_responder.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

namespace korvex::test {

// What the scripted source reads next.
enum class TScript { Hit, Pax, Status, Label, DateTime, Event, Location, Wait };

class TStubSource : public TDataSource {
public:
    std::deque<TScript> Script;
    int TermAfter = -1; // termination set number: reached after this many sets
    int Delivered = 0;
    int CloseSections = 0;
    std::function<void()> AfterEachSet; // e.g. a clock step or a user break

    TProcessResult DoNextEx(int Counter, TProcessMode AProcessMode, int MaxTimeMS) override {
        return RunStep(Counter, AProcessMode, MaxTimeMS);
    }
    void CreateEventSet(PEvent, const TOnDataSet& AOnEventData) override { Deliver(gsid_PRI_Hit_Event, AOnEventData); }
    void CreateLocSet(PLocationResult, const TOnDataSet& AOnLocationData) override {
        Deliver(gsid_PRI_Hit_Loc, AOnLocationData);
    }
    void OnCloseSection() override {
        ++CloseSections;
        TDataSource::OnCloseSection();
    }
    TAnalysisInfo& Info() { return *FInfo; }
    TBasicData& Basic() { return *FBasic; }
    int64_t Hits() const { return HitCounter(); }

protected:
    void CreateBasicData() override {
        FInfo = TAnalysisInfo::Create();
        FBasic = std::make_unique<TBasicData>(FInfo.get());
        SetOwnBasicData(FBasic.get());
    }
    void DestroyBasicData() override {
        FBasic.reset();
        FInfo.reset();
    }
    bool TerminationReached() const override { return TermAfter >= 0 && Delivered >= TermAfter; }

    TReadResult ReadNextSet() override {
        if (Script.empty())
            return rrEndOfData;
        const TScript next = Script.front();
        Script.pop_front();
        switch (next) {
        case TScript::Wait: return rrWaitOnline;
        case TScript::Hit:
            Deliver(gsid_PRI_Hit, [this](TDataSetGeneric* s) { OnHitData(s); });
            NoteHitDelivered();
            break;
        case TScript::Pax: Deliver(gsid_PRI_Pax, [this](TDataSetGeneric* s) { OnParametricData(s); }); break;
        case TScript::Status: Deliver(gsid_PRI_Status, [this](TDataSetGeneric* s) { OnStatusData(s); }); break;
        case TScript::Label:
            Deliver(gsid_PRI_Label, [this](TDataSetGeneric* s) { OnLabelData(s); });
            NoteLabelDelivered();
            break;
        case TScript::DateTime: Deliver(gsid_PRI_DateTime, [this](TDataSetGeneric* s) { OnDateTimeData(s); }); break;
        case TScript::Event:
            CreateEventSet(nullptr, [this](TDataSetGeneric* s) { OnEventData(s); });
            NoteEventDelivered();
            break;
        case TScript::Location:
            CreateLocSet(nullptr, [this](TDataSetGeneric* s) { OnLocationData(s); });
            NoteLocationDelivered();
            break;
        }
        ++Delivered;
        if (AfterEachSet)
            AfterEachSet();
        return rrDelivered;
    }

private:
    void Deliver(TGeneralSetID AKind, const TOnDataSet& AHandler) {
        TDataSetGeneric* set = FInfo->CreateDataSet(AKind);
        ++FInfo->FLogSetNo;
        set->Init(FInfo->FLogSetNo, Delivered + 1, Delivered);
        AHandler(set);
        FInfo->DeAllocateDataSet(set);
    }

    std::unique_ptr<TAnalysisInfo> FInfo;
    std::unique_ptr<TBasicData> FBasic;
};

// Passes every set on; can be duplicated into another chain.
class TStubProcessor : public TDataServer {
public:
    explicit TStubProcessor(const QString& ACaption = QStringLiteral("P"), bool AEditable = true) {
        FControlType = dctFilter;
        FAllowEditProp = AEditable;
        Comment().SetCaption(ACaption);
    }
    bool IsProcessor() const override { return true; }
    bool CanDuplicate() const override { return true; }
    TDataControl* Duplicate() override { return New<TStubProcessor>(Caption() + QStringLiteral("'")); }
    bool EditProperties(TDataControl* CalledBy, int) override {
        EditedFor = CalledBy;
        ++Edits;
        return true;
    }
    TDataControl* EditedFor = nullptr;
    int Edits = 0;
};

// Records "<caption>:<kind>:<logical set number>" of everything it receives.
class TRecordingLeaf : public TDataControl {
public:
    TRecordingLeaf(QStringList* ALog, const QString& ACaption, TSetKindMask AMask) : FLog(ALog), FMask(AMask) {
        Comment().SetCaption(ACaption);
    }
    TSetKindMask RequiredSetKinds() const override { return FMask; }
    void OnHitData(TDataSetGeneric* s) override { Record("hit", s); }
    void OnParametricData(TDataSetGeneric* s) override { Record("pax", s); }
    void OnStatusData(TDataSetGeneric* s) override { Record("status", s); }
    void OnLabelData(TDataSetGeneric* s) override { Record("label", s); }
    void OnDateTimeData(TDataSetGeneric* s) override { Record("datetime", s); }
    void OnEventData(TDataSetGeneric* s) override { Record("event", s); }
    void OnLocationData(TDataSetGeneric* s) override { Record("location", s); }
    void NotifyCalStart() override { Record("calstart", nullptr); }
    void OnCloseSection() override { Record("close", nullptr); }

    std::function<void(TRecordingLeaf*)> OnAnyData; // runs after recording

private:
    void Record(const char* AKind, TDataSetGeneric* s) {
        FLog->append(Caption() + QLatin1Char(':') + QLatin1String(AKind) +
                     (s ? QLatin1Char(':') + QString::number(s->LogSetNo()) : QString()));
        if (OnAnyData)
            OnAnyData(this);
    }
    QStringList* FLog;
    TSetKindMask FMask;
};

// A fixture with a source, a log for the leaves and a responder for the boxes.
class TTreeFixture : public ::testing::Test {
protected:
    QStringList Log;
    dialogs::TScriptedResponder Boxes;
    dialogs::TScopedMessageService Scope{Boxes};
    TOwnedControl<TStubSource> Source = MakeControl<TStubSource>();
};

} // namespace korvex::test
