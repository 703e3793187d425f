#pragma once

// The instrument that the detection dialog looks for, lent by Brevik's session
// for one detection: the dialog reaches the instrument only while the
// session's detection runs, and whoever else holds the target reaches nothing.

namespace korvex {

class TIEEE488Instrument;
class TfmHPInit;
class TStimulatorSession;

class TDetectionTarget {
public:
    TDetectionTarget(const TDetectionTarget&) = delete;
    TDetectionTarget& operator=(const TDetectionTarget&) = delete;

    // A detection runs: the dialog may search.
    bool Open() const { return FInstrument != nullptr; }

private:
    TDetectionTarget() = default;
    friend class TStimulatorSession;
    friend class TfmHPInit;

    // The session's instrument while its detection runs; none otherwise.
    TIEEE488Instrument* FInstrument = nullptr;
};

} // namespace korvex
