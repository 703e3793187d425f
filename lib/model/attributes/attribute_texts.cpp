#include "lib/model/attributes/attribute_texts.h"

#include <array>

namespace korvex {

namespace {

struct TAttrTextRow {
    const char16_t* Short = u"";
    const char16_t* Unit = u"";
    const char16_t* Long = u"";
    const char16_t* Description = u"";
};

// Texts of the attributes 0..158; the higher numbers have none.
// clang-format off
constexpr TAttrTextRow AttrTextRows[] = {
    {u"<none>", u"", u"<none>", u"<none>"}, // 0
    {u"EV", u"", u"Events", u"Events"}, // 1
    {u"HITS", u"", u"Hits", u"Hits"}, // 2
    {u"CNTS", u"", u"Counts", u"Counts"}, // 3
    {u"A", u"[dB]", u"Amp", u"Peak Amplitude in dB"}, // 4
    {u"E", u"[eu]", u"Energy", u"Energy"}, // 5
    {u"R", u"[µs]", u"Riset", u"Risetime"}, // 6
    {u"D", u"[µs]", u"Dur", u"Duration"}, // 7
    {u"RX", u"", u"Riset-XdB", u"Risetime at the X dB threshold"}, // 8
    {u"DX", u"", u"Dur-XdB", u"Duration at the X dB threshold"}, // 9
    {u"THR", u"[dB]", u"Thresh", u"Threshold"}, // 10
    {u"RMS", u"[µV]", u"RMS-Noise", u"Background noise"}, // 11
    {u"RMSS", u"[µV]", u"RMS-Status", u"Background noise from status set"}, // 12
    {u"TS", u"[s]", u"Time", u"Time of data in seconds"}, // 13
    {u"TH", u"[h]", u"Time", u"Time of data in hours"}, // 14
    {u"PCTD", u"", u"PCTD (Ctr)", u"Parametric Counter (dig. clock)"}, // 15
    {u"PCTA", u"", u"PCTA (Ctr)", u"Parametric Counter (analog clock)"}, // 16
    {u"PA0", u"[mV]", u"Param 0", u"Parametric Input 0"}, // 17
    {u"PA1", u"[mV]", u"Param 1", u"Parametric Input 1"}, // 18
    {u"PA2", u"[mV]", u"Param 2", u"Parametric Input 2"}, // 19
    {u"PA3", u"[mV]", u"Param 3", u"Parametric Input 3"}, // 20
    {u"PA4", u"[mV]", u"Param 4", u"Parametric Input 4"}, // 21
    {u"PA5", u"[mV]", u"Param 5", u"Parametric Input 5"}, // 22
    {u"PA6", u"[mV]", u"Param 6", u"Parametric Input 6"}, // 23
    {u"PA7", u"[mV]", u"Param 7", u"Parametric Input 7"}, // 24
    {u"X", u"[cm]", u"X-Location", u"X coordinate of the location"}, // 25
    {u"Y", u"[cm]", u"Y-Location", u"Y coordinate of the location"}, // 26
    {u"Z", u"[cm]", u"Z-Location", u"Z coordinate of the location"}, // 27
    {u"CHAN", u"", u"Channel", u"Channel number"}, // 28
    {u"1.CH", u"", u"1.Hit Chan.", u"Channel of the 1st hit of the event"}, // 29
    {u"2.CH", u"", u"2.Hit Chan.", u"Channel of the 2nd hit of the event"}, // 30
    {u"3.CH", u"", u"3.Hit Chan.", u"Channel of the 3rd hit of the event"}, // 31
    {u"4.CH", u"", u"4.Hit Chan.", u"Channel of the 4th hit of the event"}, // 32
    {u"5.CH", u"", u"5.Hit Chan.", u"Channel of the 5th hit of the event"}, // 33
    {u"6.CH", u"", u"6.Hit Chan.", u"Channel of the 6th hit of the event"}, // 34
    {u"7.CH", u"", u"7.Hit Chan.", u"Channel of the 7th hit of the event"}, // 35
    {u"SIGS", u"", u"Hits/Event", u"Number of hits of the event"}, // 36
    {u"DT12", u"[µs]", u"dT 1-2", u"Arrival time difference, 1st to 2nd hit"}, // 37
    {u"DT13", u"[µs]", u"dT 1-3", u"Arrival time difference, 1st to 3rd hit"}, // 38
    {u"DT14", u"[µs]", u"dT 1-4", u"Arrival time difference, 1st to 4th hit"}, // 39
    {u"DT15", u"[µs]", u"dT 1-5", u"Arrival time difference, 1st to 5th hit"}, // 40
    {u"DT16", u"[µs]", u"dT 1-6", u"Arrival time difference, 1st to 6th hit"}, // 41
    {u"DT17", u"[µs]", u"dT 1-7", u"Arrival time difference, 1st to 7th hit"}, // 42
    {u"LUCY", u"[cm]", u"LUCY", u"Location uncertainty"}, // 43
    {u"SEQU", u"", u"Sequence", u"Sequence code"}, // 44
    {u"LPRO", u"", u"Loc.Prot.", u"Location protocol"}, // 45
    {u"LABL", u"", u"Label", u"Label No."}, // 46
    {u"TOAB", u"", u"Timeout", u"T = Hit-Timeout flag"}, // 47
    {u"MULP", u"", u"Multipk", u"M = Multipeak flag"}, // 48
    {u"ROVL", u"", u"Rearm-Ovl", u"R = Rearm overlap flag"}, // 49
    {u"SATR", u"", u"Saturation", u"S = Saturation"}, // 50
    {u"FULL", u"", u"Buffer full", u"F = Buffer full flag"}, // 51
    {u"XNOK", u"", u"XdB not OK", u"X = XdB values not valid"}, // 52
    {u"CAL", u"", u"Cal.hit", u"Calibration pulse, sent/received"}, // 53
    {u"CYSL", u"", u"Load slope", u"Cyclic load slope"}, // 54
    {u"CLUS", u"", u"Graph.Filter", u"Graphical filter cluster"}, // 55
    {u"PAx", u"", u"Param.Data", u"Parametric Data"}, // 56
    {u"LONG", u"[deg.]", u"Longitude", u"Longitude of the location"}, // 57
    {u"LATI", u"[deg.]", u"Latitude", u"Latitude of the location"}, // 58
    {u"FREQ", u"[kHz]", u"Frequency", u"Average frequency"}, // 59
    {u"FF1", u"", u"Filter Flag 1", u"Filter flag 1"}, // 60
    {u"FF2", u"", u"Filter Flag 2", u"Filter flag 2"}, // 61
    {u"FF3", u"", u"Filter Flag 3", u"Filter flag 3"}, // 62
    {u"FF4", u"", u"Filter Flag 4", u"Filter flag 4"}, // 63
    {u"FF5", u"", u"Filter Flag 5", u"Filter flag 5"}, // 64
    {u"FF6", u"", u"Filter Flag 6", u"Filter flag 6"}, // 65
    {u"FF7", u"", u"Filter Flag 7", u"Filter flag 7"}, // 66
    {u"FF8", u"", u"Filter Flag 8", u"Filter flag 8"}, // 67
    {u"DT1X", u"[µs]", u"dT 1-X", u"Arrival time difference, 1st to this hit"}, // 68
    {u"DAY", u"", u"DAY", u"Day"}, // 69
    {u"HHMMSS", u"[hhmmss]", u"hh:mm:ss", u"Time of acquisition as hh:mm:ss"}, // 70
    {u"MSEC", u"[ms.µs ]", u"ms.µs", u"Time: ms.µs (Resolution: 100 ns)"}, // 71
    {u"DSET", u"", u"Data Set No.", u"Data Set No."}, // 72
    {u"TRAI", u"", u"TRA-Index", u"TR waveform index"}, // 73
    {u"FLAG", u"MRSFXCTAEDN", u"---Flags---", u"Listing Flags"}, // 74
    {u"DIST", u"[cm]", u"Sensor Dist.", u"Distance between the sensors"}, // 75
    {u"VARR", u"[m/ms]", u"Vel. (arrival)", u"Velocity from the arrival times"}, // 76
    {u"VXDB", u"[m/ms]", u"Vel. (XdB)", u"Velocity from the X dB arrival times"}, // 77
    {u"VPK", u"[m/ms]", u"Vel. (peak)", u"Velocity from the peak arrival times"}, // 78
    {u"CAL2", u"", u"Cal(recvd)", u"c = Calibration pulse, received"}, // 79
    {u"CAL1", u"", u"Cal(transm)", u"C = Calibration pulse, sent"}, // 80
    {u"ATOA", u"", u"After Timeout", u"A = Hit after timeout"}, // 81
    {u"DTOS", u"", u"Rearm short", u"D = Rearm time too short"}, // 82
    {u"EXTC", u"", u"Ext.Cascade", u"E = Extended cascading"}, // 83
    {u"CHIT", u"", u"Casc.Hits", u"Cascaded hits"}, // 84
    {u"CCNT", u"", u"Casc.Counts", u"Cascaded counts"}, // 85
    {u"CENY", u"[eu]", u"Casc.Energy", u"Cascaded energy"}, // 86
    {u"LOOP", u"", u"Loops", u"Loops"}, // 87
    {u"NFFR", u"", u"FRR-Flag", u"N = Front-end Filter Rejection Ratio"}, // 88
    {u"TRAS", u"", u"TRA-Set", u"Set number of the TR waveform"}, // 89
    {u"FCOG", u"[kHz]", u"Freq. (CoG)", u"Frequency of the spectral centre of gravity"}, // 90
    {u"FMXA", u"[kHz]", u"Freq. (max.Amp)", u"Frequency of the spectral maximum"}, // 91
    {u"ZCC", u"", u"Zero Cross.", u"Zero crossings of TR waveform"}, // 92
    {u"CLAS", u"", u"Class", u"Class from Sortane(tm)"}, // 93
    {u"DST1", u"", u"Distance 1", u"Class distance 1 of TR waveform"}, // 94
    {u"DST2", u"", u"Distance 2", u"Class distance 2 of TR waveform"}, // 95
    {u"DST3", u"", u"Distance 3", u"Class distance 3 of TR waveform"}, // 96
    {u"FEx08", u"", u"FEx08", u"Feature 8 of TR waveform"}, // 97
    {u"FEx09", u"", u"FEx09", u"Feature 9 of TR waveform"}, // 98
    {u"FEx10", u"", u"FEx10", u"Feature 10 of TR waveform"}, // 99
    {u"FEx11", u"", u"FEx11", u"Feature 11 of TR waveform"}, // 100
    {u"FEx12", u"", u"FEx12", u"Feature 12 of TR waveform"}, // 101
    {u"FEx13", u"", u"FEx13", u"Feature 13 of TR waveform"}, // 102
    {u"FEx14", u"", u"FEx14", u"Feature 14 of TR waveform"}, // 103
    {u"FEx15", u"", u"FEx15", u"Feature 15 of TR waveform"}, // 104
    {u"FEx16", u"", u"FEx16", u"Feature 16 of TR waveform"}, // 105
    {u"A/R", u"[dB/µs]", u"Amp/Riset", u"Amplitude per risetime"}, // 106
    {u"ALIN", u"[µV]", u"Amp (lin.)", u"Peak Amplitude in µV"}, // 107
    {u"HRMS", u"[µV]", u"Hit RMS", u"RMS of the hit signal"}, // 108
    {u"PCTE", u"", u"Ext.Par.Ctr.", u"Extended Parametric Counter"}, // 109
    {u"E1:2", u"", u"Energy 1:2", u"Energy ratio, 1st to 2nd hit"}, // 110
    {u"A1-2", u"[dB]", u"Amp 1-2", u"Amplitude difference, 1st to 2nd hit"}, // 111
    {u"t[HH:MM]", u"", u"hh:mm", u"Time of acquisition as hh:mm"}, // 112
    {u"t[MM:SS]", u"", u"mm:ss", u"Time of acquisition as mm:ss"}, // 113
    {u"CGRP", u"", u"Cluster Group", u"Location cluster group"}, // 114
    {u"RANK", u"", u"Rank", u"Location rank"}, // 115
    {u"LDSET", u"", u"Log. Data Set No.", u"Log. Data Set No."}, // 116
    {u"RADI", u"", u"Radius", u"Radius of the location"}, // 117
    {u"DstX", u"[cm]", u"Dist. X.HC", u"Distance from source to sensor of this hit"}, // 118
    {u"Dst1", u"[cm]", u"Dist. 1.HC", u"Distance from source to sensor of the 1st hit"}, // 119
    {u"Dst2", u"[cm]", u"Dist. 2.HC", u"Distance from source to sensor of the 2nd hit"}, // 120
    {u"Dst3", u"[cm]", u"Dist. 3.HC", u"Distance from source to sensor of the 3rd hit"}, // 121
    {u"Dst4", u"[cm]", u"Dist. 4.HC", u"Distance from source to sensor of the 4th hit"}, // 122
    {u"Dst5", u"[cm]", u"Dist. 5.HC", u"Distance from source to sensor of the 5th hit"}, // 123
    {u"Dst6", u"[cm]", u"Dist. 6.HC", u"Distance from source to sensor of the 6th hit"}, // 124
    {u"Dst7", u"[cm]", u"Dist. 7.HC", u"Distance from source to sensor of the 7th hit"}, // 125
    {u"PA0U", u"[mV]", u"Par. 0 in user units", u"Par. 0 in user units"}, // 126
    {u"PA1U", u"[mV]", u"Par. 1 in user units", u"Par. 1 in user units"}, // 127
    {u"PA2U", u"[mV]", u"Par. 2 in user units", u"Par. 2 in user units"}, // 128
    {u"PA3U", u"[mV]", u"Par. 3 in user units", u"Par. 3 in user units"}, // 129
    {u"PA4U", u"[mV]", u"Par. 4 in user units", u"Par. 4 in user units"}, // 130
    {u"PA5U", u"[mV]", u"Par. 5 in user units", u"Par. 5 in user units"}, // 131
    {u"PA6U", u"[mV]", u"Par. 6 in user units", u"Par. 6 in user units"}, // 132
    {u"PA7U", u"[mV]", u"Par. 7 in user units", u"Par. 7 in user units"}, // 133
    {u"PULS", u"", u"Pulsing", u"Pulsing channel"}, // 134
    {u"GpHI", u"", u"Grade HI", u"Grading: historic index"}, // 135
    {u"GpSv", u"", u"Grade Sev.", u"Grading: severity"}, // 136
    {u"GpRs", u"", u"Grade Result", u"Grading: result"}, // 137
    {u"GpCt", u"", u"Grade Count", u"Grading: hit count"}, // 138
    {u"LEv", u"", u"Loc.Events", u"Located events"}, // 139
    {u"ClID", u"", u"Cluster ID", u"Cluster identifier"}, // 140
    {u"ClMem", u"", u"Cluster Members", u"Members of the cluster"}, // 141
    {}, // 142: no texts
    {}, // 143: no texts
    {}, // 144: no texts
    {}, // 145: no texts
    {u"Py-A", u"", u"Polygon A", u"Polygon group A"}, // 146
    {u"Py-B", u"", u"Polygon B", u"Polygon group B"}, // 147
    {u"Py-C", u"", u"Polygon C", u"Polygon group C"}, // 148
    {u"Py-D", u"", u"Polygon D", u"Polygon group D"}, // 149
    {u"dT1L", u"[µs]", u"dT 1-L", u"Arrival time difference, 1st to last hit"}, // 150
    {u"I-Frq", u"[kHz]", u"Init.Freq.", u"Initiation frequency"}, // 151
    {u"PaStat", u"[hex]", u"Parametric Status", u"Parametric Status"}, // 152
    {u"GpMHi", u"", u"Grade max.HI", u"Grading: maximum historic index"}, // 153
    {u"NoTRAI", u"", u"No TRA-Index", u"Hit without TR waveform"}, // 154
    {u"MDR", u"", u"Loc. MDR", u"Mean deviation ratio of the 3-D location"}, // 155
    {u"RANKL3D", u"", u"Rank L3D", u"Rank of the 3-D location"}, // 156
    {u"NSEC", u"[ms.µs   ]", u"ms.µs ns", u"Time: ms.µs (Resolution: 1 ns)"}, // 157
    {u"ENYS", u"[eu]", u"Time Driven Energy", u"Time Driven Energy"}, // 158
};
// clang-format on
constexpr int AttrTextRowCount = int(sizeof(AttrTextRows) / sizeof(AttrTextRows[0]));
static_assert(AttrTextRowCount == A_ENYS + 1);

// The four kinds of text, each a block of 1000 identifiers of the string table.
enum TAttrTextKind { tkShort, tkUnit, tkLong, tkDescription, tkCount };

struct TAttrTextTable {
    std::array<std::array<QString, AttributeIDCount>, tkCount> Texts;

    TAttrTextTable() {
        for (int n = 0; n < AttrTextRowCount; ++n) {
            const TAttrTextRow& row = AttrTextRows[n];
            Texts[tkShort][size_t(n)] = QString::fromUtf16(row.Short);
            Texts[tkUnit][size_t(n)] = QString::fromUtf16(row.Unit);
            Texts[tkLong][size_t(n)] = QString::fromUtf16(row.Long);
            Texts[tkDescription][size_t(n)] = QString::fromUtf16(row.Description);
        }
    }
};

const TAttrTextTable& TextTable() {
    static const TAttrTextTable table;
    return table;
}

const QString& Text(TAttrTextKind Kind, TAttributeID AttrID) {
    return TextTable().Texts[size_t(Kind)][AttrID];
}

} // namespace

QString GetAttrStr(TAttributeID AttrID) {
    return Text(tkShort, AttrID);
}
QString GetAttrUnit(TAttributeID AttrID) {
    return Text(tkUnit, AttrID);
}
QString GetAttrLongStr(TAttributeID AttrID) {
    return Text(tkLong, AttrID);
}
QString GetAttrDescription(TAttributeID AttrID) {
    return Text(tkDescription, AttrID);
}

QString GetAttrTableText(int Ident) {
    if (Ident < 0 || Ident >= 1000 * tkCount || Ident % 1000 >= AttributeIDCount)
        return {};
    return Text(TAttrTextKind(Ident / 1000), TAttributeID(Ident % 1000));
}

TAttributeID GetAttrFromString(const QString& AString) {
    for (int n = 0; n < AttributeIDCount; ++n) {
        if (Text(tkShort, TAttributeID(n)) == AString)
            return TAttributeID(n);
    }
    return A_none;
}

const QStringList& AttrGroupCaptions() {
    static const QStringList captions = {
        QStringLiteral("Hit Results"),
        QStringLiteral("Parametric Results"),
        QStringLiteral("Other Results"),
        QStringLiteral("Results converted from older data files"),
        QStringLiteral("-"),
        QStringLiteral("Event Builder Results"),
        QStringLiteral("Location Results"),
        QStringLiteral("Grading Results"),
        QStringLiteral("Cluster Results"),
        QStringLiteral("Polygon Results"),
        QStringLiteral("-"),
        QStringLiteral("Hit Flags"),
        QStringLiteral("TR-Feature Results"),
        QStringLiteral("-"),
        QStringLiteral("User Processor Results"),
    };
    return captions;
}

} // namespace korvex
