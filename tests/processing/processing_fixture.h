#pragma once

// A small chain for processing tests: hit sets whose channel, time and artificial
// flag a test sets, an analysis info whose values come from a table, a scripted
// source that hands out timed sets and makes event sets, and a leaf that records
// the events it receives.

#include "lib/dataflow/sets/analysis_info.h"
#include "lib/dataflow/source/data_source.h"
#include "lib/dataflow/userattr/basic_data.h"
#include "lib/files/file.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace korvex::test {

class TTestHit : public TDataSetGeneric {
public:
    TTestHit() = default;
    TTestHit(int AChannel, int64_t ATime, bool AArtificial = false) {
        Setup(AChannel, ATime, AArtificial);
    }
    void Setup(int AChannel, int64_t ATime, bool AArtificial = false) {
        FSetID = gsid_PRI_Hit;
        FChannel = AChannel;
        FTime = ATime;
        FArtificial = AArtificial;
    }
    static const TDataSetClass* Class() {
        static const TDataSetClass cls{QStringLiteral("TTestHit"), DataSetGenericClass(),
                                       [] { return std::make_unique<TTestHit>(); }};
        return &cls;
    }
};

// Values of (set, attribute) from a table; every kind answers through it.
class TTestInfo : public TAnalysisInfo {
public:
    void InitDataSetClasses() override { FDataSetClasses.fill(TTestHit::Class()); }
    void InitSetResponder(TJumpOnSet& DataSetResponder, const TMapUserAttrToUsrIndex*) override {
        for (auto& entry : DataSetResponder)
            entry = [this](TDataSetGeneric* ASet, TAttributeID AAttr, double& AValue) {
                auto it = Values.find({ASet, int(AAttr)});
                if (it == Values.end())
                    return false;
                AValue = it->second;
                return true;
            };
    }
    std::map<std::pair<const TDataSetGeneric*, int>, double> Values;
};

// One scripted set: kind (hit, parametric, status or label), channel and time.
struct TTimedSet {
    TGeneralSetID Kind = gsid_PRI_Hit;
    int Channel = 0;
    int64_t Time = 0;
};

// What an event set carried when it was made.
struct TEventRecord {
    std::vector<int> Channels;
    std::vector<long double> TimesMS;
};

class TTestSource : public TDataSource {
public:
    std::deque<TTimedSet> Script;
    std::vector<TEventRecord> EventsMade;
    // The WithinEvent flag of each non-hit set after the tree saw it.
    std::vector<bool> WithinEvent;

    TProcessResult DoNextEx(int Counter, TProcessMode AProcessMode, int MaxTimeMS) override {
        return RunStep(Counter, AProcessMode, MaxTimeMS);
    }
    void CreateEventSet(PEvent Event, const TOnDataSet& AOnEventData) override {
        TEventRecord record;
        for (int i = 0; i < Event->Count; ++i) {
            record.Channels.push_back(Event->Hits[size_t(i)].Channel);
            record.TimesMS.push_back(Event->Hits[size_t(i)].TimeDifMS);
            Event->Hits[size_t(i)].DataSet->FEvent = Event;
        }
        EventsMade.push_back(record);
        TDataSetGeneric* set = FInfo->CreateDataSet(gsid_PRI_Hit_Event);
        set->Init(++FInfo->FLogSetNo, 0, Event->Count ? Event->Hits[0].DataSet->Time() : 0);
        Event->EventSet = set;
        AOnEventData(set);
        FInfo->DeAllocateDataSet(set);
        NoteEventDelivered();
    }
    void CreateLocSet(PLocationResult, const TOnDataSet&) override {}
    TTestInfo& Info() { return *FInfo; }

protected:
    void CreateBasicData() override {
        FInfo = TAnalysisInfo::Create<TTestInfo>();
        FBasic = std::make_unique<TBasicData>(FInfo.get());
        SetOwnBasicData(FBasic.get());
    }
    void DestroyBasicData() override {
        FBasic.reset();
        FInfo.reset();
    }
    TReadResult ReadNextSet() override {
        if (Script.empty())
            return rrEndOfData;
        const TTimedSet next = Script.front();
        Script.pop_front();
        auto* set = static_cast<TTestHit*>(FInfo->CreateDataSet(next.Kind));
        set->Init(++FInfo->FLogSetNo, FInfo->FLogSetNo, next.Time);
        set->Setup(next.Channel, next.Time);
        set->SetSetID(next.Kind);
        switch (next.Kind) {
        case gsid_PRI_Hit:
            OnHitData(set);
            NoteHitDelivered();
            break;
        case gsid_PRI_Pax:
            OnParametricData(set);
            break;
        case gsid_PRI_Status:
            OnStatusData(set);
            break;
        default:
            OnLabelData(set);
            break;
        }
        if (next.Kind != gsid_PRI_Hit)
            WithinEvent.push_back(set->FWithinEvent);
        FInfo->DeAllocateDataSet(set);
        return rrDelivered;
    }

private:
    std::unique_ptr<TTestInfo> FInfo;
    std::unique_ptr<TBasicData> FBasic;
};

// Counts what reaches it.
class TCountingLeaf : public TDataControl {
public:
    explicit TCountingLeaf(TSetKindMask AMask) : FMask(AMask) {}
    TSetKindMask RequiredSetKinds() const override { return FMask; }
    void OnHitData(TDataSetGeneric*) override { ++Hits; }
    void OnEventData(TDataSetGeneric*) override { ++Events; }
    void OnStatusData(TDataSetGeneric*) override { ++Others; }
    void OnParametricData(TDataSetGeneric*) override { ++Others; }
    void OnLabelData(TDataSetGeneric*) override { ++Others; }
    int Hits = 0;
    int Events = 0;
    int Others = 0;

private:
    TSetKindMask FMask;
};

// The bytes of a file.
inline QByteArray FileBytes(const QString& APath) {
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes bytes into a new file and opens it for reading.
inline bool WriteAndOpen(TFile& AFile, const QByteArray& ABytes) {
    QFile f(AFile.FileName());
    if (!f.open(QIODevice::WriteOnly) || f.write(ABytes) != ABytes.size())
        return false;
    f.close();
    return AFile.OpenRead(fsRead);
}

// The bytes ASave writes into a new file; empty when it fails.
inline QByteArray SaveToBytes(const std::function<bool(TFile&)>& ASave) {
    const QString path = FreshDir() + QStringLiteral("/block.bin");
    {
        TFile f(path);
        if (!f.OpenCreate() || !ASave(f))
            return QByteArray();
    }
    return FileBytes(path);
}

} // namespace korvex::test
