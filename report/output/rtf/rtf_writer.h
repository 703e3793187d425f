#pragma once

// The RTF form of a report: the report's text pieces arrive line by line
// (their left edge, the top of their line, the spacing around it, the text
// and its font) and each line becomes one RTF paragraph with a tab stop at
// every piece but the first, bold and italic switched where the pieces
// change, the font size, and the spacing in twips. Beside the RTF a plain
// text twin is kept (the pieces of a line separated by tabs), and the lines
// themselves for a view that shows the same text.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace korvex {

// The bytes of one UTF-16 code unit in the ANSI code page (the fallback of
// an escaped character).
using TAnsiEncoder = std::function<QByteArray(char16_t Char)>;
// Windows-1252; a character it cannot hold becomes "?".
QByteArray Cp1252Bytes(char16_t Char);

// A text escaped for RTF: "\", "{" and "}" with a backslash, ASCII as it is,
// any other code unit as "\u" with its signed 16-bit number and its ANSI
// bytes as "\'hh"; a fallback of another length than one byte is announced
// by a group "{\ucN" that closes where the length changes or the text ends.
// Line breaks (CR LF, LF or CR) become the RTF's line break "\line".
QString RtfEscape(const QString& Text, const TAnsiEncoder& Encoder = Cp1252Bytes);
// The line breaks of a text (CR LF, LF or CR) as CR LF: the form of the text
// twin, whose lines end with CR LF.
QString CrLfBreaks(const QString& Text);

struct TRtfPiece {
    QString Text;
    bool Bold = false;
    bool Italic = false;
    double PointSize = 10;
};

// One collected line: its spacing and tab stops in twips and its pieces.
struct TRtfLine {
    int SpaceBefore = 0;
    int SpaceAfter = 0;
    std::vector<int> TabStops;
    std::vector<TRtfPiece> Pieces;
};

// The left edges, in target pixels, of the pieces of the line being
// collected, in arrival order (the first belongs to the first piece); a line
// may hold any number of pieces.
using TTabInfo = std::vector<int>;

class TRtfWriter {
public:
    // Starts a document: the header line with the code page and font name.
    void Start(int AnsiCodePage, const QString& FontName, int Resolution);
    // One text piece. L is its left edge and T the top of its line in target
    // pixels; a new T starts a new line. The spacing is in target pixels.
    void Add(int L, int T, int ATopPix, int ABotPix, const QString& Text, bool Bold, bool Italic,
             double PointSize);
    // Flushes the last line (an empty paragraph when nothing was collected)
    // and closes the document.
    void Finish();

    // Finished RTF lines, header first and "}" last.
    const QStringList& RtfLines() const { return FRTFList; }
    const QStringList& TextLines() const { return FTXTList; }
    const std::vector<TRtfLine>& Lines() const { return FLines; }
    bool IsEmpty() const { return FRTFList.isEmpty(); }
    // The lines joined by carriage return and line feed, each line ended.
    QByteArray RtfBytes() const;
    // The text lines in the ANSI code page, each ended by CR LF.
    QByteArray TextBytes() const;

    void SetEncoder(const TAnsiEncoder& Encoder) { FEncoder = Encoder; }

private:
    void FlushLine();
    int Twips(int Pixels) const;

    TTabInfo FTabInfo;
    int FLastTop = -1;
    QString FLastRTFLine;
    QString FLastTXTLine;
    QStringList FRTFList;
    QStringList FTXTList;
    bool FRTFBold = false;
    bool FRTFItalic = false;
    int FResolution = 96;
    TRtfLine FLine;
    std::vector<TRtfLine> FLines;
    TAnsiEncoder FEncoder = Cp1252Bytes;
};

} // namespace korvex
