#include "platform/imaging/quantiser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace korvex::imaging {

namespace {

constexpr int kDepth = 8;

struct TOctNode {
    uint64_t R = 0, G = 0, B = 0;
    uint32_t Count = 0;
    std::array<int, 8> Children{-1, -1, -1, -1, -1, -1, -1, -1};
    bool Leaf = false;
    int PaletteIndex = -1;
};

int ChildIndex(QRgb c, int level) {
    const int shift = 7 - level;
    return (((qRed(c) >> shift) & 1) << 2) | (((qGreen(c) >> shift) & 1) << 1) |
           ((qBlue(c) >> shift) & 1);
}

class TOctree {
public:
    explicit TOctree(int maxColors) : FMaxColors(maxColors) { FNodes.emplace_back(); }

    void Add(QRgb c) {
        int node = 0;
        for (int level = 0;; ++level) {
            if (FNodes[node].Leaf || level == kDepth) {
                if (!FNodes[node].Leaf) {
                    FNodes[node].Leaf = true;
                    ++FLeaves;
                }
                TOctNode& n = FNodes[node];
                n.R += qRed(c);
                n.G += qGreen(c);
                n.B += qBlue(c);
                ++n.Count;
                break;
            }
            const int ci = ChildIndex(c, level);
            if (FNodes[node].Children[ci] < 0) {
                if (!HasChildren(node))
                    FReducible[level].push_back(node);
                const int child = NewNode();
                FNodes[node].Children[ci] = child;
            }
            node = FNodes[node].Children[ci];
        }
        while (FLeaves > FMaxColors)
            Reduce();
    }

    QList<QRgb> BuildPalette() {
        QList<QRgb> palette;
        Collect(0, palette);
        return palette;
    }

    int Lookup(QRgb c) const {
        int node = 0;
        for (int level = 0; !FNodes[node].Leaf && level < kDepth; ++level) {
            const int child = FNodes[node].Children[ChildIndex(c, level)];
            if (child < 0)
                break;
            node = child;
        }
        return FNodes[node].PaletteIndex < 0 ? 0 : FNodes[node].PaletteIndex;
    }

private:
    bool HasChildren(int node) const {
        for (int c : FNodes[node].Children)
            if (c >= 0)
                return true;
        return false;
    }

    int NewNode() {
        if (!FFree.empty()) {
            const int i = FFree.back();
            FFree.pop_back();
            FNodes[i] = TOctNode();
            return i;
        }
        FNodes.emplace_back();
        return int(FNodes.size()) - 1;
    }

    // Merges the children of the node last made reducible on the deepest level.
    void Reduce() {
        int level = kDepth - 1;
        while (level > 0 && FReducible[level].empty())
            --level;
        if (FReducible[level].empty())
            return;
        const int node = FReducible[level].back();
        FReducible[level].pop_back();
        int merged = 0;
        for (int& child : FNodes[node].Children) {
            if (child < 0)
                continue;
            const TOctNode& c = FNodes[child];
            FNodes[node].R += c.R;
            FNodes[node].G += c.G;
            FNodes[node].B += c.B;
            FNodes[node].Count += c.Count;
            FFree.push_back(child);
            child = -1;
            ++merged;
        }
        FNodes[node].Leaf = true;
        FLeaves -= merged - 1;
    }

    void Collect(int node, QList<QRgb>& palette) {
        TOctNode& n = FNodes[node];
        if (n.Leaf) {
            n.PaletteIndex = int(palette.size());
            const uint32_t k = n.Count ? n.Count : 1;
            palette.append(qRgb(int(n.R / k), int(n.G / k), int(n.B / k)));
            return;
        }
        for (int c : n.Children)
            if (c >= 0)
                Collect(c, palette);
    }

    int FMaxColors;
    int FLeaves = 0;
    std::vector<TOctNode> FNodes;
    std::vector<int> FFree;
    std::array<std::vector<int>, kDepth> FReducible;
};

} // namespace

QImage QuantiseOctree(const QImage& Source, int MaxColors, std::optional<QRgb> FixedColor,
                      int* FixedIndex) {
    MaxColors = std::clamp(MaxColors, 2, 256);
    const QImage src = Source.convertToFormat(QImage::Format_RGB32);
    const QRgb fixed = FixedColor ? (*FixedColor | 0xFF000000u) : 0;
    TOctree tree(FixedColor ? MaxColors - 1 : MaxColors);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x)
            if (!FixedColor || line[x] != fixed)
                tree.Add(line[x]);
    }
    QList<QRgb> palette = tree.BuildPalette();
    if (palette.isEmpty())
        palette.append(qRgb(255, 255, 255));
    int fixedIndex = -1;
    if (FixedColor) {
        fixedIndex = int(palette.size());
        palette.append(fixed);
    }
    QImage out(src.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    out.setDotsPerMeterX(Source.dotsPerMeterX());
    out.setDotsPerMeterY(Source.dotsPerMeterY());
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x)
            dst[x] = uchar(FixedColor && line[x] == fixed ? fixedIndex : tree.Lookup(line[x]));
    }
    if (FixedIndex)
        *FixedIndex = fixedIndex;
    return out;
}

QImage DitherMonochrome(const QImage& Source) {
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const QImage src = Source.convertToFormat(QImage::Format_RGB32);
    QImage out(src.size(), QImage::Format_Indexed8);
    out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    out.setDotsPerMeterX(Source.dotsPerMeterX());
    out.setDotsPerMeterY(Source.dotsPerMeterY());
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            const int grey = qGray(line[x]);
            // Thresholds 8..248: pure black and pure white stay as they are.
            const int threshold = kBayer[y & 3][x & 3] * 16 + 8;
            dst[x] = grey >= threshold ? 1 : 0;
        }
    }
    return out;
}

void PackIndexedRow(const uchar* Indices, int Width, int BitCount, uchar* Dest) {
    if (BitCount == 8) {
        std::copy(Indices, Indices + Width, Dest);
        return;
    }
    const int perByte = 8 / BitCount;
    const int mask = (1 << BitCount) - 1;
    for (int x = 0; x < Width; ++x)
        Dest[x / perByte] |= uchar((Indices[x] & mask) << (8 - BitCount * (x % perByte + 1)));
}

QImage ToIndexed(const QImage& Source, int BitCount, std::optional<QRgb> FixedColor,
                 int* FixedIndex) {
    const int maxColors = 1 << BitCount;
    if (Source.format() == QImage::Format_Indexed8 && Source.colorCount() <= maxColors) {
        if (FixedIndex) {
            *FixedIndex = -1;
            if (FixedColor)
                *FixedIndex = int(Source.colorTable().indexOf(*FixedColor | 0xFF000000u));
        }
        return Source;
    }
    if (BitCount == 1) {
        if (FixedIndex)
            *FixedIndex = FixedColor ? (qGray(*FixedColor) >= 128 ? 1 : 0) : -1;
        return DitherMonochrome(Source);
    }
    return QuantiseOctree(Source, maxColors, FixedColor, FixedIndex);
}

} // namespace korvex::imaging
