#include "lib/pri/file/pri_label.h"

#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

namespace korvex {

TPRILabel::TPRILabel(int ANumber, int32_t ADataSetNo, const QString& ALabelText)
    : FNumber(ANumber), FDataSetNo(ADataSetNo), FLabelText(ALabelText) {}

void TPRILabel::SetDateTimeSet(const TDateTimeSet& ADateTimeSet) {
    rtl::TDateTime date = 0;
    rtl::TDateTime time = 0;
    if (!rtl::TryEncodeDate(ADateTimeSet.Year(), ADateTimeSet.Month(), ADateTimeSet.Day(), date) ||
        !rtl::TryEncodeTime(ADateTimeSet.Hour(), ADateTimeSet.Min(), ADateTimeSet.Sec(), 0, time))
        return;
    FPRITimeSync.DateTime = date + time;
    FPRITimeSync.PRITime.SetSetTime(ADateTimeSet.SetTime());
    FPRITimeSync.Valid = true;
}

QString TPRILabel::LabelNumText() const {
    return rtl::Format(rtl::InvariantFormatSettings(), QStringLiteral("%2d: %s"),
                       {FNumber, FLabelText});
}

} // namespace korvex
