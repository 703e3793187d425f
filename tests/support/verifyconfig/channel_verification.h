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
// The same two channels with gaps instead: channel 1 measures no frequency in
// test 3 (the time-out flag on its first duration hit), channel 2 is not
// pulsed in test 7.
bool WriteChannelVerificationWithGaps(const QString& APriFile, const QString& AConfigFile);

} // namespace korvex::test
