#pragma once

// A recorded channel verification with its configuration document, as the
// tests of Quorrel and the demo use them: channels 1 and 2 with the settings
// that the reports expect (duration discrimination 100 us, rearm time 0.2 ms);
// channel 2 measures 2 dB low in test 5, and its low-pass text was not entered.

#include "tests/support/verifyconfig/config_fixture.h"
#include "tests/support/verifyrun/verification_run.h"

#include <QString>

#include <vector>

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

// A verification of channels 1 to AChannels.size(), channel n run with
// AChannels[n - 1] and set up as the reports expect, and a document that
// lists channels 1 to AListed (at least as many; a number past the logical
// channels gets no page).
bool WriteChannelsVerification(const QString& APriFile, const QString& AConfigFile,
                               const std::vector<TChannelRunOptions>& AChannels, int AListed = 0);
// The same of AChannels ideal channels.
bool WriteIdealChannelVerification(const QString& APriFile, const QString& AConfigFile,
                                   int AChannels, int AListed = 0);

} // namespace korvex::test
