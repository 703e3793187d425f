#pragma once

// The tests' own requests of a session: a request that gets the instruments,
// which the window cannot ask for (the session lets only this probe in).

#include "apps/stimulator/core/stimulator_session.h"

#include <functional>

namespace korvex::test {

struct TSessionProbe {
    using TRequest = std::function<void(TInstruments& I, const TShown& S)>;

    static bool Ask(TStimulatorSession& Session, const QString& What,
                    TInstrumentSequencer::TKind Kind, TRequest Request) {
        return Session.Ask(What, Kind, std::move(Request));
    }
    static bool AskTest(TStimulatorSession& Session, const QString& Title, TRequest Procedure) {
        return Session.AskTest(Title, std::move(Procedure));
    }
    static void RunTest(TStimulatorSession& Session, TInstruments& I, const QString& Title,
                        const std::function<void()>& Procedure) {
        Session.RunTest(I, Title, Procedure);
    }
    static void RunLink(TStimulatorSession& Session, TInstruments& I, int LinkNumber) {
        Session.RunLink(I, LinkNumber);
    }
};

} // namespace korvex::test
