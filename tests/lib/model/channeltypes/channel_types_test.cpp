#include "lib/model/channeltypes/channel_types.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

struct HWTextRow {
    const char* name;
    uint16_t hw;
    bool suffix;
    const char* text;
};

TEST(ChannelTypes, FormatHWChannelTextTable) {
    const HWTextRow rows[] = {
        {"plain number below 256", 12, false, "12"},
        {"plain number ignores the suffix", 255, true, "255"},
        {"board 3 channel 5", 0x0305, false, "03.05"},
        {"suffix asked for sub-channel 0", 0x0305, true, "03.05.a"},
        {"sub-channel 1 shown without asking", 0x0342, false, "03.02.b"},
        {"newer board with suffix", 0x0342, true, "03.02.b"},
        {"upper-case hex, sub-channel 3", 0xAFFF, false, "AF.3F.d"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(FormatHWChannelText(r.hw, r.suffix), QString::fromLatin1(r.text)) << r.name;
}

TEST(ChannelTypes, BoardRevisionAndTexts) {
    EXPECT_EQ(FormatBoardRevision(0x0105), QStringLiteral("1.05"));
    EXPECT_EQ(FormatBoardRevision(0x0C1E), QStringLiteral("12.30"));
    EXPECT_EQ(AEChanChangeText(cc_SquarerOut), QStringLiteral("Squarer removed."));
    EXPECT_EQ(AEChanChangeText(TChanChange(9)), QStringLiteral("Unknown change."));
    EXPECT_EQ(PaxChanChangeText(cc_TRIn), QStringLiteral("Unknown change."));
    EXPECT_EQ(PaxChanChangeText(cc_NoChange), QStringLiteral("OK."));
    EXPECT_EQ(InputModeText(plk2im_Mode3_DCxV200Ohm), QStringLiteral("3: 8-28V DC @ 200 Ohm"));
    EXPECT_EQ(InputModeText(TPLK2_InputMode(200)), QString());
    EXPECT_EQ(FBGainText(fgX4), QStringLiteral("2.5 Vpp"));
}

TEST(ChannelTypes, SmallSetHoldsSingleMembers) {
    THWChannelCodes codes{hwccPelk2};
    EXPECT_TRUE(codes.Contains(hwccPelk2));
    EXPECT_FALSE(codes.Contains(hwccPelkP));
    codes.Include(hwccPelkP);
    codes.Exclude(hwccPelk2);
    EXPECT_EQ(codes.Bits(), 2u);
}

} // namespace
} // namespace korvex
