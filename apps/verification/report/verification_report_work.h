#pragma once

// The word processor and the documents of one report: it starts the word
// processor and, at the end, closes the documents and says whether a report
// was written. Shared by the channel and the system report.

#include "apps/verification/report/verification_report.h"
#include "platform/wordproc/word_session.h"

#include <QString>

namespace korvex {

struct TVerificationReport::TWork {
    TVerificationReport& Report;
    TWordSession Word;
    TWordDocument* WorkDocument = nullptr;
    TWordDocument* ResultDocument = nullptr;
    bool KeepResult = false;
    bool Written = false; // the document was saved and handed to the desktop

    // Raises "No Word found in the system." when the word processor does not start.
    explicit TWork(TVerificationReport& AReport);
    ~TWork();
    TWork(const TWork&) = delete;
    TWork& operator=(const TWork&) = delete;

    // The finished document is saved next to the PRI file and shown; the
    // desktop's program is started from the window thread (the worker waits).
    // A stopped report is saved under the name of a stopped one, so that it
    // never replaces a whole report. Then the result rows and the summary
    // lines are written.
    void Present(const QString& APriFileName, bool ASystem);
};

} // namespace korvex
