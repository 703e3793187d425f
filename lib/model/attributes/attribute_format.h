#pragma once

// Display formats of attribute values: a fixed-width column text for every attribute
// (listings, text outputs, filter texts) and its form without the filling blanks.
// Each component that prints attribute values keeps its own TAttributeFormat.
//
// Texts use the invariant number format ("." as decimal separator) so that outputs
// never depend on the user's locale.

#include "lib/model/attributes/attribute_id.h"

#include <QString>

#include <array>

namespace korvex {

class TAttributeFormat {
public:
    // Binds every attribute number to the format routine of its kind.
    TAttributeFormat();

    // The column text of a value. Not evaluated: the column's placeholder (blanks of
    // the column width, "xx:xx:xx" / "xx:xx" for clock times). A value that does not
    // fit shows as '*' of the column width; so do not-a-number and infinite values.
    QString AttrToString(TAttributeID AttrID, long double Value, bool IsEvaluated) const;
    // The value text without the blanks that fill the column, and without trailing
    // decimal zeros ("12.500" gives "12.5"); a value that overflows its column is
    // written with seven significant digits instead.
    QString AttrToCutString(TAttributeID AttrID, long double Value, bool IsEvaluated) const;
    // Column width of the attribute: the length of its not-evaluated text.
    int GetAttrLength(TAttributeID AttrID) const;
    // "<short name>[ <unit>]: <value>" ("A [dB]: 45.0"), each part trimmed.
    QString GetAttrAndValueString(TAttributeID AttrID, long double Value) const;

private:
    using TFormatRoutine = QString (TAttributeFormat::*)(long double, bool) const;

    QString FmtLevel(long double Value, bool IsEvaluated) const;
    QString FmtEnergy(long double Value, bool IsEvaluated) const;
    QString FmtSequenceCode(long double Value, bool IsEvaluated) const;
    QString FmtGroup(long double Value, bool IsEvaluated) const;
    QString FmtTimeParam(long double Value, bool IsEvaluated) const;
    QString FmtMilliseconds(long double Value, bool IsEvaluated) const;
    QString FmtNanoseconds(long double Value, bool IsEvaluated) const;
    QString FmtChannel(long double Value, bool IsEvaluated) const;
    QString FmtNoise(long double Value, bool IsEvaluated) const;
    QString FmtLocation(long double Value, bool IsEvaluated) const;
    QString FmtCount(long double Value, bool IsEvaluated) const;
    QString FmtRise(long double Value, bool IsEvaluated) const;
    QString FmtDuration(long double Value, bool IsEvaluated) const;
    QString FmtRanking(long double Value, bool IsEvaluated) const;
    QString FmtSetNumber(long double Value, bool IsEvaluated) const;
    QString FmtFlag(long double Value, bool IsEvaluated) const;
    QString FmtListFlags(long double Value, bool IsEvaluated) const;
    QString FmtClockHHMMSS(long double Value, bool IsEvaluated) const;
    QString FmtClockHHMM(long double Value, bool IsEvaluated) const;
    QString FmtClockMMSS(long double Value, bool IsEvaluated) const;
    QString FmtStatus(long double Value, bool IsEvaluated) const;
    QString FmtDefault(long double Value, bool IsEvaluated) const;

    std::array<TFormatRoutine, AttributeIDCount> FFormats{};
};

// A number with the thousands separators of the user's locale and no decimals
// (the pattern "%0.0n"), for counts in progress texts.
QString FormatWithThousands(long double Value);

} // namespace korvex
