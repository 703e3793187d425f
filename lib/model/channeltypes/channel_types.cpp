#include "lib/model/channeltypes/channel_types.h"

namespace korvex {

namespace {

template <size_t N>
QString Pick(const std::array<const char*, N>& texts, unsigned index, const char* other = "") {
    return QString::fromLatin1(index < N ? texts[index] : other);
}

QString Hex2(unsigned v) {
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString AEChanErrorText(TAEChanError AValue) {
    static const std::array<const char*, 5> texts = {"OK!", "Inv. data!", "No squarer.",
                                                     "Inv. offset.", "Power fail!"};
    return Pick(texts, AValue);
}

QString AEChanChangeText(TChanChange AValue) {
    static const std::array<const char*, 7> texts = {
        "no change.",         "Channel added.", "Channel removed.", "TR-Module added.",
        "TR-Module removed.", "Squarer added.", "Squarer removed."};
    return Pick(texts, AValue, "Unknown change.");
}

QString PaxChanChangeText(TChanChange AValue) {
    static const std::array<const char*, 3> texts = {"OK.", "Channel added.", "Channel removed."};
    return Pick(texts, AValue, "Unknown change.");
}

QString DataSelectText(TPLK2_DataSelect AValue) {
    static const std::array<const char*, 4> texts = {"IIR5 (Normal)", "IIR4", "FIR", "ADC"};
    return Pick(texts, AValue);
}

QString FBGainText(TPLK2_FBGain AValue) {
    static const std::array<const char*, 3> texts = {"10 Vpp", "5 Vpp", "2.5 Vpp"};
    return Pick(texts, AValue);
}

QString InputModeText(TPLK2_InputMode AValue) {
    static const std::array<const char*, 5> texts = {"0: Unknown", "1: 28V DC @ 50 Ohm",
                                                     "2: AC @ 100k Ohm", "3: 8-28V DC @ 200 Ohm",
                                                     "4: 8-28V DC @ 50 Ohm"};
    return Pick(texts, AValue);
}

QString PulsingModeText(TPLK2_PulsingMode AValue) {
    static const std::array<const char*, 3> texts = {"None", "Pulse-through", "AST"};
    return Pick(texts, AValue);
}

QString FormatHWChannelText(uint16_t AHWChannel, bool ASuffix) {
    if (AHWChannel < 256)
        return QString::number(AHWChannel);
    QString text = Hex2(AHWChannel >> 8) + QLatin1Char('.') + Hex2(AHWChannel & 0x3F);
    const unsigned sub = (AHWChannel >> 6) & 3;
    if (ASuffix || sub != 0)
        text += QLatin1Char('.') + QChar(char16_t(u'a' + sub));
    return text;
}

QString FormatBoardRevision(uint16_t ARevision) {
    return QString::number(ARevision >> 8) + QLatin1Char('.') +
           QStringLiteral("%1").arg(ARevision & 0xFF, 2, 10, QLatin1Char('0'));
}

} // namespace korvex
