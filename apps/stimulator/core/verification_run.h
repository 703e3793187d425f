#pragma once

#include <QString>

namespace korvex {

class TBurstTrigger;
class TTestSignals;

// The part of a test run that lies outside the windows: the software trigger
// stops, the break flag is cleared and the status texts name the test.
class TTestRun {
public:
    // Trigger may be null.
    TTestRun(TTestSignals& ASignals, TBurstTrigger* ATrigger);

    // Returns the status text: Title + " in progress..." (empty without a title).
    QString BeginTest(const QString& Title);
    // Returns the status text: the title + " aborted" when the run was broken
    // off, followed by what failed when an instrument was lost or refused a
    // command, else + " completed" (empty without a title).
    QString EndTest();
    bool Running() const { return FRunning; }

private:
    TTestSignals* FSignals;
    TBurstTrigger* FTrigger;
    QString FTestStr;
    bool FRunning = false;
};

} // namespace korvex
