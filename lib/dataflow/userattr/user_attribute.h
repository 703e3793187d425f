#pragma once

// A user attribute: a formula over other attributes, evaluated data set by data set,
// that occupies one of the user numbers A_User01..A_User63. Its evaluators (one per
// group value for a grouped statistic) do the computing; the attribute holds the
// definition and creates, groups and drives them.
//
// Record "UsrAttr" (512 bytes, little-endian, texts UTF-8 zero-terminated):
//   0   8 "UsrAttr"            8  2 version 256      10  2 record size 512
//  12   4 total size 512      16  2 kind             18  2 attribute number
//  20   8 short name          28 32 long name        60 128 description
// 188  16 unit text          204  2 variables       206  2 arguments
// 208  64 variables (u16 each, 32)                  272 128 arguments (single, 32)
// 400   2 group attribute    402  1 data type       403 109 zero

#include "lib/dataflow/userattr/user_attr_types.h"
#include "lib/model/attributes/attribute_id.h"
#include "lib/text/unicodes/unicodes.h"

#include <QString>

#include <memory>
#include <vector>

namespace korvex {

class IAttributeSource;
class TDataSetGeneric;
class TEvaluator;
class TFile;
class TUserAttrHandler;
class TUserAttrMapper;

class TUserAttribute {
public:
    static constexpr int RecordSize = 512;
    static constexpr uint16_t Version = 256;
    static constexpr int GroupSlots = 1024;
    static constexpr int MaxStoredItems = 32; // variables and arguments in a record

    // Makes an attribute of type T and brings it to life with Reset(nullptr), which
    // is virtual and cannot run from the constructor.
    template <typename T = TUserAttribute, typename... Args>
    static std::unique_ptr<T> Create(Args&&... AArgs) {
        auto result = std::make_unique<T>(std::forward<Args>(AArgs)...);
        result->Reset(nullptr);
        return result;
    }

    explicit TUserAttribute(TUserAttrType AAttrType);
    virtual ~TUserAttribute();
    TUserAttribute(const TUserAttribute&) = delete;
    TUserAttribute& operator=(const TUserAttribute&) = delete;

    // A new attribute of the same class with kind AAttrType, reset (the class
    // reference of the original design).
    virtual std::unique_ptr<TUserAttribute> NewOfSameClass(TUserAttrType AAttrType) const;
    // True for a state-range attribute.
    virtual bool IsStateRange() const { return false; }

    // Variable and argument Index, counted from 1; A_none and 0 outside.
    virtual TAttributeID GetVar(int Index) const;
    virtual void SetVar(int Index, TAttributeID AttrID);
    virtual float GetArg(int Index) const;
    virtual void SetArg(int Index, float Value);
    // The main evaluator's value; 0 without one.
    virtual double GetValue() const;
    // The statistical kinds, or an attribute that reads a statistical user attribute
    // (asked along the chain; a chain back to an attribute on it is not followed).
    virtual bool IsStatistical() const;
    virtual void Assign(const TUserAttribute& Source);
    virtual void Reset(IAttributeSource* ADataControl);
    virtual QString FunctionLongStr(IAttributeSource* ADataControl) const;
    virtual QString FunctionDescStr(IAttributeSource* ADataControl) const;
    virtual void SetDefaultText();

    QString GetVarCaption(int Index) const;
    QString GetArgCaption(int Index) const;
    // The evaluator that takes ASet: the main one, or that of the set's group value.
    TEvaluator* GetGroupEvaluator(TDataSetGeneric* ASet);

    int TotalSize() const { return RecordSize; }
    bool Load(TFile& AFile);
    bool Save(TFile& AFile);

    TAttributeID UsrAttrID() const { return FUsrAttrID; }
    void SetUsrAttrID(TAttributeID AValue) { FUsrAttrID = AValue; }
    TAttributeID GrpAttrID() const { return FGrpAttrID; }
    void SetGrpAttrID(TAttributeID AValue) { FGrpAttrID = AValue; }
    TUserAttrType AttrType() const { return FAttrType; }
    void SetAttrType(TUserAttrType Value);
    QString ShortName() const { return FShortName.Text(); }
    void SetShortName(const QString& AValue) { FShortName = AValue; }
    QString LongName() const { return FLongName.Text(); }
    void SetLongName(const QString& AValue) { FLongName = AValue; }
    QString Description() const { return FDescription.Text(); }
    void SetDescription(const QString& AValue) { FDescription = AValue; }
    QString UnitText() const { return FUnitText.Text(); }
    void SetUnitText(const QString& AValue) { FUnitText = AValue; }
    TAEDataType AEDataType() const { return FAEDataType; }
    void SetAEDataType(TAEDataType AValue) { FAEDataType = AValue; }
    bool ExternalValid() const { return FExternalValid; }
    void SetExternalValid(bool AValue) { FExternalValid = AValue; }
    double Value() const { return GetValue(); }
    int NumVars() const { return FNumVars; }
    int NumArgs() const { return FNumArgs; }
    bool CanGroup() const { return FCanGroup; }
    const std::vector<float>& Args() const { return FArgs; }

    IAttributeSource* DataControl() const { return FDataControl; }
    TEvaluator* Evaluator() const { return FEvaluator.get(); }
    // The evaluator of group value AIndex, nullptr when none has been made.
    TEvaluator* GroupEvaluator(int AIndex) const;
    bool HasGroupList() const { return !FEvaluators.empty(); }
    TUserAttrHandler* Handler() const { return FHandler; }
    void SetHandler(TUserAttrHandler* AValue) { FHandler = AValue; }
    TUserAttrMapper* Mapper() const { return FMapper; }
    void SetMapper(TUserAttrMapper* AValue) { FMapper = AValue; }

protected:
    // A new evaluator of the attribute's kind from its variables and arguments;
    // nullptr for uatNone and uatExternalEval.
    virtual std::unique_ptr<TEvaluator> CreateEvaluator();
    void ResizeVarsArgs(int ANumVars, int ANumArgs);
    bool IsStatisticalOnPath(std::vector<const TUserAttribute*>& APath) const;

    TAttributeID FUsrAttrID = A_none;
    TUserAttrType FAttrType;
    bool FCanGroup = false;
    TAttributeID FGrpAttrID = A_none;
    TAEDataType FAEDataType = aedtAuto;
    TUTF8LimitedString<TShortString8> FShortName;
    TUTF8LimitedString<TShortString32> FLongName;
    TUTF8LimitedString<TShortString128> FDescription;
    TUTF8LimitedString<TShortString16> FUnitText;
    std::vector<std::unique_ptr<TEvaluator>> FEvaluators; // per group value; empty: no grouping
    std::unique_ptr<TEvaluator> FEvaluator;
    TUserAttrHandler* FHandler = nullptr; // not owned
    TUserAttrMapper* FMapper = nullptr;   // not owned
    int FNumVars = 0;
    int FNumArgs = 0;
    std::vector<float> FArgs;
    std::vector<TAttributeID> FVars;
    IAttributeSource* FDataControl = nullptr; // not owned
    bool FExternalValid = true;
};

} // namespace korvex
