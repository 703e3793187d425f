#include "tests/support/verifyconfig/channel_verification.h"

#include "tests/support/verifyrun/verification_run.h"

namespace korvex::test {

TConfigFixture TwoChannelConfig() {
    TConfigFixture f;
    f.ChannelRows << TConfigFixture::ChannelRow(QStringLiteral("2"), QStringLiteral("PB-0002"));
    f.ChannelRows[1][10].clear();
    return f;
}

bool WriteChannelVerification(const QString& APriFile, const QString& AConfigFile,
                              const TConfigFixture& AConfig) {
    TVerifyChannelSetup ch1, ch2;
    for (TVerifyChannelSetup* ch : {&ch1, &ch2}) {
        ch->DurDisTime = 100;
        ch->RearmTime = 0.2f;
    }
    ch2.Channel = 2;
    TVerificationRunWriter w(APriFile, {ch1, ch2});
    w.ChannelRun(1);
    TChannelRunOptions low;
    low.Test5AmpOffset = -2;
    w.ChannelRun(2, low);
    return w.Finish() && WriteConfigDocument(AConfigFile, AConfig);
}

} // namespace korvex::test
