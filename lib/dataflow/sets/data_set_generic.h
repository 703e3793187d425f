#pragma once

// One data set as it travels down a data-flow chain: its kind, numbers and time,
// optional transient features and user-attribute results, and the results that
// processors attach. Sets are taken from and returned to per-kind pools of the
// analysis info; FUsedCounter counts the holders.

#include "lib/dataflow/sets/general_set_id.h"
#include "lib/model/attributes/attr_result.h"
#include "lib/model/attributes/attribute_id.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace korvex {

struct TEvent;

// The 16 transient features of a set, in the order of the feature file's descriptor.
using TFeatureData = std::array<float, 16>;

struct TGradingResult {
    bool Valid = false;
    double Historic = 0;
    double MaxHistoric = 0;
    double Severity = 0;
    int32_t Value = 0;
    int32_t Count = 0;
};

struct TClusterResult {
    int32_t ID = 0;
    int32_t Members = 0;
};

struct TPolygonResult {
    std::array<int32_t, 4> PolyGroupID{}; // groups A to D
};

// For each attribute number the index into a set's user-result array, -1 for none.
using TMapUserAttrToUsrIndex = std::array<int32_t, 256>;

// A user-result array shared by the sets that carry it.
using TAttrResultArrayRef = std::shared_ptr<TAttrResultArray>;

// Attribute values of a set decoded once while its source hands it on, for the
// attributes that its readers asked for before (the source's block, not owned).
// An attribute asked for that has no value here is noted, so that the source can
// decode it for the next sets; it is answered by the evaluator meanwhile.
//
// The values lie at their attributes' numbers and the state of each tells
// whether it is valid: a reader's look-up is one state and one value, with
// nothing to map in between (every set handed on is asked for several).
// Readers look up through a const block (TDataSetGeneric::FindDecoded) and
// note their asks through Notes: only a source's own block
// (TSourceDecodedValues) is written, by its source and in its notes.
struct TDecodedValues {
    // The attributes noted as asked for between two sets.
    static constexpr int Capacity = 16;
    // The state of an attribute.
    static constexpr uint8_t NeverAsked = 0;
    static constexpr uint8_t DecodedValid = 1;
    static constexpr uint8_t DecodedNotValid = 2;
    static constexpr uint8_t ByEvaluator = 0xFF;

    // The source's value of AAttr for the set handed on now.
    void Put(TAttributeID AAttr, double AValue, bool AValid) {
        Values[AAttr] = AValue;
        State[AAttr] = AValid ? DecodedValid : DecodedNotValid;
    }
    // AAttr was asked for and is new: the evaluator answers it from now on,
    // and the source may decode it for the next sets.
    void NoteAsked(TAttributeID AAttr);

    std::array<uint8_t, 256> State{};
    std::array<double, 256> Values{};
    std::array<TAttributeID, Capacity> Asked{}; // asked for since the last set
    int AskedCount = 0;
    // Where a reader notes an ask: the block itself when it is a source's own,
    // none for NoDecodedValues.
    TDecodedValues* Notes = nullptr;
};

// A source's own block: it writes the values, and readers note their asks in it.
struct TSourceDecodedValues : TDecodedValues {
    TSourceDecodedValues() { Notes = this; }
    TSourceDecodedValues(const TSourceDecodedValues&) = delete;
    TSourceDecodedValues& operator=(const TSourceDecodedValues&) = delete;
    // Nothing decoded, nothing asked.
    void Clear() {
        static_cast<TDecodedValues&>(*this) = TDecodedValues();
        Notes = this;
    }
};

// The values of a set that no source hands on: none, every attribute left to the
// evaluator. Every set carries these when it carries no others, so that a
// reader's look-up needs no test for a missing block. A const object without
// notes: nothing writes them, and a look-up notes nothing (no attribute is new).
constexpr TDecodedValues NoDecodedValuesOf() {
    TDecodedValues none;
    none.State.fill(TDecodedValues::ByEvaluator);
    return none;
}
inline constexpr TDecodedValues NoDecodedValues = NoDecodedValuesOf();
static_assert(std::ranges::none_of(NoDecodedValues.State,
                                   [](uint8_t AState) {
                                       return AState == TDecodedValues::NeverAsked;
                                   }),
              "a look-up in the empty block would note an attribute");

class TDataSetGeneric {
public:
    // All fields zero (the decoded values NoDecodedValues), kind gsid_Invalid and
    // no holder: the state in which a pool hands out a new object (the caller
    // initialises it with Init).
    TDataSetGeneric() = default;
    virtual ~TDataSetGeneric() = default;
    TDataSetGeneric(const TDataSetGeneric&) = delete;
    TDataSetGeneric& operator=(const TDataSetGeneric&) = delete;

    // A set made outside a pool: Init(0, 0, 0).
    static std::unique_ptr<TDataSetGeneric> Create();

    // Numbers and time; channel 0, not within an event, not artificial, one holder,
    // no feature data. (Defined here, as the source makes every set it hands on
    // with it.)
    void Init(int32_t ALogSetNo, int32_t ADataSetNo, int64_t ATime) {
        FLogSetNo = ALogSetNo;
        FDataSetNo = ADataSetNo;
        FTime = ATime;
        FChannel = 0;
        FWithinEvent = false;
        FArtificial = false;
        FUsedCounter = 1;
        FHasFeatureData = false;
        DropDecoded();
    }

    // Gives back what the set holds (feature data, user results); kinds with linked
    // sets override it to give those back first.
    virtual void Release() {
        FHasFeatureData = false;
        if (FUsrAttrResult) [[unlikely]]
            FUsrAttrResult.reset();
    }

    // Frees a set; one that still has holders is released first. Every owner frees
    // sets through this (a destructor cannot reach the Release of a descendant).
    static void Free(std::unique_ptr<TDataSetGeneric> ASet);

    void SetFeatureData(const TFeatureData& AFeatureData);
    void SetUsrAttrResult(TAttrResultArrayRef AUsrAttrResult) {
        FUsrAttrResult = std::move(AUsrAttrResult);
    }
    // The event set of the event the set belongs to; nullptr without event.
    TDataSetGeneric* GetEventSet() const;
    // Replaces number and time (an event set copies its first hit).
    void SetNumberAndTime(int32_t ADataSetNo, int64_t ATime) {
        FDataSetNo = ADataSetNo;
        FTime = ATime;
    }

    TGeneralSetID SetID() const { return FSetID; }
    void SetSetID(TGeneralSetID AValue) { FSetID = AValue; }
    int32_t LogSetNo() const { return FLogSetNo; }
    int32_t DataSetNo() const { return FDataSetNo; }
    int64_t Time() const { return FTime; }
    const TFeatureData& FeatureData() const { return FFeatureData; }
    bool HasFeatureData() const { return FHasFeatureData; }
    const TAttrResultArrayRef& UsrAttrResult() const { return FUsrAttrResult; }
    int32_t UsedCounter() const { return FUsedCounter; }
    void SetUsedCounter(int32_t AValue) { FUsedCounter = AValue; }
    int32_t Channel() const { return FChannel; }
    bool Artificial() const { return FArtificial; }

    // The value of AAttr decoded for the set, when it is; an attribute asked
    // for that is new to the source is noted in the source's block.
    bool FindDecoded(TAttributeID AAttr, double& Value, bool& Valid) {
        const uint8_t state = FDecoded->State[AAttr];
        if (state == TDecodedValues::DecodedValid) [[likely]] {
            Value = FDecoded->Values[AAttr];
            Valid = true;
            return true;
        }
        if (state == TDecodedValues::DecodedNotValid) {
            Value = FDecoded->Values[AAttr];
            Valid = false;
            return true;
        }
        // Only in a source's own block: all of the empty block's attributes
        // are the evaluator's.
        if (state == TDecodedValues::NeverAsked)
            FDecoded->Notes->NoteAsked(AAttr);
        return false;
    }
    // The values the source decoded for the set while it hands it on.
    void CarryDecoded(const TSourceDecodedValues& AValues) { FDecoded = &AValues; }
    // The set carries no decoded values: NoDecodedValues.
    void DropDecoded() { FDecoded = &NoDecodedValues; }
    const TDecodedValues& Decoded() const { return *FDecoded; }

    TGradingResult* FGrading = nullptr; // attached by a processor, not owned
    TClusterResult* FCluster = nullptr;
    TPolygonResult* FPolygon = nullptr;
    bool FWithinEvent = false;
    TEvent* FEvent = nullptr;

private:
    // The source's values while it hands the set on, else NoDecodedValues:
    // never null, so that a look-up tests no pointer.
    const TDecodedValues* FDecoded = &NoDecodedValues;

protected:
    TGeneralSetID FSetID = gsid_Invalid;
    int32_t FLogSetNo = 0;
    int32_t FDataSetNo = 0;
    int64_t FTime = 0;
    TFeatureData FFeatureData{};
    bool FHasFeatureData = false;
    TAttrResultArrayRef FUsrAttrResult;
    int32_t FUsedCounter = 0;
    int32_t FChannel = 0;
    bool FArtificial = false;
};

} // namespace korvex
