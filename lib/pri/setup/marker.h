#pragma once

// One critical marker of a recording: the start or end of the file, a label, or a
// marker the user placed at a data set.

#include "platform/rtl/datetime.h"

#include <QString>

#include <cstdint>

namespace korvex {

enum TMarkerKind : uint8_t { mkStartOfFile, mkEndOfFile, mkLabel, mkMarker };

class TMarker {
public:
    TMarker(TMarkerKind AKind, const QString& ACaption, int32_t ADataSetNo, bool AFixed)
        : FKind(AKind), FCaption(ACaption), FFixed(AFixed), FDataSetNo(ADataSetNo) {}

    // The set number as text; "n/a" for the end-of-file marker.
    QString GetDataSetString() const {
        return FKind == mkEndOfFile ? QStringLiteral("n/a") : QString::number(FDataSetNo);
    }

    TMarkerKind Kind() const { return FKind; }
    void SetKind(TMarkerKind AValue) { FKind = AValue; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& AValue) { FCaption = AValue; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }
    bool Fixed() const { return FFixed; }
    void SetFixed(bool AValue) { FFixed = AValue; }
    int32_t DataSetNo() const { return FDataSetNo; }
    void SetDataSetNo(int32_t AValue) { FDataSetNo = AValue; }
    bool DateTimeValid() const { return FDateTimeValid; }
    rtl::TDateTime DateTime() const { return FDateTime; }
    void SetDateTime(rtl::TDateTime AValue) {
        FDateTime = AValue;
        FDateTimeValid = true;
    }
    int64_t TimeMarker() const { return FTimeMarker; }
    void SetTimeMarker(int64_t AValue) { FTimeMarker = AValue; }

private:
    TMarkerKind FKind;
    QString FCaption;
    bool FVisible = true;
    bool FFixed;
    int32_t FDataSetNo;
    bool FDateTimeValid = false;
    rtl::TDateTime FDateTime = 0;
    int64_t FTimeMarker = 0;
};

} // namespace korvex
