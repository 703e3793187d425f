#pragma once

// The filter stage of the converter's chain, between the data source and the
// event processor. Kept in one place so that the chain does not depend on
// how the stage is made.

#include <QString>

namespace korvex {

class TDataProcessor;
class TDataServer;

// Whether the converter's chain has a filter stage.
bool FilterStageBuilt();
// A new filter stage connected to Source; nullptr when the chain has none.
TDataProcessor* CreateFilterStage(TDataServer& Source);
// The text of the stage's filter.
QString FilterStageText(const TDataProcessor* Filter);
// Gives the stage the settings of the filter entry (.kfl) KflFile of the
// settings library; empty on success, else the reason.
QString LoadFilterStage(TDataProcessor* Filter, const QString& KflFile);
// The stage's settings dialog; True on OK.
bool EditFilterStage(TDataProcessor* Filter);

} // namespace korvex
