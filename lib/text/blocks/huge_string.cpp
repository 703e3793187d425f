#include "lib/text/blocks/huge_string.h"

#include "lib/files/file.h"
#include "lib/text/blocks/block_header.h"
#include "lib/text/unicodes/unicodes.h"
#include "platform/rtl/binary.h"

#include <cstring>
#include <limits>

namespace korvex {

namespace {

constexpr char kIdent[] = "THugeString";

} // namespace

void THugeString::SetText(const QString& AText) {
    FWText = AText;
    FText.clear();
    FTextValid = false;
}

const QByteArray& THugeString::UTF8() const {
    if (!FTextValid) {
        FText = FWText.toUtf8();
        FTextValid = true;
    }
    return FText;
}

int THugeString::TotalSize() const {
    const qsizetype n = UTF8().size();
    return n > std::numeric_limits<int>::max() - HeaderSize - 1 ? std::numeric_limits<int>::max()
                                                               : int(HeaderSize + 1 + n);
}

bool THugeString::Save(TFile& AFile) const {
    const QByteArray& text = UTF8();
    // The size fields are 32-bit: a text that does not fit cannot be stored.
    if (text.size() > std::numeric_limits<int32_t>::max() - HeaderSize - 1)
        return false;
    const int32_t count = int32_t(text.size() + 1);
    rtl::TByteWriter w;
    WriteBlockHeader(w, kIdent, Version, HeaderSize, HeaderSize + count);
    w.I32(count);
    w.PadTo(HeaderSize);
    if (!AFile.WriteBytes(w.Data()))
        return false;
    QByteArray field = text;
    field.append('\0');
    return AFile.WriteString(field);
}

bool THugeString::Load(TFile& AFile) {
    Clear();
    uint8_t header[HeaderSize] = {};
    if (!AFile.Read(header, HeaderSize))
        return false;
    rtl::TByteReader r(header, HeaderSize);
    if (!ReadBlockHeader(r, kIdent, Version, HeaderSize))
        return false;
    const int32_t count = r.I32();
    if (count < 0 || count > AFile.Size() - AFile.FilePos())
        return false;
    QByteArray field(count, Qt::Uninitialized);
    if (count > 0 && !AFile.Read(field.data(), count))
        return false;
    // Trailing zero bytes (the terminator among them) are not part of the text.
    qsizetype n = field.size();
    while (n > 0 && field[n - 1] == '\0')
        --n;
    field.truncate(n);
    SetText(UTF8StrToString(field));
    return true;
}

} // namespace korvex
