#pragma once

// A data control under the analysis's source that throws at a given set, as a
// fault of the analysis would: the run's path for an unexpected error.

#include "lib/dataflow/sets/data_set_generic.h"
#include "lib/dataflow/tree/data_control.h"

#include <cstdint>
#include <stdexcept>

namespace korvex::test {

class TFailingControl : public TDataControl {
public:
    // Throws "Division by zero" at the first set numbered ASetNo or higher.
    explicit TFailingControl(int32_t ASetNo) : FSetNo(ASetNo) {}
    TSetKindMask RequiredSetKinds() const override { return skmHit | skmParametric | skmStatus; }
    void OnHitData(TDataSetGeneric* ASet) override { Check(ASet); }
    void OnParametricData(TDataSetGeneric* ASet) override { Check(ASet); }
    void OnStatusData(TDataSetGeneric* ASet) override { Check(ASet); }

private:
    void Check(TDataSetGeneric* ASet) {
        if (ASet->DataSetNo() >= FSetNo)
            throw std::runtime_error("Division by zero");
    }
    int32_t FSetNo;
};

} // namespace korvex::test
