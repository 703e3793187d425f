#pragma once

// A caption with a long comment text and their display flags, as processors,
// filters and parameter sets carry it. Stored as a 512-byte "THugeComment"
// header followed by the THugeString block of the text, or as XML attributes of
// the elements "Caption" and "Comment".
//
// Header layout (little-endian):
//   0  16  "THugeComment", zero-padded
//  16   2  version 260
//  18   2  header size 512
//  20   4  total size of both blocks: 512 + the text block's size
//  24   1  CaptionVisible, 25 CommentVisible (0 or 1)
//  26   1  CaptionAlign, 27 CommentAlign (0, 1 or 2)
//  28   4  zero
//  32   1  caption length L (UTF-8 bytes, 0..254)
//  33 255  caption in UTF-8, zero-padded
// 288 224  zero
// 512      THugeString block

#include "lib/text/blocks/alignment.h"
#include "lib/text/blocks/huge_string.h"

#include <QDomNode>
#include <QString>

#include <memory>

namespace korvex {

class TFile;

class THugeComment {
public:
    static constexpr uint16_t Version = 260;
    static constexpr uint16_t HeaderSize = 512;
    // The caption field holds at most this many UTF-8 bytes (whole characters).
    static constexpr int MaxCaptionBytes = 254;

    THugeComment();
    THugeComment(const THugeComment&) = delete;
    THugeComment& operator=(const THugeComment&) = delete;

    // Caption and text empty; flags and alignments kept.
    void Clear();
    void Assign(const THugeComment& ASource);

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& ACaption) { FCaption = ACaption; }
    const QString& Text() const { return FComment->Text(); }
    void SetText(const QString& AText) { FComment->SetText(AText); }
    bool CaptionVisible() const { return FCaptionVisible; }
    void SetCaptionVisible(bool AValue) { FCaptionVisible = AValue; }
    bool CommentVisible() const { return FCommentVisible; }
    void SetCommentVisible(bool AValue) { FCommentVisible = AValue; }
    TAlignment CaptionAlign() const { return FCaptionAlign; }
    void SetCaptionAlign(TAlignment AValue) { FCaptionAlign = AValue; }
    TAlignment CommentAlign() const { return FCommentAlign; }
    void SetCommentAlign(TAlignment AValue) { FCommentAlign = AValue; }

    // 512 plus the size of the text block.
    int TotalSize() const;
    bool Save(TFile& AFile) const;
    // Caption and flags are taken from whatever part of the header could be read,
    // even when the header is invalid; True only when header and text are valid.
    bool Load(TFile& AFile);

    // The attributes "Text", "Visible" and "Align" of the elements "Caption" and
    // "Comment" below ANode; True when ANode is not null.
    bool XMLSave(const QDomNode& ANode) const;
    bool XMLLoad(const QDomNode& ANode);

private:
    std::unique_ptr<THugeString> FComment;
    QString FCaption;
    bool FCaptionVisible = true;
    bool FCommentVisible = false;
    TAlignment FCaptionAlign = taCenter;
    TAlignment FCommentAlign = taLeftJustify;
};

} // namespace korvex
