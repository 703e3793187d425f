#pragma once

// The filter variables: 32 named numbers that filter conditions can use instead of
// constants, saved with the data-flow tree as the block "FilterVariables" (a 64-byte
// header, then per variable a 128-byte record and its description block).

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace korvex {

class TFile;
class THugeString;

class TFltVariable {
public:
    static constexpr int RecordSize = 128;
    static constexpr uint16_t Version = 256;

    TFltVariable();
    ~TFltVariable();
    TFltVariable(const TFltVariable&) = delete;
    TFltVariable& operator=(const TFltVariable&) = delete;

    void Assign(const TFltVariable& Source);

    const QString& Name() const { return FName; }
    // Cut to the 63 UTF-8 bytes of the record.
    void SetName(const QString& AValue);
    float Value() const { return FValue; }
    void SetValue(float AValue) { FValue = AValue; }
    float AutoOffset() const { return FAutoOffset; }
    void SetAutoOffset(float AValue) { FAutoOffset = AValue; }
    THugeString& Description() { return *FDescription; }
    const THugeString& Description() const { return *FDescription; }

    int TotalSize() const;
    // False also when the bytes written differ from TotalSize.
    bool Save(TFile& AFile) const;
    bool Load(TFile& AFile);

private:
    QString FName = QStringLiteral("Variable");
    float FValue = 0.0f;
    float FAutoOffset = 0.0f;
    std::unique_ptr<THugeString> FDescription;
};

class TFltVariables {
public:
    static constexpr int HeaderSize = 64;
    static constexpr int DefaultCount = 32;

    // 32 variables "Variable1" .. "Variable32".
    TFltVariables();
    virtual ~TFltVariables();
    TFltVariables(const TFltVariables&) = delete;
    TFltVariables& operator=(const TFltVariables&) = delete;

    TFltVariable* AddVariable();
    // 1-based; nullptr for 0 or below and above the count.
    TFltVariable* GetVariable(int ANumber) const;
    int Count() const { return int(FItems.size()); }
    virtual void Clear();
    // Clear, then a copy of each variable of Source; SaveVars is not copied.
    void Assign(const TFltVariables& Source);
    // Chained offsets: variable n with an AutoOffset gets AutoOffset + the value of
    // variable n - 1 (already updated); the first variable's AutoOffset becomes 0.
    void Reset();

    bool SaveVars() const { return FSaveVars; }
    void SetSaveVars(bool AValue) { FSaveVars = AValue; }

    int TotalSize() const;
    // False also when the bytes written differ from TotalSize.
    bool Save(TFile& AFile) const;
    bool Load(TFile& AFile);

private:
    std::vector<std::unique_ptr<TFltVariable>> FItems;
    bool FSaveVars = true;
};

} // namespace korvex
