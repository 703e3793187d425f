#include "diagram/arranger/arrange_layout.h"

#include <cmath>

namespace korvex {

namespace {

// Edges are single-precision multiples of a step, rounded halves to even.
int Edge(float Step, int Multiple) {
    return int(std::nearbyint(Step * float(Multiple)));
}

QRect FromEdges(const QRect& R, int Left, int Top, int Right, int Bottom) {
    return QRect(R.left() + Left, R.top() + Top, Right - Left, Bottom - Top);
}

// Positions per line of the automatic orders: PerLine in each line until
// the positions still to place divide evenly among the lines still to fill.
std::vector<int> AutoLineCounts(int N, int Lines, int PerLine) {
    std::vector<int> counts;
    int left = N;
    int even = 0;
    for (int line = 0; line < Lines; ++line) {
        const int linesLeft = Lines - line;
        if (even == 0 && left % linesLeft == 0)
            even = left / linesLeft;
        const int k = even != 0 ? even : std::min(PerLine, left);
        counts.push_back(k);
        left -= k;
    }
    return counts;
}

int CeilDiv(int A, int B) {
    return (A + B - 1) / B;
}

} // namespace

int32_t TArrangeCode::Code() const {
    return int32_t(uint32_t(NoOfClients) | uint32_t(NoOfArrangers) << 8 | uint32_t(Order) << 16 |
                   uint32_t(NoOfCodes) << 24);
}

TArrangeCode TArrangeCode::FromCode(int32_t ACode) {
    const uint32_t c = uint32_t(ACode);
    return {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
}

std::vector<QRect> ArrangeRects(TArrangeOrder AOrder, int N, const QRect& R) {
    std::vector<QRect> rects;
    if (N < 1)
        return rects;
    const int W = R.width();
    const int H = R.height();
    const float fw = float(W);
    const float fh = float(H);
    switch (AOrder) {
    case TArrangeOrder::aoAutoLines:
    case TArrangeOrder::aoAutoCols: {
        const int c = int(std::ceil(std::sqrt(float(N))));
        const int g = CeilDiv(N, c);
        const bool lines = AOrder == TArrangeOrder::aoAutoLines;
        // Lines: g rows of c; columns: c columns of g.
        const int lineCount = lines ? g : c;
        const std::vector<int> counts = AutoLineCounts(N, lineCount, lines ? c : g);
        const float across = (lines ? fh : fw) / float(lineCount);
        for (int m = 0; m < lineCount; ++m) {
            const int k = counts[std::size_t(m)];
            if (k <= 0)
                continue;
            const float along = (lines ? fw : fh) / float(k);
            for (int r = 0; r < k; ++r) {
                const int a0 = Edge(along, r), a1 = Edge(along, r + 1);
                const int c0 = Edge(across, m), c1 = Edge(across, m + 1);
                rects.push_back(lines ? FromEdges(R, a0, c0, a1, c1)
                                      : FromEdges(R, c0, a0, c1, a1));
            }
        }
        break;
    }
    case TArrangeOrder::aoFixLines:
    case TArrangeOrder::aoFixCols: {
        const bool lines = AOrder == TArrangeOrder::aoFixLines;
        const float step = (lines ? fh : fw) / float(N);
        for (int e = 0; e < N; ++e) {
            const int a = Edge(step, e), b = Edge(step, e + 1);
            rects.push_back(lines ? FromEdges(R, 0, a, W, b) : FromEdges(R, a, 0, b, H));
        }
        break;
    }
    case TArrangeOrder::aoLinesBigTop:
    case TArrangeOrder::aoLinesBigBottom:
    case TArrangeOrder::aoColsBigLeft:
    case TArrangeOrder::aoColsBigRight: {
        const bool lines =
            AOrder == TArrangeOrder::aoLinesBigTop || AOrder == TArrangeOrder::aoLinesBigBottom;
        const bool bigFirst =
            AOrder == TArrangeOrder::aoLinesBigTop || AOrder == TArrangeOrder::aoColsBigLeft;
        const float step = (lines ? fh : fw) / float(N + 1);
        for (int i = 1; i <= N; ++i) {
            // The big position takes two steps, the first or the last one.
            const int from = bigFirst ? (i == 1 ? 0 : i) : i - 1;
            const int to = bigFirst || i == N ? i + 1 : i;
            const int a = Edge(step, from), b = Edge(step, to);
            rects.push_back(lines ? FromEdges(R, 0, a, W, b) : FromEdges(R, a, 0, b, H));
        }
        break;
    }
    }
    return rects;
}

bool ParseArrangeCodeText(const QString& AText, TArrangeCodeArray& Codes) {
    Codes.fill(TArrangeCode{});
    if (AText.size() <= 7)
        return false;
    QString digits;
    for (const QChar ch : AText.toUpper())
        if ((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F'))
            digits += ch;
    int element = 0;
    for (qsizetype at = 0; at < digits.size(); at += 8) {
        if (element >= ArrangeCodeElements)
            return false;
        bool ok = false;
        const uint value = digits.mid(at, 8).toUInt(&ok, 16);
        if (!ok)
            return false;
        Codes[std::size_t(element++)] = TArrangeCode::FromCode(int32_t(value));
    }
    return element > 0;
}

QString ArrangeCodeText(const TArrangeCodeArray& Codes, int ACount) {
    QString text;
    for (int i = 0; i < ACount && i < ArrangeCodeElements; ++i)
        text +=
            QStringLiteral("%1").arg(uint32_t(Codes[std::size_t(i)].Code()), 8, 16, QChar(u'0'));
    return text.toUpper();
}

namespace {

// Checks the block that starts at Start; its end in End.
bool ValidBlock(const TArrangeCodeArray& Codes, int Start, int& End) {
    if (Start >= ArrangeCodeElements)
        return false;
    const TArrangeCode& c = Codes[std::size_t(Start)];
    if (c.NoOfClients < 1 || c.NoOfArrangers > c.NoOfClients || c.Order >= ArrangeOrderCount ||
        c.NoOfCodes < 1 || Start + c.NoOfCodes > ArrangeCodeElements)
        return false;
    int next = Start + 1;
    for (int i = 0; i < c.NoOfArrangers; ++i) {
        int end = 0;
        if (!ValidBlock(Codes, next, end))
            return false;
        next = end;
    }
    End = Start + c.NoOfCodes;
    return next == End;
}

} // namespace

bool ValidArrangeCode(const TArrangeCodeArray& Codes) {
    int end = 0;
    return ValidBlock(Codes, 0, end);
}

} // namespace korvex
