#include "lib/dataflow/sets/analysis_info.h"

#include "lib/model/acquisition/par_admin.h"
#include "lib/model/acquisition/pax_converter.h"
#include "platform/dialogs/messages/message_service.h"

#include <algorithm>

namespace korvex {

TAnalysisInfo::TAnalysisInfo() : FEvalGeneric(TEvalGeneric::Create(this)) {}

TAnalysisInfo::~TAnalysisInfo() {
    // Live sets that nobody gave back are freed with the pools.
    while (!FSetList.empty()) {
        std::unique_ptr<TDataSetGeneric> set(FSetList.back());
        FSetList.pop_back();
        TDataSetGeneric::Free(std::move(set));
    }
    for (auto& pool : FDataSetPool)
        pool.reset();
}

void TAnalysisInfo::Init() {
    InitDataSetClasses();
    for (int i = 0; i < GeneralSetIDCount; ++i)
        FDataSetPool[size_t(i)] = std::make_unique<TPool>(PoolMaxSize, FDataSetClasses[size_t(i)]);
}

TDataSetGeneric* TAnalysisInfo::CreateDataSet(TGeneralSetID ADataSetType) {
    if (ADataSetType >= GeneralSetIDCount || !FDataSetPool[ADataSetType])
        return nullptr;
    TDataSetGeneric* result = FDataSetPool[ADataSetType]->GetNew();
    if (result->SetID() == gsid_Invalid)
        result->SetSetID(ADataSetType);
    if (result->SetID() == ADataSetType)
        FSetList.push_back(result);
    else
        dialogs::MessageDlg(QStringLiteral("TAnalysisInfo.CreateDataSet: Unexpected data set type."),
                            dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
    return result;
}

void TAnalysisInfo::AllocateDataSet(TDataSetGeneric* ADataSet) {
    if (ADataSet)
        ADataSet->SetUsedCounter(ADataSet->UsedCounter() + 1);
}

bool TAnalysisInfo::IsLive(const TDataSetGeneric* ADataSet) const {
    return std::find(FSetList.rbegin(), FSetList.rend(), ADataSet) != FSetList.rend();
}

void TAnalysisInfo::DeAllocateDataSet(TDataSetGeneric* ADataSet) {
    if (!ADataSet)
        return;
    // Compare the address first: a set that ReleaseAllSets gave back may already be
    // freed, and must not be touched.
    auto it = std::find(FSetList.rbegin(), FSetList.rend(), ADataSet);
    if (it == FSetList.rend())
        return;
    ADataSet->SetUsedCounter(ADataSet->UsedCounter() - 1);
    if (ADataSet->UsedCounter() > 0)
        return;
    // Leave the live list before Release: releasing a set may give back the sets
    // it holds (a hit's parametric set), which changes the list.
    FSetList.erase(std::next(it).base());
    ADataSet->Release();
    ADataSet->SetUsedCounter(0);
    const TGeneralSetID kind = ADataSet->SetID();
    if (kind < GeneralSetIDCount && FDataSetPool[kind])
        FDataSetPool[kind]->Release(ADataSet);
    else
        TDataSetGeneric::Free(std::unique_ptr<TDataSetGeneric>(ADataSet));
}

void TAnalysisInfo::ReleaseAllSets() {
    while (!FSetList.empty()) {
        TDataSetGeneric* set = FSetList.back();
        if (set->UsedCounter() > 1) {
            // Still held elsewhere: released once, but kept out of the pools.
            FSetList.pop_back();
            set->Release();
            set->SetUsedCounter(0);
            FRetired.emplace_back(set);
            continue;
        }
        set->SetUsedCounter(1); // each set once, whatever its counter
        DeAllocateDataSet(set);
    }
    for (auto& pool : FDataSetPool)
        if (pool)
            pool->Clear();
}

void TAnalysisInfo::InitDataSetClasses() { FDataSetClasses.fill(DataSetGenericClass()); }

void TAnalysisInfo::InitSetResponder(TJumpOnSet& DataSetResponder, const TMapUserAttrToUsrIndex* AUserIdxMap) {
    TEvalGeneric* eval = FEvalGeneric.get();
    DataSetResponder.fill(TGetResultValueSet(*eval));
    eval->MapAllUserAttributesTo(AUserIdxMap);
}

void TAnalysisInfo::SetParAdmin(TParAdmin* AParAdmin, TPaxConverter* APaxConverter, const TCalTimings*) {
    ReleaseAllSets();
    FParAdmin = AParAdmin;
    FPaxConverter = APaxConverter;
    if (FParAdmin) {
        FParAdmin->UpdateCorrfactors();
        if (FPaxConverter)
            FPaxConverter->InitPAXRange(*FParAdmin);
    }
}

void TAnalysisInfo::Reset(TJumpOnSet& DataSetResponder, const TMapUserAttrToUsrIndex* AUserIdxMap) {
    FCalRunning = false;
    FLogSetNo = 0;
    FDataSetNo = 0;
    FFirstTime = 0;
    FLastTime = 0;
    FDelayOffset = 0;
    FLastTRIndex = 0;
    FOvTRIndex = 0;
    FLastLabelStr.clear();
    FLastLabelID = -1;
    FDateTimeSet = 0;
    FDateTime = 0;
    FDateTimeSync = 0;
    ReleaseAllSets();
    InitSetResponder(DataSetResponder, AUserIdxMap);
}

void TAnalysisInfo::Update() { FEvalGeneric->Update(); }

void TAnalysisInfo::SetCalRunning(bool AValue) {
    if (AValue == FCalRunning)
        return;
    FCalRunning = AValue;
    if (AValue && FOnNotifyCalStart)
        FOnNotifyCalStart();
    else if (!AValue && FOnNotifyCalEnd)
        FOnNotifyCalEnd();
}

void TAnalysisInfo::SetLastLabelInfo(int32_t ALastLabelID, const QString& ALastLabelStr) {
    FLastLabelID = ALastLabelID;
    FLastLabelStr = ALastLabelStr;
}

void TAnalysisInfo::SetLastDateTimeInfo(const TDataSetGeneric* ADataSet, rtl::TDateTime ADateTime) {
    if (ADataSet) {
        FDateTimeSet = ADataSet->DataSetNo();
        FDateTimeSync = ADataSet->Time();
    }
    FDateTime = ADateTime;
}

} // namespace korvex
