#include "apps/converter/wardex_filter_stage.h"

#include "processing/data_processor.h"

namespace korvex {

// The chain is built without a filter stage: every set of the source reaches
// the event processor.

bool FilterStageBuilt() {
    return false;
}

TDataProcessor* CreateFilterStage(TDataServer&) {
    return nullptr;
}

QString FilterStageText(const TDataProcessor*) {
    return QStringLiteral("n/a");
}

QString LoadFilterStage(TDataProcessor*, const QString& KflFile) {
    return QStringLiteral("The filter %1 cannot be used: this converter has no filter stage.")
        .arg(KflFile);
}

bool EditFilterStage(TDataProcessor*) {
    return false;
}

} // namespace korvex
