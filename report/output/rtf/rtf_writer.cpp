#include "report/output/rtf/rtf_writer.h"

#include "platform/rtl/ansi.h"

#include <cmath>

namespace korvex {

QByteArray Cp1252Bytes(char16_t Char) {
    uint8_t byte = 0;
    rtl::UnicodeToAnsiChar(Char, byte);
    return QByteArray(1, char(byte));
}

QString RtfEscape(const QString& Text, const TAnsiEncoder& Encoder) {
    QString out;
    qsizetype u = 1;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar ch = Text[i];
        const char16_t c = ch.unicode();
        if (c == u'\r' || c == u'\n') {
            // A line break inside a piece (CR LF, LF or CR) is the RTF's line
            // break: a bare one would be dropped by RTF readers.
            if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
                ++i;
            out += QStringLiteral("\\line ");
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            out += QLatin1Char('\\');
            out += ch;
        } else if (c < 128) {
            out += ch;
        } else {
            const QByteArray bytes = Encoder(c);
            if (bytes.size() != u) {
                if (u != 1)
                    out += QLatin1Char('}');
                u = bytes.size();
                if (u != 1)
                    out += QStringLiteral("{\\uc%1").arg(u);
            }
            out += QStringLiteral("\\u%1").arg(int(int16_t(c)));
            for (const char b : bytes)
                out += QStringLiteral("\\'%1").arg(uint8_t(b), 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    if (u != 1)
        out += QLatin1Char('}');
    return out;
}

QString CrLfBreaks(const QString& Text) {
    if (!Text.contains(u'\r') && !Text.contains(u'\n'))
        return Text;
    QString out = Text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(u'\r', u'\n');
    out.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return out;
}

void TRtfWriter::Start(int AnsiCodePage, const QString& FontName, int Resolution) {
    FResolution = Resolution > 0 ? Resolution : 96;
    FLastTop = -1;
    FLastRTFLine.clear();
    FLastTXTLine.clear();
    FRTFList.clear();
    FRTFList << QStringLiteral("{\\rtf1\\ansi\\ansicpg%1\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss"
                               "\\fcharset1 %2;}}")
                    .arg(AnsiCodePage)
                    .arg(RtfEscape(FontName, FEncoder));
    FRTFBold = false;
    FRTFItalic = false;
    FTXTList.clear();
    FTabInfo.clear();
    FLine = TRtfLine();
    FLines.clear();
}

int TRtfWriter::Twips(int Pixels) const {
    return int(std::nearbyint(double(Pixels) / FResolution * 1440));
}

void TRtfWriter::Add(int L, int T, int ATopPix, int ABotPix, const QString& Text, bool Bold,
                     bool Italic, double PointSize) {
    const QString e = RtfEscape(Text, FEncoder);
    if (T != FLastTop) {
        if (FLastTop >= 0)
            FlushLine();
        FLastRTFLine.clear();
        if (Bold) {
            FLastRTFLine += QStringLiteral("\\b");
            FRTFBold = true;
        }
        if (Italic) {
            FLastRTFLine += QStringLiteral("\\i");
            FRTFItalic = true;
        }
        const int sb = Twips(ATopPix);
        const int sa = Twips(ABotPix);
        if (sb != 0)
            FLastRTFLine += QStringLiteral("\\sb%1").arg(sb);
        if (sa != 0)
            FLastRTFLine += QStringLiteral("\\sa%1").arg(sa);
        FLastRTFLine += QStringLiteral("\\fs%1 %2").arg(int(std::nearbyint(PointSize * 2))).arg(e);
        FLastTXTLine = CrLfBreaks(Text);
        FLine.SpaceBefore = sb;
        FLine.SpaceAfter = sa;
    } else {
        if (Bold && !FRTFBold) {
            FLastRTFLine += QStringLiteral("\\b");
            FRTFBold = true;
        } else if (!Bold && FRTFBold) {
            FLastRTFLine += QStringLiteral("\\b0 ");
            FRTFBold = false;
        }
        if (Italic && !FRTFItalic) {
            FLastRTFLine += QStringLiteral("\\i");
            FRTFItalic = true;
        } else if (!Italic && FRTFItalic) {
            FLastRTFLine += QStringLiteral("\\i0 ");
            FRTFItalic = false;
        }
        FLastRTFLine += QStringLiteral("\\tab ") + e;
        FLastTXTLine += QLatin1Char('\t') + CrLfBreaks(Text);
    }
    FTabInfo.push_back(L);
    FLine.Pieces.push_back({Text, Bold, Italic, PointSize});
    FLastTop = T;
}

void TRtfWriter::FlushLine() {
    QString line = QStringLiteral("\\pard \\plain \\f0");
    for (size_t i = 1; i < FTabInfo.size(); ++i) {
        const int stop = Twips(FTabInfo[i]);
        line += QStringLiteral(" \\tx%1").arg(stop);
        FLine.TabStops.push_back(stop);
    }
    FRTFList << line + FLastRTFLine + QStringLiteral("\\par");
    FTXTList << FLastTXTLine;
    FLines.push_back(std::move(FLine));
    FLine = TRtfLine();
    FLastRTFLine.clear();
    FLastTXTLine.clear();
    FRTFBold = false;
    FRTFItalic = false;
    FTabInfo.clear();
}

void TRtfWriter::Finish() {
    FlushLine();
    FRTFList << QStringLiteral("}");
}

namespace {

// Every line ended by carriage return and line feed, whatever the platform.
QByteArray JoinCrLf(const QStringList& Lines,
                    const std::function<QByteArray(const QString&)>& Enc) {
    QByteArray out;
    for (const QString& line : Lines) {
        out += Enc(line);
        out += "\r\n";
    }
    return out;
}

} // namespace

QByteArray TRtfWriter::RtfBytes() const {
    return JoinCrLf(FRTFList, [](const QString& S) { return rtl::StringToAnsi(S); });
}

QByteArray TRtfWriter::TextBytes() const {
    return JoinCrLf(FTXTList, [](const QString& S) { return rtl::StringToAnsi(S); });
}

} // namespace korvex
