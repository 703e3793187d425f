#pragma once

// A filter: a disjunction of owned filter passes (accessed 1-based), each a
// conjunction of conditions, with a caption and comment. A filter without passes,
// or with only empty passes, passes every set. Conditions are evaluated only after
// Reset bound them to the owning data control.
//
// Block: a 512-byte header (header size u16 = 512, version u16 = 256, total size
// i32, number of passes u16, 502 zero bytes), the pass records, then the comment
// as a THugeComment block.

#include "processing/core/filter_pass.h"

#include "lib/model/attributes/attribute_id.h"
#include "lib/model/attributes/attributes.h"

#include <QString>

#include <memory>
#include <vector>

namespace korvex {

class TAttributeList;
class THugeComment;

// The parametric attributes: PCTD, PCTA, Param0..7, LoadSlope, PCTE, PaxEu0..7,
// Pulsing and PaxStatus. A parametric selection is one condition on one of them.
bool IsParametricAttribute(TAttributeID A);
TAttributes ParametricAttributes();

class TFilter {
public:
    static constexpr int HeaderSize = 512;
    static constexpr uint16_t Version = 256;

    TFilter();
    ~TFilter();
    TFilter(const TFilter&) = delete;
    TFilter& operator=(const TFilter&) = delete;

    int Count() const { return FItems.Count(); }
    // 1-based; nullptr outside 1..Count.
    TFilterPass* GetPass(int Index) const { return FItems.Get(Index); }
    // Frees the passes; the comment stays.
    void Clear() { FItems.Clear(); }

    // Binds every pass to the control, then CheckIfPaxFilter.
    void Reset(TDataControl* DataControl);
    void Assign(const TFilter& Source);

    TFilterPass* AddFilterPass();
    // A new pass before the 1-based index (appended beyond the end); not bound.
    TFilterPass* InsertFilterPass(int Index);
    void DeleteFilterPassByIndex(int Index);
    void DeleteFilterPass(TFilterPass* Pass);
    // The pass that holds the condition; nullptr when none.
    TFilterPass* FindFilterPass(const TCondition* Condition) const;
    TCondition* GetCondition(int PassIndex, int ConditionIndex) const;
    // 1-based index, -1 when absent.
    int IndexOf(const TFilterPass* Pass) const;

    // List operations on passes; nothing when an index lies outside 1..Count.
    void Exchange(int Index1, int Index2);
    void MoveByIndex(int FromIndex, int ToIndex);
    void MovePass(TFilterPass* Pass, TFilterPass* Target);
    // Within one pass Condition moves to Target's index; across passes it is taken
    // out of its pass and inserted into Target's pass at Target's index.
    void MoveCondition(TCondition* Condition, TCondition* Target);
    // Condition becomes the first condition of Pass.
    void MoveConditionToPass(TCondition* Condition, TFilterPass* Pass);

    bool Pass(TDataSetGeneric* DataSet) const;
    void FilterText(QString& Text) const;
    // No pass holds a condition.
    bool NoFilter() const;
    // Every pass holds at most one condition, and that one is on A_Channel.
    bool ChannelConditionsOnly() const;
    // Deletes empty passes and, in the others, conditions equal to an earlier one.
    void Pack();
    bool Equalto(const TFilter* Other) const;

    void CheckIfPaxFilter();
    // The filter becomes one pass with one condition (Attribute, frNone, 0).
    void SetPaxFilterAttr(TAttributeID Attribute);
    bool IsPaxFilter() const { return FIsPaxFilter; }
    TAttributeID PaxFilterAttr() const { return FPaxFilterAttr; }

    void AddAttrsToProcess(TAttributeList& AttributeList) const;
    void BuildConditionList(std::vector<TCondition*>& List) const;

    THugeComment& Comment() const { return *FComment; }
    TDataControl* DataControl() const { return FDataControl; }

    int TotalSize() const;
    // False also when the bytes written differ from TotalSize.
    bool Save(TFile& AFile) const;
    // Clears first; keeps the passes read before a failure; the comment is read only
    // when every pass was. Does not bind the conditions: the owner calls Reset.
    bool Load(TFile& AFile);

private:
    TOwnedList<TFilterPass> FItems;
    std::unique_ptr<THugeComment> FComment;
    TDataControl* FDataControl = nullptr; // not owned
    bool FIsPaxFilter = false;
    TAttributeID FPaxFilterAttr = A_none;
};

} // namespace korvex
