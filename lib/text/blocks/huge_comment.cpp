#include "lib/text/blocks/huge_comment.h"

#include "lib/files/file.h"
#include "lib/text/blocks/block_header.h"
#include "lib/text/unicodes/unicodes.h"
#include "lib/xml/xml_nodes.h"
#include "platform/rtl/binary.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace korvex {

namespace {

constexpr char kIdent[] = "THugeComment";
constexpr int kCaptionOffset = 32;

// Alignment bytes of files and XML are limited to the three alignments.
TAlignment ClampAlignment(int AValue) {
    return TAlignment(std::clamp(AValue, 0, int(taCenter)));
}

} // namespace

THugeComment::THugeComment() : FComment(std::make_unique<THugeString>()) {}

void THugeComment::Clear() {
    FCaption.clear();
    FComment->Clear();
}

void THugeComment::Assign(const THugeComment& ASource) {
    FComment->Assign(*ASource.FComment);
    FCaption = ASource.FCaption;
    FCaptionVisible = ASource.FCaptionVisible;
    FCommentVisible = ASource.FCommentVisible;
    FCaptionAlign = ASource.FCaptionAlign;
    FCommentAlign = ASource.FCommentAlign;
}

int THugeComment::TotalSize() const {
    const int text = FComment->TotalSize();
    return text > std::numeric_limits<int>::max() - HeaderSize ? std::numeric_limits<int>::max()
                                                              : HeaderSize + text;
}

bool THugeComment::Save(TFile& AFile) const {
    const int text = FComment->TotalSize();
    if (text > std::numeric_limits<int32_t>::max() - HeaderSize)
        return false;
    rtl::TByteWriter w;
    WriteBlockHeader(w, kIdent, Version, HeaderSize, HeaderSize + text);
    w.U8(FCaptionVisible ? 1 : 0);
    w.U8(FCommentVisible ? 1 : 0);
    w.U8(FCaptionAlign);
    w.U8(FCommentAlign);
    w.PadTo(HeaderSize);
    // Length byte at 32, at most 254 bytes of whole characters and a zero from 33.
    StringToShortUTF8(w.At(kCaptionOffset), MaxCaptionBytes + 1, FCaption);
    return AFile.WriteBytes(w.Data()) && FComment->Save(AFile);
}

bool THugeComment::Load(TFile& AFile) {
    Clear();
    // Bytes the file does not hold count as zero.
    uint8_t header[HeaderSize] = {};
    const int64_t left = AFile.Size() - AFile.FilePos();
    const int64_t want = std::clamp<int64_t>(left, 0, HeaderSize);
    bool complete = false;
    if (want > 0 && AFile.Read(header, want))
        complete = want == HeaderSize;
    else
        std::memset(header, 0, sizeof header);
    rtl::TByteReader r(header, HeaderSize);
    const bool valid = ReadBlockHeader(r, kIdent, Version, HeaderSize) && complete;
    FCaptionVisible = r.U8() != 0;
    FCommentVisible = r.U8() != 0;
    FCaptionAlign = ClampAlignment(r.U8());
    FCommentAlign = ClampAlignment(r.U8());
    FCaption = ShortUTF8ToString(header + kCaptionOffset);
    return valid && FComment->Load(AFile);
}

bool THugeComment::XMLSave(const QDomNode& ANode) const {
    if (ANode.isNull())
        return false;
    WriteNodeValue(ANode, QStringLiteral("Caption/@Text"), FCaption);
    WriteNodeBool(ANode, QStringLiteral("Caption/@Visible"), FCaptionVisible);
    WriteNodeInt(ANode, QStringLiteral("Caption/@Align"), FCaptionAlign);
    WriteNodeValue(ANode, QStringLiteral("Comment/@Text"), FComment->Text());
    WriteNodeBool(ANode, QStringLiteral("Comment/@Visible"), FCommentVisible);
    WriteNodeInt(ANode, QStringLiteral("Comment/@Align"), FCommentAlign);
    return true;
}

bool THugeComment::XMLLoad(const QDomNode& ANode) {
    if (ANode.isNull())
        return false;
    FCaption = ReadNodeValueDef(ANode, QStringLiteral("Caption/Text"), QString());
    FComment->SetText(ReadNodeValueDef(ANode, QStringLiteral("Comment/Text"), QString()));
    FCaptionVisible = ReadNodeBool(ANode, QStringLiteral("Caption/Visible"), false);
    FCommentVisible = ReadNodeBool(ANode, QStringLiteral("Comment/Visible"), false);
    FCaptionAlign = ClampAlignment(ReadNodeIntRange(ANode, QStringLiteral("Caption/Align"), 0, 0, 2));
    FCommentAlign = ClampAlignment(ReadNodeIntRange(ANode, QStringLiteral("Comment/Align"), 0, 0, 2));
    return true;
}

} // namespace korvex
