#pragma once

// The byte plumbing of the XML persistence and the temporary stores: stream
// copies, zlib compression of streams and byte strings, Base64, whole-stream
// and whole-file helpers.

#include "lib/files/compression_stream.h"
#include "lib/files/stream.h"
#include "platform/rtl/datetime.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace korvex {

// Progress of a compression operation: Phase 0 at the start (Percent 0),
// 1 during the work, 2 at the end (100), also after an error.
using TStreamProgress = void (*)(void* UserData, TStream* Source, int Phase, int Percent);

// Sets the size and restores the position; False when the stream raises.
bool SetStreamSizeKeepPosition(TStream& Stream, int64_t Size);

// The bytes at the position of a memory stream, after growing it to
// position + Count when that is larger than its size; nullptr when Stream is no
// memory stream or cannot grow.
void* StreamMemoryAt(TStream& Stream, int64_t Count);

// Copies Count bytes from Source to Dest; returns the bytes copied. Count 0:
// all of Source from its beginning, or from a decompression stream everything
// up to its end. A memory stream as Dest (with a source that is none) ends
// behind the copied bytes. Stream errors reach the caller.
int64_t CopyStreamData(TStream& Source, TStream& Dest, int64_t Count);

// Compresses all of Source (from position 0) into Dest at its position, then
// cuts Dest to its position. Nothing happens when Source is empty. With GZip a
// gzip stream with GZName (UTF-8) and GZTime (0: none) in its header.
void CompressStream(TStream& Source, TStream& Dest, int Level, rtl::TDateTime GZTime,
                    const QString& GZName, bool GZip, TStreamProgress OnProgress = nullptr,
                    void* UserData = nullptr);
// Inflates all of Source (zlib or gzip header) into Dest at its position, then
// cuts Dest to its position. More than MaxSize inflated bytes raise EStreamError.
void DecompressStream(TStream& Source, TStream& Dest, TStreamProgress OnProgress = nullptr,
                      void* UserData = nullptr, int64_t MaxSize = kDefaultMaxInflatedSize);

// The zlib form of Text.
QByteArray CompressString(const QByteArray& Text, int Level);
// The inflated form; empty when Text cannot be inflated or inflates to more
// than MaxSize bytes.
QByteArray DecompressString(const QByteArray& Text, int64_t MaxSize = kDefaultMaxInflatedSize);

// All bytes of Stream from its beginning.
QByteArray ReadStreamToString(TStream& Stream);
// Text as the whole file (created anew); False on any failure.
bool SaveStringToFile(const QString& FileName, const QByteArray& Text);

// Base64 of the bytes from the position to the end, MIME layout: CR LF after
// every 76 characters.
QByteArray EncodeBase64Stream(TStream& Stream);
// The decoded bytes; line breaks and blanks are ignored. Empty when Text holds
// anything else that is not Base64.
QByteArray DecodeBase64String(const QByteArray& Text);

} // namespace korvex
