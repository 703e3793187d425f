#pragma once

// One filter pass: a conjunction of owned conditions, accessed 1-based.
//
// Record: a 32-byte header (header size u16 = 32, u16 zero, total size i32 =
// 32 + 16 x conditions, number of conditions u16, 22 zero bytes), then the
// condition records.

#include "processing/core/condition.h"
#include "processing/core/owned_list.h"

#include <QString>

#include <memory>

namespace korvex {

class TFilterPass;

// "<no condition>", "this condition is true:" or "all these conditions are true:"
// for a pass with no, one or several conditions: the words of the editor's tree
// and of the settings report.
QString PassSummary(const TFilterPass& Pass);

class TFilterPass {
public:
    static constexpr int HeaderSize = 32;

    TFilterPass() = default;
    ~TFilterPass();
    TFilterPass(const TFilterPass&) = delete;
    TFilterPass& operator=(const TFilterPass&) = delete;

    int Count() const { return FItems.Count(); }
    // 1-based; nullptr outside 1..Count.
    TCondition* GetCondition(int Index) const { return FItems.Get(Index); }
    TCondition* LastCondition() const { return FItems.Last(); }
    // 1-based index of the condition, 0 when absent.
    int IndexOf(const TCondition* Condition) const { return FItems.IndexOf(Condition); }

    void Clear() { FItems.Clear(); }
    // Clears, takes the source's data control and a copy of each condition.
    void Assign(const TFilterPass& Source);
    void SetDataControl(TDataControl* DataControl);
    // A condition with defaults, appended and bound to the pass's data control.
    TCondition* AddCondition();
    void DeleteConditionByIndex(int Index);
    void DeleteCondition(TCondition* Condition);
    // Takes a condition out of the pass (nullptr when absent) and puts one in before
    // the 1-based index (appended beyond the end); the moves of the filter use them.
    std::unique_ptr<TCondition> ExtractCondition(TCondition* Condition) {
        return FItems.Extract(Condition);
    }
    void InsertCondition(int Index, std::unique_ptr<TCondition> Condition) {
        FItems.Insert(Index, std::move(Condition));
    }

    // True when every condition passes; an empty pass passes.
    bool Pass(TDataSetGeneric* DataSet) const;
    // "No filter" for an empty pass, else the conditions joined by " AND ".
    void FilterText(QString& Text) const;
    bool Equalto(const TFilterPass* Other) const;

    TDataControl* BasicData() const { return FDataControl; }

    int TotalSize() const { return HeaderSize + TCondition::RecordSize * Count(); }
    bool Save(TFile& AFile) const;
    // Clears first; keeps the conditions read before a failure. Does not bind them.
    bool Load(TFile& AFile);

private:
    TOwnedList<TCondition> FItems;
    TDataControl* FDataControl = nullptr; // not owned
};

} // namespace korvex
