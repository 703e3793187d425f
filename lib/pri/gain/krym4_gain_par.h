#pragma once

// The gain and parameter records of PRI files of the newer hardware generation:
// the newer decoder's codings and its amplitude table with two entries that the
// acquisition program of that generation replaced.

#include "lib/pri/gain/gain_par.h"

namespace korvex {

class TKrym4GainPar : public TGainPar {
public:
    TKrym4GainPar();
};

} // namespace korvex
