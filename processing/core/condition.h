#pragma once

// One filter condition: an attribute of a data set compared with a constant or with
// the value of a filter variable (read once, when the condition is bound to its
// data control).
//
// Record (16 bytes, little-endian): record size u16 = 16, attribute u8, relation u8,
// value single, filter variable number u8 (0 = constant), seven zero bytes.

#include "lib/model/attributes/attribute_id.h"

#include <QString>

#include <cstdint>

namespace korvex {

class TDataControl;
class TDataSetGeneric;
class TFile;

enum TFilterRelation : uint8_t {
    frNone,
    frLower,
    frLowerEqual,
    frEqual,
    frNoEqual,
    frGreaterEqual,
    frGreater
};
inline constexpr int FilterRelationCount = 7;

// "na", "<", "<=", "=", "<>", ">=", ">"; empty outside the table.
QString FilterRelationText(int ARelation);

// The flag attributes, whose conditions BooleanCheck turns into "= 0" or "= 1".
bool IsFlagAttribute(TAttributeID A);

class TCondition {
public:
    static constexpr int RecordSize = 16;
    // The record holds variable numbers up to this one.
    static constexpr int MaxVarIndex = 255;

    TCondition() = default;
    TCondition(const TCondition&) = delete;
    TCondition& operator=(const TCondition&) = delete;

    // Attribute, relation, data control, value and variable number (not AlwaysTrue).
    void Assign(const TCondition& Source);
    // Sets the three and clears AlwaysTrue.
    void Setup(TAttributeID Attribute, TFilterRelation Relation, float Value);
    // Binds the condition; a variable-driven condition takes the variable's value.
    void SetDataControl(TDataControl* DataControl);
    // False when the set has no value of the attribute (or the condition is unbound).
    bool Pass(TDataSetGeneric* DataSet) const;
    void GetString(bool ShowAttribute, bool ShowRelation, bool ShowValue, QString& Text) const;
    // Normalises a condition on a flag attribute to "= 0" or "= 1"; True when changed.
    bool BooleanCheck();
    bool Equalto(const TCondition* Other) const;

    int TotalSize() const { return RecordSize; }
    bool Save(TFile& AFile) const;
    // Fails on a short read, a size field other than 16, and a relation byte outside
    // the relation table (which would otherwise index its texts).
    bool Load(TFile& AFile);

    TAttributeID Attribute() const { return FAttribute; }
    void SetAttribute(TAttributeID AValue) { FAttribute = AValue; }
    TFilterRelation Relation() const { return FRelation; }
    // A value outside the table becomes frNone.
    void SetRelation(TFilterRelation AValue);
    float Value() const { return FValue; }
    void SetValue(float AValue) { FValue = AValue; }
    TDataControl* DataControl() const { return FDataControl; }
    bool AlwaysTrue() const { return FAlwaysTrue; }
    void SetAlwaysTrue(bool AValue) { FAlwaysTrue = AValue; }
    int32_t VarIndex() const { return FVarIndex; }
    // Held within 0..255, the range of the record.
    void SetVarIndex(int32_t AValue);

private:
    TAttributeID FAttribute = A_AmpdB;
    TFilterRelation FRelation = frGreaterEqual;
    float FValue = 0.0f;
    TDataControl* FDataControl = nullptr; // not owned
    bool FAlwaysTrue = false;
    int32_t FVarIndex = 0;
};

} // namespace korvex
