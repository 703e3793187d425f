#pragma once

// A recorded run opened with a verification control under its data source,
// stepped to the end of the file and evaluated, as the analysis run does it.

#include "lib/dataflow/tree/data_control.h"
#include "lib/sources/data_source_aet3.h"
#include "lib/sources/primary_data_source.h"

#include <QString>

#include <utility>

namespace korvex::test {

template <class TVerify> struct TVerifiedRun {
    TOwnedControl<TDataSourceAET3> Source;
    TVerify* Verify = nullptr; // owned by the source

    template <class... TArgs> explicit TVerifiedRun(const QString& APath, TArgs&&... AArgs) {
        bool exists = false;
        Source = OpenPrimaryDataSource(APath, exists);
        if (!Source)
            return;
        Verify = TDataControl::New<TVerify>(std::forward<TArgs>(AArgs)...);
        Verify->SetDataServer(Source.get());
        Source->BuildClientLists();
        Source->Reset();
        TProcessResult r = prMoreData;
        while (r == prMoreData)
            r = Source->DoNextEx(1000, pmRun, 0);
        Verify->EvaluateTests();
    }
};

} // namespace korvex::test
