#pragma once

// The value and text access of one data source: every control of its chain asks
// here for the value of an attribute of a set and for the texts of attributes. It
// owns the source's attribute format and user-attribute mapper.

#include "lib/dataflow/sets/analysis_info.h"
#include "lib/dataflow/userattr/user_attr_mapper.h"
#include "lib/model/attributes/attribute_format.h"

#include <QString>

#include <memory>
#include <span>

namespace korvex {

class TBasicData {
public:
    explicit TBasicData(TAnalysisInfo* AAnalysisInfo);
    virtual ~TBasicData();
    TBasicData(const TBasicData&) = delete;
    TBasicData& operator=(const TBasicData&) = delete;

    // Resets the analysis info and binds the jump table to its evaluators.
    void Reset();

    bool GetDSetValue(TDataSetGeneric* DataSet, TAttributeID Attribute, double& Value) const {
        // A set being handed on may carry the values decoded for it: those are read
        // here, in the reader's code; everything else in EvaluateDSetValue.
        if (DataSet) {
            bool valid = false;
            if (DataSet->FindDecoded(Attribute, Value, valid))
                return valid;
        }
        return EvaluateDSetValue(DataSet, Attribute, Value);
    }
    // In the order of Attrs; false at the first attribute that is not valid. The
    // double variant writes every value it asks for, the single one only valid ones.
    // Values must be at least as long as Attrs.
    bool GetDSetValues(TDataSetGeneric* DataSet, std::span<const TAttributeID> Attrs,
                       std::span<double> Values) const;
    bool GetDSetValuesSingle(TDataSetGeneric* DataSet, std::span<const TAttributeID> Attrs,
                             std::span<float> Values) const;
    bool GetDSetValueAsString(TDataSetGeneric* ADataSet, TAttributeID Attribute,
                              QString& AString) const;

    QString AttrToString(TAttributeID AttrID, long double Value, bool IsEvaluated) const;
    QString AttrToCutString(TAttributeID AttrID, long double Value, bool IsEvaluated) const;

    // User attributes: the texts of the mapped attribute, "n/a" when none is mapped;
    // A_PaxEu0..7 with a converter: the converter channel's texts.
    QString GetAttrStr(TAttributeID AttrID) const;
    QString GetAttrLongStr(TAttributeID AttrID) const;
    QString GetAttrUnitStr(TAttributeID AttrID) const;
    QString GetAttrDescStr(TAttributeID AttrID) const;
    QString GetAttrLongUnitStr(TAttributeID AttrID) const;

    bool PulsingRunning() const { return FInfo->CalRunning(); }

    // Times in seconds.
    double GetTimeDifSec(const TDataSetGeneric* FstSet, const TDataSetGeneric* ScndSet) const;
    double GetFirstTime() const;
    double GetTimeOfSetAbs(const TDataSetGeneric* ADataSet) const;
    double GetTimeOfSetRel(const TDataSetGeneric* ADataSet) const;
    double GetBaseClockUS() const;
    double GetBaseClockMS() const;

    TAnalysisInfo* Info() const { return FInfo; }
    TUserAttrMapper& UserAttrMapper() const { return *FUserAttrMapper; }
    const TAttributeFormat& AttrFormat() const { return *FAttrFormat; }
    TJumpOnSet& JumpOnSet() { return FJumpOnSet; }

private:
    // GetDSetValue of an attribute that the set does not carry decoded: its kind's
    // evaluator. Marked cold for the readers that GetDSetValue is taken in by: a
    // reader's loop that may call it keeps its own values in memory throughout
    // otherwise (the call would take the floating-point registers), and the sum or
    // product it builds from the decoded values then waits on memory at each step.
    [[gnu::cold]] bool EvaluateDSetValue(TDataSetGeneric* DataSet, TAttributeID Attribute,
                                         double& Value) const;

    enum class TTextKind { Short, Long, Unit, Desc };
    QString AttrText(TAttributeID AttrID, TTextKind AKind) const;
    double TicksToSec(int64_t ATicks) const;

    TAnalysisInfo* FInfo; // not owned
    std::unique_ptr<TUserAttrMapper> FUserAttrMapper;
    TJumpOnSet FJumpOnSet;
    std::unique_ptr<TAttributeFormat> FAttrFormat;
};

} // namespace korvex
