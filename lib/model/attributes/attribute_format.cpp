#include "lib/model/attributes/attribute_format.h"

#include "lib/model/attributes/attribute_texts.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/rounding.h"

#include <cmath>
#include <initializer_list>

namespace korvex {

namespace {

const rtl::TFormatSettings& Settings() {
    return rtl::InvariantFormatSettings();
}

QString Blanks(int Width) {
    return QString(Width, u' ');
}
QString Stars(int Width) {
    return QString(Width, u'*');
}

QString PadLeft(const QString& Text, int Width) {
    return Text.rightJustified(Width, u' ');
}

// A picture pattern in a column as wide as the pattern: a longer text becomes stars,
// a shorter one is padded on the left. Not-a-number and infinite values have no
// digits to show and become stars too.
QString PictureWidth(const QString& Picture, long double Value, bool IsEvaluated) {
    const int width = int(Picture.size());
    if (!IsEvaluated)
        return Blanks(width);
    if (!std::isfinite(Value))
        return Stars(width);
    const QString text = rtl::FormatFloat(Picture, Value, Settings());
    if (text.size() > width)
        return Stars(width);
    return PadLeft(text, width);
}

// The first picture of the chain whose text does not overflow; the last one stands
// in any case.
QString PictureChain(std::initializer_list<const char16_t*> Pictures, long double Value,
                     bool IsEvaluated) {
    QString text;
    for (const char16_t* picture : Pictures) {
        text = PictureWidth(QString::fromUtf16(picture), Value, IsEvaluated);
        if (!text.startsWith(u'*'))
            break;
    }
    return text;
}

// The rounded value (ties to even) in a column of Width; when its digits do not fit,
// the value with Width significant digits ("%0.*g"), and stars when even that is too
// long.
QString IntegerWidth(int Width, long double Value, bool IsEvaluated) {
    if (!IsEvaluated)
        return Blanks(Width);
    if (!std::isfinite(Value))
        return Stars(Width);
    QString text;
    int64_t rounded = 0;
    if (rtl::TryRoundInt64(Value, rounded))
        text = rtl::IntToStr(rounded);
    if (text.isEmpty() || text.size() > Width)
        text = rtl::Format(Settings(), QStringLiteral("%0.*g"), {Width, Value});
    if (text.size() > Width)
        return Stars(Width);
    return PadLeft(text, Width);
}

// Seconds as a time of day with Pattern; a negative time puts its sign over the
// first character ("-0:01:01" for -61.5 s).
QString ClockTime(const QString& Pattern, const QString& Placeholder, long double Value,
                  bool IsEvaluated) {
    if (!IsEvaluated)
        return Placeholder;
    if (!std::isfinite(Value))
        return Stars(int(Placeholder.size()));
    constexpr int64_t MSecsPerDay = 86400000;
    // Whole milliseconds; only the time of day is shown, so whole days drop out.
    const int64_t msecs = rtl::TruncInt64(std::fabs(Value) * 1000.0L) % MSecsPerDay;
    QString text =
        rtl::FormatDateTime(Pattern, rtl::TDateTime(msecs) / double(MSecsPerDay), Settings());
    if (Value < 0 && !text.isEmpty())
        text[0] = u'-';
    return text;
}

// Kinds of format: every attribute number belongs to exactly one.
// clang-format off
enum class TFormatKind {
    Level, Energy, SequenceCode, Group, TimeParam, Milliseconds, Nanoseconds, Channel,
    Noise, Location, Count, Rise, Duration, Ranking, SetNumber, Flag, ListFlags,
    ClockHHMMSS, ClockHHMM, ClockMMSS, Status, Default
};
// clang-format on

struct TKindRange {
    TFormatKind Kind;
    int First;
    int Last;
};

// The attribute numbers of each kind; every number not listed has the default kind.
constexpr TKindRange KindRanges[] = {
    {TFormatKind::Level, A_AmpdB, A_AmpdB},
    {TFormatKind::Level, A_Thr, A_Thr},
    {TFormatKind::Energy, A_Energy, A_Energy},
    {TFormatKind::Energy, A_CascEny, A_CascEny},
    {TFormatKind::Energy, A_GradeSev, A_GradeSev},
    {TFormatKind::Energy, A_ENYS, A_ENYS},
    {TFormatKind::SequenceCode, A_SequCode, A_SequCode},
    {TFormatKind::Group, A_LCSet, A_LRank},
    {TFormatKind::Group, A_GradeValue, A_GradeValue},
    {TFormatKind::TimeParam, A_TimeS, A_TimeH},
    {TFormatKind::TimeParam, A_Param0, A_Param7},
    {TFormatKind::TimeParam, A_PaxEu0, A_PaxEu7},
    {TFormatKind::Milliseconds, A_TimeMS, A_TimeMS},
    {TFormatKind::Nanoseconds, A_TimeMSUSNS, A_TimeMSUSNS},
    {TFormatKind::Channel, A_Channel, A_SigsEvnt},
    {TFormatKind::Channel, A_Label, A_Label},
    {TFormatKind::Channel, A_day, A_day},
    {TFormatKind::Channel, A_CascHit, A_CascHit},
    {TFormatKind::Channel, A_ClsID, A_ClsID},
    {TFormatKind::Channel, A_PolyGrpA, A_PolyGrpD},
    {TFormatKind::Noise, A_RMSSig, A_RMSStat},
    {TFormatKind::Location, A_Lucy, A_Lucy},
    {TFormatKind::Location, A_LocL, A_LocB},
    {TFormatKind::Location, A_GradeHist, A_GradeHist},
    {TFormatKind::Count, A_Counts, A_Counts},
    {TFormatKind::Count, A_PCTD, A_PCTA},
    {TFormatKind::Count, A_LocProt, A_LocProt},
    {TFormatKind::Count, A_Freq, A_Freq},
    {TFormatKind::Count, A_CascCnt, A_CascCnt},
    {TFormatKind::Count, A_Loops, A_Loops},
    {TFormatKind::Count, A_CenterOfGravity, A_ZeroCrossings},
    {TFormatKind::Count, A_AmpuV, A_PCTE},
    {TFormatKind::Count, A_GradeCount, A_GradeCount},
    {TFormatKind::Count, A_ClsMembers, A_ClsMembers},
    {TFormatKind::Count, A_IFreq, A_IFreq},
    {TFormatKind::Rise, A_Rise, A_Rise},
    {TFormatKind::Rise, A_RiseXdB, A_RiseXdB},
    {TFormatKind::Rise, A_dT1_2, A_dT1_7},
    {TFormatKind::Rise, A_DT1X, A_DT1X},
    {TFormatKind::Rise, A_SensorDist, A_VelPK},
    {TFormatKind::Rise, A_dT1L, A_dT1L},
    {TFormatKind::Duration, A_Dur, A_Dur},
    {TFormatKind::Duration, A_DurXdB, A_DurXdB},
    {TFormatKind::Ranking, A_RankL3D, A_RankL3D},
    {TFormatKind::SetNumber, A_DSetNo, A_TRIndex},
    {TFormatKind::SetNumber, A_TRASIndex, A_TRASIndex},
    {TFormatKind::Flag, A_Timeout, A_LoadSlope},
    {TFormatKind::Flag, A_CalReceiver, A_ExtCasc},
    {TFormatKind::Flag, A_FEFltRatio, A_FEFltRatio},
    {TFormatKind::Flag, A_Pulsing, A_Pulsing},
    {TFormatKind::Flag, A_NoTRAI, A_NoTRAI},
    {TFormatKind::ListFlags, A_ListFlags, A_ListFlags},
    {TFormatKind::ClockHHMMSS, A_TimeHHMMSS, A_TimeHHMMSS},
    {TFormatKind::ClockHHMM, A_TimeHHMM, A_TimeHHMM},
    {TFormatKind::ClockMMSS, A_TimeMMSS, A_TimeMMSS},
    {TFormatKind::Status, A_PaxStatus, A_PaxStatus},
};

TFormatKind KindOf(int AttrID) {
    for (const TKindRange& range : KindRanges) {
        if (AttrID >= range.First && AttrID <= range.Last)
            return range.Kind;
    }
    return TFormatKind::Default;
}

} // namespace

TAttributeFormat::TAttributeFormat() {
    // clang-format off
    for (int n = 0; n < AttributeIDCount; ++n) {
        TFormatRoutine routine = &TAttributeFormat::FmtDefault;
        switch (KindOf(n)) {
        case TFormatKind::Level: routine = &TAttributeFormat::FmtLevel; break;
        case TFormatKind::Energy: routine = &TAttributeFormat::FmtEnergy; break;
        case TFormatKind::SequenceCode: routine = &TAttributeFormat::FmtSequenceCode; break;
        case TFormatKind::Group: routine = &TAttributeFormat::FmtGroup; break;
        case TFormatKind::TimeParam: routine = &TAttributeFormat::FmtTimeParam; break;
        case TFormatKind::Milliseconds: routine = &TAttributeFormat::FmtMilliseconds; break;
        case TFormatKind::Nanoseconds: routine = &TAttributeFormat::FmtNanoseconds; break;
        case TFormatKind::Channel: routine = &TAttributeFormat::FmtChannel; break;
        case TFormatKind::Noise: routine = &TAttributeFormat::FmtNoise; break;
        case TFormatKind::Location: routine = &TAttributeFormat::FmtLocation; break;
        case TFormatKind::Count: routine = &TAttributeFormat::FmtCount; break;
        case TFormatKind::Rise: routine = &TAttributeFormat::FmtRise; break;
        case TFormatKind::Duration: routine = &TAttributeFormat::FmtDuration; break;
        case TFormatKind::Ranking: routine = &TAttributeFormat::FmtRanking; break;
        case TFormatKind::SetNumber: routine = &TAttributeFormat::FmtSetNumber; break;
        case TFormatKind::Flag: routine = &TAttributeFormat::FmtFlag; break;
        case TFormatKind::ListFlags: routine = &TAttributeFormat::FmtListFlags; break;
        case TFormatKind::ClockHHMMSS: routine = &TAttributeFormat::FmtClockHHMMSS; break;
        case TFormatKind::ClockHHMM: routine = &TAttributeFormat::FmtClockHHMM; break;
        case TFormatKind::ClockMMSS: routine = &TAttributeFormat::FmtClockMMSS; break;
        case TFormatKind::Status: routine = &TAttributeFormat::FmtStatus; break;
        case TFormatKind::Default: routine = &TAttributeFormat::FmtDefault; break;
        }
        FFormats[size_t(n)] = routine;
    }
    // clang-format on
}

QString TAttributeFormat::AttrToString(TAttributeID AttrID, long double Value,
                                       bool IsEvaluated) const {
    return (this->*FFormats[AttrID])(Value, IsEvaluated);
}

QString TAttributeFormat::AttrToCutString(TAttributeID AttrID, long double Value,
                                          bool IsEvaluated) const {
    QString text = AttrToString(AttrID, Value, IsEvaluated);
    if (IsEvaluated && text.startsWith(u'*'))
        text = rtl::Format(Settings(), QStringLiteral("%0.7g"), {Value});
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    text.remove(0, start);
    // Trailing zeros are decimals only in a plain number: in "1.5E10" they belong to
    // the exponent.
    const qsizetype separator = text.indexOf(Settings().DecimalSeparator);
    const bool hasExponent = text.contains(u'E') || text.contains(u'e');
    if (separator >= 0 && !hasExponent) {
        while (text.size() > separator + 1 && text.endsWith(u'0'))
            text.chop(1);
        if (text.size() == separator + 1)
            text.chop(1);
    }
    return text;
}

int TAttributeFormat::GetAttrLength(TAttributeID AttrID) const {
    return int(AttrToString(AttrID, 0, false).size());
}

QString TAttributeFormat::GetAttrAndValueString(TAttributeID AttrID, long double Value) const {
    QString text = GetAttrStr(AttrID).trimmed();
    const QString unit = GetAttrUnit(AttrID).trimmed();
    if (!unit.isEmpty())
        text += u' ' + unit;
    return text + QStringLiteral(": ") + AttrToString(AttrID, Value, true).trimmed();
}

QString TAttributeFormat::FmtLevel(long double Value, bool IsEvaluated) const {
    return PictureChain({u"#0.0", u"#000"}, Value, IsEvaluated);
}

QString TAttributeFormat::FmtEnergy(long double Value, bool IsEvaluated) const {
    QString text = PictureWidth(QStringLiteral("#00E-00"), Value, IsEvaluated);
    // A one-digit negative exponent loses its leading zero and the column keeps its
    // width: " 12E-03" becomes "  12E-3".
    const qsizetype n = text.size();
    if (n >= 4 && text.mid(n - 4, 3) == u"E-0" && text[n - 1].isDigit()) {
        text.remove(n - 2, 1);
        text.prepend(u' ');
    }
    return text;
}

QString TAttributeFormat::FmtSequenceCode(long double Value, bool IsEvaluated) const {
    return PictureWidth(QStringLiteral("#0.0000"), Value, IsEvaluated);
}

QString TAttributeFormat::FmtGroup(long double Value, bool IsEvaluated) const {
    return u' ' + IntegerWidth(3, Value, IsEvaluated);
}

QString TAttributeFormat::FmtTimeParam(long double Value, bool IsEvaluated) const {
    return PictureChain({u"##0.000", u"###0.00", u"####0.0", u"######0", u"##0.0e0"}, Value,
                        IsEvaluated);
}

QString TAttributeFormat::FmtMilliseconds(long double Value, bool IsEvaluated) const {
    return PictureChain({u"##0.0000", u"###0.000", u"####0.00", u"##0.00e0"}, Value, IsEvaluated);
}

QString TAttributeFormat::FmtNanoseconds(long double Value, bool IsEvaluated) const {
    return PictureChain({u"##0.000000", u"###0.00000", u"####0.0000", u"####0.00e0"}, Value,
                        IsEvaluated);
}

QString TAttributeFormat::FmtChannel(long double Value, bool IsEvaluated) const {
    constexpr long double MaxChannelText = 9999;
    if (IsEvaluated && Value > MaxChannelText && std::isfinite(Value))
        Value = MaxChannelText;
    return IntegerWidth(4, Value, IsEvaluated);
}

QString TAttributeFormat::FmtNoise(long double Value, bool IsEvaluated) const {
    return PictureChain({u"###0.0", u"######"}, Value, IsEvaluated);
}

QString TAttributeFormat::FmtLocation(long double Value, bool IsEvaluated) const {
    return PictureWidth(QStringLiteral("###0.00"), Value, IsEvaluated);
}

QString TAttributeFormat::FmtCount(long double Value, bool IsEvaluated) const {
    return IntegerWidth(5, Value, IsEvaluated);
}

QString TAttributeFormat::FmtRise(long double Value, bool IsEvaluated) const {
    return PictureWidth(QStringLiteral("####0.0"), Value, IsEvaluated);
}

QString TAttributeFormat::FmtDuration(long double Value, bool IsEvaluated) const {
    return PictureWidth(QStringLiteral("#####0.0"), Value, IsEvaluated);
}

QString TAttributeFormat::FmtRanking(long double Value, bool IsEvaluated) const {
    return IntegerWidth(8, Value, IsEvaluated);
}

QString TAttributeFormat::FmtSetNumber(long double Value, bool IsEvaluated) const {
    return IntegerWidth(10, Value, IsEvaluated);
}

QString TAttributeFormat::FmtFlag(long double Value, bool IsEvaluated) const {
    if (!IsEvaluated)
        return Blanks(1);
    if (!std::isfinite(Value))
        return Stars(1);
    return Value >= 0.5L ? QStringLiteral("1") : QStringLiteral("0");
}

QString TAttributeFormat::FmtListFlags(long double Value, bool IsEvaluated) const {
    static const QString Letters = QStringLiteral("MRSFXCTAEDN");
    const int width = int(Letters.size());
    if (!IsEvaluated)
        return Blanks(width);
    if (!std::isfinite(Value))
        return Stars(width);
    const uint64_t bits = uint64_t(rtl::RoundInt64(Value));
    QString text = Letters;
    for (int i = 0; i < width; ++i) {
        if ((bits & (uint64_t(1) << i)) == 0)
            text[i] = u' ';
    }
    // Bit 11 marks a received calibration pulse instead of a sent one.
    constexpr int CalibrationLetter = 5;
    if (bits & (uint64_t(1) << 11))
        text[CalibrationLetter] = u'c';
    return text;
}

QString TAttributeFormat::FmtClockHHMMSS(long double Value, bool IsEvaluated) const {
    return ClockTime(QStringLiteral("hh:nn:ss"), QStringLiteral("xx:xx:xx"), Value, IsEvaluated);
}

QString TAttributeFormat::FmtClockHHMM(long double Value, bool IsEvaluated) const {
    return ClockTime(QStringLiteral("hh:nn"), QStringLiteral("xx:xx"), Value, IsEvaluated);
}

QString TAttributeFormat::FmtClockMMSS(long double Value, bool IsEvaluated) const {
    return ClockTime(QStringLiteral("nn:ss"), QStringLiteral("xx:xx"), Value, IsEvaluated);
}

QString TAttributeFormat::FmtStatus(long double Value, bool IsEvaluated) const {
    constexpr int Width = 5;
    if (!IsEvaluated)
        return Blanks(Width);
    if (!std::isfinite(Value))
        return Stars(Width);
    return rtl::Format(Settings(), QStringLiteral(" %4.4x"), {rtl::RoundInt64(Value)});
}

QString TAttributeFormat::FmtDefault(long double Value, bool IsEvaluated) const {
    return PictureChain({u"#####0.00", u"######0.0", u"####0E-00"}, Value, IsEvaluated);
}

QString FormatWithThousands(long double Value) {
    return rtl::Format(rtl::UserFormatSettings(), QStringLiteral("%0.0n"), {Value});
}

} // namespace korvex
