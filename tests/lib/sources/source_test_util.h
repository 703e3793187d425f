#pragma once

// Opening generated PRI files through the data sources with a recording sink.

#include "lib/dataflow/tree/data_control.h"
#include "lib/sources/data_source_aet3.h"
#include "lib/sources/primary_data_source.h"
#include "tests/support/pri/pri_fixture_writer.h"
#include "tests/support/prisource/recording_sink.h"

#include <QStringList>

#include <vector>

namespace korvex::test {

// A source with a recording sink below it, reset for the first pass.
struct TOpenedSource {
    TOwnedControl<TDataSourceAET3> Source;
    TRecordingSink* Sink = nullptr; // owned by the source

    explicit TOpenedSource(const QString& path, std::vector<TAttributeID> attrs = {A_Channel}) {
        bool exists = false;
        Source = OpenPrimaryDataSource(path, exists);
        if (!Source)
            return;
        Sink = TDataControl::New<TRecordingSink>();
        Sink->SetRecordedAttributes(std::move(attrs));
        Sink->SetDataServer(Source.get());
        Source->BuildClientLists();
        Source->Reset();
    }
    explicit operator bool() const { return Source != nullptr; }

    // Steps by `counter` sets until the result is no longer prMoreData.
    TProcessResult Run(int counter = 1000, TProcessMode mode = pmRun) {
        TProcessResult r = prMoreData;
        while (r == prMoreData)
            r = Source->DoNextEx(counter, mode, 0);
        return r;
    }
};

// The manifest entries a sink asking for hits, status, parametric and labels
// receives, in file order, as "setno kind".
inline QStringList ExpectedDeliveries(const std::vector<TPriManifestEntry>& manifest) {
    QStringList out;
    for (const TPriManifestEntry& e : manifest) {
        QString kind;
        switch (e.Kind) {
        case TPriFixtureKind::Hit:
            kind = "hit";
            break;
        case TPriFixtureKind::Status:
            kind = "status";
            break;
        case TPriFixtureKind::Parametric:
            kind = "parametric";
            break;
        case TPriFixtureKind::Label:
            kind = "label";
            break;
        case TPriFixtureKind::DateTime:
            kind = "datetime";
            break;
        default:
            continue;
        }
        out << QString::number(e.SetNo) + ' ' + kind;
    }
    return out;
}

inline QStringList Deliveries(const TRecordingSink& sink) {
    QStringList out;
    for (const TDeliveredSet& d : sink.Sets())
        out << QString::number(d.SetNo) + ' ' + DeliveredKindName(d.Kind);
    return out;
}

} // namespace korvex::test
