#include "lib/files/stream_utils.h"

#include "lib/files/file_utils.h"

#include "lib/files/memory_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace korvex {

namespace {

// The one buffer of a copy between two streams that are no memory streams.
constexpr int64_t kCopyBufferSize = 61440;

// Reports progress when a callback was given.
struct TProgress {
    TStreamProgress Callback;
    void* UserData;
    TStream* Source;
    int64_t SourceSize;

    void Start() const {
        if (Callback)
            Callback(UserData, Source, 0, 0);
    }
    void Step() const {
        if (!Callback)
            return;
        const int64_t pos = Source->Position();
        int percent = 0;
        if (SourceSize > 0 && pos > 0)
            percent = int(std::min<int64_t>(100, pos / SourceSize * 100 + pos % SourceSize * 100 / SourceSize));
        Callback(UserData, Source, 1, percent);
    }
    void End() const {
        if (Callback)
            Callback(UserData, Source, 2, 100);
    }
};

// Runs Work between the start and end reports; the end report comes also
// after an error, which then goes on to the caller.
template <typename F>
void WithProgress(const TProgress& Progress, F Work) {
    Progress.Start();
    try {
        Work();
    } catch (...) {
        Progress.End();
        throw;
    }
    Progress.End();
}

// Dest is cut to its position: compressed output replaces what was there.
void CutToPosition(TStream& Dest) {
    const int64_t pos = Dest.Position();
    if (pos >= 0 && Dest.Size() > pos)
        Dest.SetSize(pos);
}

} // namespace

bool SetStreamSizeKeepPosition(TStream& Stream, int64_t Size) {
    try {
        const int64_t pos = Stream.Position();
        Stream.SetSize(Size);
        Stream.SetPosition(pos);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void* StreamMemoryAt(TStream& Stream, int64_t Count) {
    auto* memory = dynamic_cast<TCustomMemoryStream*>(&Stream);
    if (!memory || Count < 0)
        return nullptr;
    const int64_t pos = memory->Position();
    if (pos < 0 || pos > std::numeric_limits<int64_t>::max() - Count)
        return nullptr;
    if (pos + Count > memory->Size()) {
        try {
            memory->SetSize(pos + Count);
        } catch (const std::exception&) {
            return nullptr;
        }
        if (memory->Size() < pos + Count)
            return nullptr;
    }
    if (!memory->Memory())
        return nullptr;
    return static_cast<char*>(memory->Memory()) + pos;
}

int64_t CopyStreamData(TStream& Source, TStream& Dest, int64_t Count) {
    // A decompression stream cannot tell its size: Count 0 copies to its end.
    const bool toEnd = Count == 0 && dynamic_cast<TDecompressionStream*>(&Source) != nullptr;
    if (Count == 0 && !toEnd) {
        const int64_t size = Source.Size();
        if (size > 0 && Source.Seek(0, soBeginning) == 0)
            Count = size;
    }
    if (Count <= 0 && !toEnd)
        return 0;

    // From a memory stream: one write straight from its block.
    if (auto* memory = dynamic_cast<TCustomMemoryStream*>(&Source)) {
        const int64_t pos = memory->Position();
        const int64_t n = std::min(Count, memory->Size() - pos);
        if (pos < 0 || n <= 0)
            return 0;
        const int64_t written = Dest.Write(static_cast<const char*>(memory->Memory()) + pos, n);
        if (written > 0)
            memory->Seek(written, soCurrent);
        return written;
    }

    // Into a memory stream that can grow: read straight into its block.
    if (auto* memory = dynamic_cast<TMemoryStream*>(&Dest)) {
        const int64_t start = memory->Position();
        int64_t total = 0;
        for (;;) {
            const int64_t ask = toEnd ? kCopyBufferSize : Count - total;
            void* at = StreamMemoryAt(*memory, ask);
            if (!at)
                throw EStreamError(QStringLiteral("Out of memory while expanding memory stream"));
            int64_t got = 0;
            try {
                got = Source.Read(at, ask);
            } catch (...) {
                memory->SetSize(start + total);
                memory->SetPosition(start + total);
                throw;
            }
            total += std::max<int64_t>(got, 0);
            memory->Seek(start + total, soBeginning);
            if (got < ask || (!toEnd && total >= Count))
                break;
        }
        // The memory stream ends behind the copied bytes.
        memory->SetSize(start + total);
        memory->SetPosition(start + total);
        return total;
    }

    // Through one buffer.
    std::vector<char> buffer(size_t(toEnd ? kCopyBufferSize : std::min(Count, kCopyBufferSize)));
    int64_t total = 0;
    while (toEnd || total < Count) {
        const int64_t ask = toEnd ? int64_t(buffer.size()) : std::min(int64_t(buffer.size()), Count - total);
        const int64_t got = Source.Read(buffer.data(), ask);
        if (got > 0) {
            Dest.WriteBuffer(buffer.data(), got);
            total += got;
        }
        if (got < ask)
            break;
    }
    return total;
}

void CompressStream(TStream& Source, TStream& Dest, int Level, rtl::TDateTime GZTime,
                    const QString& GZName, bool GZip, TStreamProgress OnProgress, void* UserData) {
    const int64_t size = Source.Size();
    if (size == 0)
        return;
    TGZipHeader header;
    if (GZip) {
        header.Name = GZName.toUtf8();
        if (GZTime != 0) {
            // A time the 32-bit field cannot hold is left out.
            const double seconds = std::nearbyint((GZTime - rtl::UnixDateDelta) * rtl::SecsPerDay);
            if (std::isfinite(seconds) && seconds > 0 && seconds <= double(std::numeric_limits<uint32_t>::max()))
                header.MTime = uint32_t(seconds);
        }
    }
    const TProgress progress{OnProgress, UserData, &Source, size};
    WithProgress(progress, [&] {
        Source.SetPosition(0);
        TCompressionStream z(Dest, Level, GZip ? &header : nullptr);
        std::vector<char> buffer(static_cast<size_t>(kCopyBufferSize));
        for (;;) {
            const int64_t got = Source.Read(buffer.data(), int64_t(buffer.size()));
            if (got <= 0)
                break;
            z.WriteBuffer(buffer.data(), got);
            progress.Step();
        }
        z.Finish();
    });
    CutToPosition(Dest);
}

void DecompressStream(TStream& Source, TStream& Dest, TStreamProgress OnProgress, void* UserData,
                      int64_t MaxSize) {
    const TProgress progress{OnProgress, UserData, &Source, Source.Size()};
    WithProgress(progress, [&] {
        Source.SetPosition(0);
        TDecompressionStream z(Source, MaxSize);
        std::vector<char> buffer(static_cast<size_t>(kCopyBufferSize));
        while (!z.AtEnd()) {
            const int64_t got = z.Read(buffer.data(), int64_t(buffer.size()));
            Dest.WriteBuffer(buffer.data(), got);
            progress.Step();
        }
    });
    CutToPosition(Dest);
}

QByteArray CompressString(const QByteArray& Text, int Level) {
    TRawByteStringStream source(Text);
    TRawByteStringStream dest;
    CompressStream(source, dest, Level, 0, QString(), false);
    return dest.DataString();
}

QByteArray DecompressString(const QByteArray& Text, int64_t MaxSize) {
    try {
        TRawByteStringStream source(Text);
        TRawByteStringStream dest;
        DecompressStream(source, dest, nullptr, nullptr, MaxSize);
        return dest.DataString();
    } catch (const std::exception&) {
        return {};
    }
}

QByteArray ReadStreamToString(TStream& Stream) {
    Stream.SetPosition(0);
    TRawByteStringStream dest;
    CopyStreamData(Stream, dest, 0);
    return dest.DataString();
}

bool SaveStringToFile(const QString& FileName, const QByteArray& Text) {
    return WriteWholeFile(FileName, Text);
}

QByteArray EncodeBase64Stream(TStream& Stream) {
    TRawByteStringStream bytes;
    const int64_t pos = Stream.Position();
    const int64_t size = Stream.Size();
    if (pos >= 0 && size > pos)
        CopyStreamData(Stream, bytes, size - pos);
    else if (size < 0)
        CopyStreamData(Stream, bytes, 0); // a decompression stream: to its end
    const QByteArray text = bytes.DataString().toBase64();
    constexpr qsizetype kLine = 76;
    QByteArray result;
    result.reserve(text.size() + text.size() / kLine * 2);
    for (qsizetype i = 0; i < text.size(); i += kLine) {
        const qsizetype n = std::min(kLine, text.size() - i);
        result.append(text.constData() + i, n);
        if (n == kLine)
            result.append("\r\n", 2);
    }
    return result;
}

QByteArray DecodeBase64String(const QByteArray& Text) {
    QByteArray clean;
    clean.reserve(Text.size());
    for (const char c : Text)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            clean.append(c);
    const auto decoded = QByteArray::fromBase64Encoding(clean, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

} // namespace korvex
