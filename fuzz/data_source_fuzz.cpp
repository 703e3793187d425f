// A PRI file through the data source of its hardware generation, the way the
// converter and the verification read it: the source, a server of user
// attributes (sum, mean, average rate and stages) that evaluates them into every
// hit and parametric set it hands on, and a leaf that reads the attributes of the
// sets, stepped to the end of the data, then reset for a second pass over the
// first sets.

#include "fuzz/fuzz_devices.h"
#include "fuzz/fuzz_support.h"
#include "lib/dataflow/tree/data_server.h"
#include "lib/dataflow/userattr/basic_data.h"
#include "lib/dataflow/userattr/user_attr_handler.h"
#include "lib/dataflow/userattr/user_attr_mapper.h"
#include "lib/sources/data_source_aet3.h"
#include "lib/sources/primary_data_source.h"

#include <array>

using namespace korvex;

namespace {

class TEvaluatingServer : public TDataServer {
public:
    TEvaluatingServer() {
        FControlType = dctUserAttr;
        FHandler.NewAttrSum(A_Energy);
        FHandler.NewAttrMean(A_AmpdB);
        FHandler.NewAttrAvgRate(A_Counts);
        const std::array<float, 3> limits{40, 60, 80};
        FHandler.NewStateRangeAttr(A_AmpdB, int(limits.size()), limits);
    }
    void RegisterUserAttributes() override {
        BasicData()->UserAttrMapper().RegisterUserAttrs(FHandler);
    }
    void OnHitData(TDataSetGeneric* ASet) override {
        FHandler.EvaluateIntoSet(ASet, TUserAttrTypes::All());
        TDataServer::OnHitData(ASet);
    }
    void OnParametricData(TDataSetGeneric* ASet) override {
        FHandler.EvaluateIntoSet(ASet, TUserAttrTypes::All());
        TDataServer::OnParametricData(ASet);
    }

private:
    TUserAttrHandler FHandler;
};

// Reads the attributes of each set it is handed: every attribute of the first
// sets and of every 64th one (the getters do not depend on the set's place), a
// few of the others.
class TReadingLeaf : public TDataControl {
public:
    TSetKindMask RequiredSetKinds() const override {
        return skmHit | skmParametric | skmStatus | skmLabel;
    }
    void OnHitData(TDataSetGeneric* ASet) override { Read(ASet); }
    void OnParametricData(TDataSetGeneric* ASet) override { Read(ASet); }
    void OnStatusData(TDataSetGeneric* ASet) override { Read(ASet); }
    void OnLabelData(TDataSetGeneric* ASet) override { Read(ASet); }

private:
    void Read(TDataSetGeneric* ASet) {
        const bool all = ++FSets <= 64 || FSets % 64 == 0;
        double value = 0;
        for (int id = 0; id < 256; ++id)
            if (all || id == A_Channel || id == A_AmpdB || id == FirstUserAttribute)
                (void)BasicData()->GetDSetValue(ASet, TAttributeID(id), value);
    }
    int FSets = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    fuzz::UseOneInputDeviceList();
    bool exists = false;
    TOwnedControl<TDataSourceAET3> source =
        OpenPrimaryDataSource(fuzz::WriteInput(Data, Size, QStringLiteral(".pri")), exists);
    if (!source)
        return 0;
    auto* server = TDataControl::New<TEvaluatingServer>();
    server->SetDataServer(source.get());
    TDataControl::New<TReadingLeaf>()->SetDataServer(server);
    source->BuildClientLists();
    source->Reset();
    // A bounded number of steps: a file is never longer than this.
    for (int step = 0; step < 200; ++step)
        if (source->DoNextEx(1000, pmRun, 0) != prMoreData)
            break;
    // The second pass starts again from a reset; its first sets show that the
    // reset took (stepping on to the end would only repeat the first pass).
    source->Reset();
    (void)source->DoNextEx(64, pmRun, 0);
    return 0;
}
