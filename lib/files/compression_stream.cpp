#include "lib/files/compression_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace korvex {

namespace {

// Bytes moved between zlib and the neighbouring stream per call.
constexpr int64_t kZBufferSize = 65536;

QString ZlibText(const z_stream& z, int rc) {
    if (z.msg)
        return QString::fromLatin1(z.msg);
    return QStringLiteral("zlib error %1").arg(rc);
}

} // namespace

// --- TCompressionStream ---------------------------------------------------

struct TCompressionStream::TState {
    z_stream Z = {};
    gz_header Header = {};
    QByteArray Name; // zero-terminated copy for the gzip header
    std::vector<uint8_t> Out = std::vector<uint8_t>(size_t(kZBufferSize));
    bool Initialised = false;
};

TCompressionStream::TCompressionStream(TStream& ADest, int Level, const TGZipHeader* Header)
    : FState(std::make_unique<TState>()), FDest(ADest) {
    TState& s = *FState;
    if (Level < -1 || Level > 9)
        Level = Z_DEFAULT_COMPRESSION;
    // windowBits 15 + 16 asks for a gzip wrapper instead of the zlib one.
    const int rc = deflateInit2(&s.Z, Level, Z_DEFLATED, Header ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK)
        throw EStreamError(ZlibText(s.Z, rc));
    s.Initialised = true;
    if (Header) {
        s.Name = Header->Name;
        s.Name.truncate(s.Name.indexOf('\0') < 0 ? s.Name.size() : s.Name.indexOf('\0'));
        s.Header.time = Header->MTime;
        s.Header.os = 3; // Unix
        if (!s.Name.isEmpty())
            s.Header.name = reinterpret_cast<Bytef*>(s.Name.data()); // QByteArray keeps a zero behind
        deflateSetHeader(&s.Z, &s.Header);
    }
}

TCompressionStream::~TCompressionStream() {
    if (!FFinished) {
        try {
            Finish();
        } catch (...) { // NOLINT: a destructor must not throw; callers who care call Finish
        }
    }
    if (FState->Initialised)
        deflateEnd(&FState->Z);
}

void TCompressionStream::Deflate(int Flush) {
    TState& s = *FState;
    for (;;) {
        s.Z.next_out = s.Out.data();
        s.Z.avail_out = uInt(s.Out.size());
        const int rc = deflate(&s.Z, Flush);
        if (rc == Z_STREAM_ERROR)
            throw EStreamError(ZlibText(s.Z, rc));
        const int64_t produced = int64_t(s.Out.size()) - s.Z.avail_out;
        FDest.WriteBuffer(s.Out.data(), produced);
        if (Flush == Z_FINISH) {
            if (rc == Z_STREAM_END)
                return;
        } else if (s.Z.avail_in == 0 && s.Z.avail_out != 0) {
            return;
        }
    }
}

int64_t TCompressionStream::Write(const void* Buffer, int64_t Count) {
    if (Count <= 0)
        return 0;
    if (FFinished)
        throw EStreamError(QStringLiteral("Compression stream already finished"));
    TState& s = *FState;
    const auto* p = static_cast<const Bytef*>(Buffer);
    int64_t left = Count;
    while (left > 0) {
        const int64_t chunk = std::min(left, kZBufferSize * 16);
        s.Z.next_in = const_cast<Bytef*>(p);
        s.Z.avail_in = uInt(chunk);
        Deflate(Z_NO_FLUSH);
        p += chunk;
        left -= chunk;
    }
    FBytesIn += Count;
    return Count;
}

int64_t TCompressionStream::Read(void*, int64_t) {
    throw EStreamError(QStringLiteral("Invalid stream operation"));
}

int64_t TCompressionStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    if (Offset == 0 && Origin == soCurrent)
        return FBytesIn;
    return -1;
}

void TCompressionStream::Finish() {
    if (FFinished)
        return;
    FFinished = true;
    FState->Z.next_in = nullptr;
    FState->Z.avail_in = 0;
    Deflate(Z_FINISH);
}

// --- TDecompressionStream -------------------------------------------------

struct TDecompressionStream::TState {
    z_stream Z = {};
    std::vector<uint8_t> In = std::vector<uint8_t>(size_t(kZBufferSize));
    bool Initialised = false;
};

TDecompressionStream::TDecompressionStream(TStream& ASource, int64_t MaxSize)
    : FState(std::make_unique<TState>()), FSource(ASource), FMaxSize(MaxSize < 0 ? 0 : MaxSize) {
    // windowBits 15 + 32: recognise a zlib or a gzip header.
    const int rc = inflateInit2(&FState->Z, 15 + 32);
    if (rc != Z_OK)
        throw EStreamError(ZlibText(FState->Z, rc));
    FState->Initialised = true;
}

TDecompressionStream::~TDecompressionStream() {
    if (FState->Initialised)
        inflateEnd(&FState->Z);
}

int64_t TDecompressionStream::Read(void* Buffer, int64_t Count) {
    if (Count <= 0 || FEnded)
        return 0;
    TState& s = *FState;
    auto* out = static_cast<Bytef*>(Buffer);
    int64_t done = 0;
    while (done < Count && !FEnded) {
        if (s.Z.avail_in == 0) {
            const int64_t got = FSource.Read(s.In.data(), int64_t(s.In.size()));
            if (got <= 0)
                throw EStreamError(QStringLiteral("Unexpected end of compressed data"));
            s.Z.next_in = s.In.data();
            s.Z.avail_in = uInt(got);
        }
        const int64_t want = std::min(Count - done, kZBufferSize * 16);
        s.Z.next_out = out + done;
        s.Z.avail_out = uInt(want);
        const int rc = inflate(&s.Z, Z_NO_FLUSH);
        const int64_t produced = want - int64_t(s.Z.avail_out);
        done += produced;
        if (FPosition + done > FMaxSize)
            throw EStreamError(QStringLiteral("Decompressed data exceeds the size limit"));
        if (rc == Z_STREAM_END) {
            FEnded = true;
            // Give back what follows the compressed data, so that the source
            // stands right behind it.
            if (s.Z.avail_in > 0)
                FSource.Seek(-int64_t(s.Z.avail_in), soCurrent);
            s.Z.avail_in = 0;
        } else if (rc == Z_BUF_ERROR) {
            // No progress possible: more input is needed (read above).
            if (s.Z.avail_in != 0)
                throw EStreamError(ZlibText(s.Z, rc));
        } else if (rc != Z_OK) {
            throw EStreamError(rc == Z_NEED_DICT ? QStringLiteral("Compressed data needs a dictionary")
                                                 : ZlibText(s.Z, rc));
        }
    }
    FPosition += done;
    return done;
}

int64_t TDecompressionStream::Write(const void*, int64_t) {
    throw EStreamError(QStringLiteral("Invalid stream operation"));
}

int64_t TDecompressionStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    int64_t target;
    if (Origin == soCurrent)
        target = FPosition + Offset;
    else if (Origin == soBeginning)
        target = Offset;
    else
        return -1;
    if (target < FPosition)
        return -1;
    char skip[4096];
    while (FPosition < target) {
        if (Read(skip, std::min<int64_t>(target - FPosition, sizeof skip)) == 0)
            break;
    }
    return FPosition;
}

} // namespace korvex
