#pragma once

// A text of any length, kept as UTF-16 and stored as a 64-byte "THugeString"
// header followed by its UTF-8 bytes and a zero byte.
//
// Block layout (little-endian):
//   0  16  "THugeString", zero-padded
//  16   2  version 257
//  18   2  header size 64
//  20   4  total size of the block: 64 + N
//  24   4  N, the byte count of the text field: UTF-8 length + 1
//  28  36  zero
//  64   N  the text in UTF-8, then one zero byte

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace korvex {

class TFile;

class THugeString {
public:
    static constexpr uint16_t Version = 257;
    static constexpr uint16_t HeaderSize = 64;

    THugeString() = default;

    const QString& Text() const { return FWText; }
    // Stores the text and drops the UTF-8 cache.
    void SetText(const QString& AText);
    void Clear() { SetText(QString()); }
    void Assign(const THugeString& ASource) { SetText(ASource.FWText); }

    // 65 plus the length of the UTF-8 form.
    int TotalSize() const;
    // Header and text; True when both writes succeeded.
    bool Save(TFile& AFile) const;
    // True for a valid block; otherwise the text is empty. A text length that is
    // negative or larger than what is left of the file is rejected before any
    // memory is taken for it.
    bool Load(TFile& AFile);

private:
    const QByteArray& UTF8() const;

    // The UTF-8 form of FWText; empty while not computed.
    mutable QByteArray FText;
    mutable bool FTextValid = false;
    QString FWText;
};

} // namespace korvex
