#include "tests/support/verifyconfig/channel_verification.h"

#include "tests/support/verifyrun/verification_run.h"

#include <algorithm>
#include <vector>

namespace korvex::test {

TConfigFixture TwoChannelConfig() {
    TConfigFixture f;
    f.ChannelRows << TConfigFixture::ChannelRow(QStringLiteral("2"), QStringLiteral("PB-0002"));
    f.ChannelRows[1][10].clear();
    return f;
}

namespace {

// Channels 1 and 2 set up as the reports expect, run with AChannel1 and AChannel2.
bool WriteTwoChannels(const QString& APriFile, const TChannelRunOptions& AChannel1,
                      const TChannelRunOptions& AChannel2) {
    TVerifyChannelSetup ch1, ch2;
    for (TVerifyChannelSetup* ch : {&ch1, &ch2}) {
        ch->DurDisTime = 100;
        ch->RearmTime = 0.2f;
    }
    ch2.Channel = 2;
    TVerificationRunWriter w(APriFile, {ch1, ch2});
    w.ChannelRun(1, AChannel1);
    w.ChannelRun(2, AChannel2);
    return w.Finish();
}

} // namespace

bool WriteChannelVerification(const QString& APriFile, const QString& AConfigFile,
                              const TConfigFixture& AConfig) {
    TChannelRunOptions low;
    low.Test5AmpOffset = -2;
    return WriteTwoChannels(APriFile, {}, low) && WriteConfigDocument(AConfigFile, AConfig);
}

bool WriteChannelVerificationWithGaps(const QString& APriFile, const QString& AConfigFile) {
    TChannelRunOptions timeout;
    timeout.Test3TimeoutStep = 0;
    TChannelRunOptions noPulse;
    noPulse.TestsPlayed = 6;
    return WriteTwoChannels(APriFile, timeout, noPulse) &&
           WriteConfigDocument(AConfigFile, TwoChannelConfig());
}

bool WriteChannelsVerification(const QString& APriFile, const QString& AConfigFile,
                               const std::vector<TChannelRunOptions>& AChannels, int AListed) {
    const int channels = int(AChannels.size());
    std::vector<TVerifyChannelSetup> setups;
    TConfigFixture config;
    config.ChannelRows.clear();
    for (int ch = 1; ch <= std::max(channels, AListed); ++ch) {
        if (ch <= channels) {
            TVerifyChannelSetup setup;
            setup.Channel = uint16_t(ch);
            setup.DurDisTime = 100;
            setup.RearmTime = 0.2f;
            setups.push_back(setup);
        }
        config.ChannelRows << TConfigFixture::ChannelRow(
            QString::number(ch), QStringLiteral("PB-%1").arg(ch, 4, 10, QLatin1Char('0')));
    }
    TVerificationRunWriter writer(APriFile, setups);
    for (int ch = 1; ch <= channels; ++ch)
        writer.ChannelRun(uint16_t(ch), AChannels[size_t(ch - 1)]);
    return writer.Finish() && WriteConfigDocument(AConfigFile, config);
}

bool WriteIdealChannelVerification(const QString& APriFile, const QString& AConfigFile,
                                   int AChannels, int AListed) {
    return WriteChannelsVerification(APriFile, AConfigFile,
                                     std::vector<TChannelRunOptions>(size_t(AChannels)), AListed);
}

} // namespace korvex::test
