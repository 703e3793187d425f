#pragma once

// The per-source context of an analysis: the pools and the live list of data sets,
// the evaluator, the running numbers and times of the source, the time base, the
// acquisition parameters and the last label and date-time information.

#include "lib/dataflow/sets/cal_timings.h"
#include "lib/dataflow/sets/data_set_generic.h"
#include "lib/dataflow/sets/eval_generic.h"
#include "lib/dataflow/sets/pool.h"
#include "lib/model/acquisition/base_clock.h"
#include "platform/rtl/datetime.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvex {

class TParAdmin;
class TPaxConverter;

// Answers the value of one attribute of one set: an evaluator's GetValue, bound
// to the evaluator (the common case, called directly), or any other function.
class TGetResultValueSet {
public:
    using TFunction = std::function<bool(TDataSetGeneric* ADataSet, TAttributeID Attribute, double& Value)>;

    TGetResultValueSet() = default;
    explicit TGetResultValueSet(TEvalGeneric& AEval) : FEval(&AEval) {}
    // Any callable of that signature (a lambda, a std::function).
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, TGetResultValueSet> &&
                 std::is_constructible_v<TFunction, F>)
    TGetResultValueSet(F&& AFunction) : FFunction(std::forward<F>(AFunction)) {}

    explicit operator bool() const { return FEval || FFunction; }
    bool operator()(TDataSetGeneric* ADataSet, TAttributeID Attribute, double& Value) const {
        if (FEval)
            return FEval->GetValue(ADataSet, Attribute, Value);
        return FFunction && FFunction(ADataSet, Attribute, Value);
    }

private:
    TEvalGeneric* FEval = nullptr; // not owned
    TFunction FFunction;
};

// One answering function per set kind.
using TJumpOnSet = std::array<TGetResultValueSet, GeneralSetIDCount>;

class TAnalysisInfo {
public:
    // Makes an info of type T and sets up its data-set classes and pools
    // (InitDataSetClasses is virtual, so it runs here and not in the constructor).
    template <typename T = TAnalysisInfo, typename... Args>
    static std::unique_ptr<T> Create(Args&&... AArgs) {
        auto result = std::make_unique<T>(std::forward<Args>(AArgs)...);
        result->Init();
        return result;
    }

    static constexpr int PoolMaxSize = 100;

    TAnalysisInfo();
    virtual ~TAnalysisInfo();
    TAnalysisInfo(const TAnalysisInfo&) = delete;
    TAnalysisInfo& operator=(const TAnalysisInfo&) = delete;

    // A set from the pool of that kind; it joins the live list when its kind fits.
    TDataSetGeneric* CreateDataSet(TGeneralSetID ADataSetType);
    void AllocateDataSet(TDataSetGeneric* ADataSet);
    // One holder less; at 0 the set is released and goes back to its pool. A set
    // that is no longer in the live list (given back by ReleaseAllSets) is ignored.
    void DeAllocateDataSet(TDataSetGeneric* ADataSet);

    virtual void ReleaseAllSets();
    virtual void InitDataSetClasses();
    virtual void InitSetResponder(TJumpOnSet& DataSetResponder, const TMapUserAttrToUsrIndex* AUserIdxMap);
    virtual void SetParAdmin(TParAdmin* AParAdmin, TPaxConverter* APaxConverter, const TCalTimings* ACalTimings);
    virtual void Reset(TJumpOnSet& DataSetResponder, const TMapUserAttrToUsrIndex* AUserIdxMap);
    virtual void Update();

    bool CalRunning() const { return FCalRunning; }
    void SetCalRunning(bool AValue);
    void SetLastLabelInfo(int32_t ALastLabelID, const QString& ALastLabelStr);
    const QString& LastLabelStr() const { return FLastLabelStr; }
    int32_t LastLabelID() const { return FLastLabelID; }
    void SetLastDateTimeInfo(const TDataSetGeneric* ADataSet, rtl::TDateTime ADateTime);

    TEvalGeneric* EvalGeneric() const { return FEvalGeneric.get(); }
    TPool* DataSetPool(TGeneralSetID AKind) const { return FDataSetPool[AKind].get(); }
    int LiveSetCount() const { return int(FSetList.size()); }
    bool IsLive(const TDataSetGeneric* ADataSet) const;
    TParAdmin* ParAdmin() const { return FParAdmin; }
    TPaxConverter* PaxConverter() const { return FPaxConverter; }

    std::array<uint8_t, 16> FFeatureDescriptor{}; // feature identifiers, 0 = none
    std::function<void()> FOnNotifyCalStart;
    std::function<void()> FOnNotifyCalEnd;
    bool FShowTimeMarkers = false;
    int32_t FLogSetNo = 0;
    int32_t FDataSetNo = 0;
    int64_t FFirstTime = 0;
    int64_t FLastTime = 0;
    int64_t FDelayOffset = 0;
    int64_t FUserAbsOffset = 0;
    int32_t FLastTRIndex = 0;
    int32_t FOvTRIndex = 0;
    int64_t FTimeBase = 10000000; // ticks per second
    TBaseClock FBaseClock;
    int32_t FDateTimeSet = 0;
    rtl::TDateTime FDateTime = 0;
    int64_t FDateTimeSync = 0;
    bool FSupportFastProcessing = true;

protected:
    // Second phase of the construction: data-set classes and one pool per kind.
    void Init();

    bool FCalRunning = false;
    std::array<std::unique_ptr<TPool>, GeneralSetIDCount> FDataSetPool;
    std::vector<TDataSetGeneric*> FSetList; // live sets; the list does not free them
    // Sets that ReleaseAllSets gave back while another holder still had them: kept
    // (released, out of every pool) until the info goes, so that the holder's later
    // DeAllocateDataSet neither touches freed memory nor meets a new set at the same
    // address.
    std::vector<std::unique_ptr<TDataSetGeneric>> FRetired;
    std::unique_ptr<TEvalGeneric> FEvalGeneric;
    TParAdmin* FParAdmin = nullptr;       // not owned
    TPaxConverter* FPaxConverter = nullptr; // not owned
    QString FLastLabelStr;
    int32_t FLastLabelID = -1;
    std::array<const TDataSetClass*, GeneralSetIDCount> FDataSetClasses{};
};

} // namespace korvex
