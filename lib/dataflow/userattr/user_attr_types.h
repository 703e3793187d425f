#pragma once

// The kinds of user attributes: how many variables (attribute numbers) and
// arguments (single-precision constants) each reads, its formula text, its group
// and whether it is a running statistic.

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace korvex {

// The error of the attribute lists for an index outside 0..ACount-1.
inline void CheckUserAttrListIndex(int AIndex, int ACount) {
    if (AIndex < 0 || AIndex >= ACount)
        throw std::out_of_range("List index out of bounds (" + std::to_string(AIndex) + ")");
}

// The kind of data set an attribute is evaluated on.
enum TAEDataType : uint8_t { aedtAuto, aedtStatus, aedtParam, aedtHit };
inline constexpr int AEDataTypeCount = 4;

enum TUserAttrType : uint8_t {
    uatNone,
    uatMin,
    uatMax,
    uatDevide,
    uatMulp,
    uatSum,
    uatMean,
    uatVariance,
    uatStdDev,
    uatAvgChange,
    uatLinMXT,
    uatLinXTM,
    uatInRange,
    uatPower,
    uatAmpCorr,
    uatAxPlusBy,
    uatDeviation,
    uatLogarithm,
    uatExternalEval,
    uatSimpleRate,
    uatDeltaRate1,
    uatDeltaRate2,
    uatLogN,
};
inline constexpr int UserAttrTypeCount = 23;

// A set of kinds.
class TUserAttrTypes {
public:
    constexpr TUserAttrTypes() = default;
    constexpr TUserAttrTypes(std::initializer_list<TUserAttrType> ATypes) {
        for (TUserAttrType t : ATypes)
            Include(t);
    }
    static constexpr TUserAttrTypes All() {
        TUserAttrTypes result;
        result.FBits = (1u << UserAttrTypeCount) - 1;
        return result;
    }
    constexpr bool Contains(TUserAttrType AType) const { return (FBits >> AType) & 1u; }
    constexpr void Include(TUserAttrType AType) { FBits |= 1u << AType; }
    constexpr TUserAttrTypes& operator+=(TUserAttrTypes AOther) {
        FBits |= AOther.FBits;
        return *this;
    }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr bool operator==(const TUserAttrTypes&) const = default;

private:
    uint32_t FBits = 0;
};

struct TUserAttrTypeInfo {
    int NumVars;
    int NumArgs;
    const char* Formula; // nullptr: none
    bool Statistical;
};

// The table row of a kind (uatNone's row for a number outside the kinds).
const TUserAttrTypeInfo& UserAttrTypeInfo(int AType);
// The formula text; empty for kinds without one.
QString UserAttrFormulaText(int AType);
// The statistical kinds, the only ones that can be grouped.
TUserAttrTypes StatisticalUserAttrTypes();

struct TUserAttrGroup {
    const char* Caption;
    TUserAttrTypes Members;
};
inline constexpr int UserAttrGroupCount = 6;
// "Statistics", "Operators", "Logical", "Linear Scale", "Amplitude Correction", "Rates".
const TUserAttrGroup& UserAttrGroup(int AIndex);

} // namespace korvex
