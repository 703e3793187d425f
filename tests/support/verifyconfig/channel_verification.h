#pragma once

// A recorded channel verification with its configuration document, as the
// tests of Quorrel and the demo use them: channels 1 and 2 with the settings
// that the reports expect (duration discrimination 100 us, rearm time 0.2 ms);
// channel 2 measures 2 dB low in test 5, and its low-pass text was not entered.

#include "tests/support/verifyconfig/config_fixture.h"

#include <QString>

namespace korvex::test {

// The document of the two channels.
TConfigFixture TwoChannelConfig();

// Writes the PRI file (with its setup file) and the document; false on a failure.
bool WriteChannelVerification(const QString& APriFile, const QString& AConfigFile,
                              const TConfigFixture& AConfig = TwoChannelConfig());

} // namespace korvex::test
