#pragma once

// Little-endian field access for the fixed binary records of the suite's files.
// Records are always read and written field by field: never memcpy a struct.

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace korvex::rtl {

inline void PutU8(uint8_t* p, uint8_t v) { p[0] = v; }
inline void PutU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
inline void PutU64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
inline void PutI16(uint8_t* p, int16_t v) { PutU16(p, uint16_t(v)); }
inline void PutI32(uint8_t* p, int32_t v) { PutU32(p, uint32_t(v)); }
inline void PutI64(uint8_t* p, int64_t v) { PutU64(p, uint64_t(v)); }
inline void PutF32(uint8_t* p, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    PutU32(p, u);
}
inline void PutF64(uint8_t* p, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    PutU64(p, u);
}

inline uint8_t GetU8(const uint8_t* p) { return p[0]; }
inline uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
           (uint32_t(p[3]) << 24);
}
inline uint64_t GetU64(const uint8_t* p) {
    return uint64_t(GetU32(p)) | (uint64_t(GetU32(p + 4)) << 32);
}
inline int16_t GetI16(const uint8_t* p) { return int16_t(GetU16(p)); }
inline int32_t GetI32(const uint8_t* p) { return int32_t(GetU32(p)); }
inline int64_t GetI64(const uint8_t* p) { return int64_t(GetU64(p)); }
inline float GetF32(const uint8_t* p) {
    const uint32_t u = GetU32(p);
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}
inline double GetF64(const uint8_t* p) {
    const uint64_t u = GetU64(p);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

// The 10-byte "Extended" type of the stored records: x87 80-bit format, which is
// what long double holds on x86-64.
static_assert(LDBL_MANT_DIG == 64, "Extended fields need the x87 80-bit long double");
inline void PutF80(uint8_t* p, long double v) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &v, sizeof(long double) < 10 ? sizeof(long double) : 10);
    std::memcpy(p, raw, 10);
}
inline long double GetF80(const uint8_t* p) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, p, 10);
    long double v;
    std::memcpy(&v, raw, sizeof(long double));
    return v;
}

// Appends fields to a growing byte buffer.
class TByteWriter {
public:
    void U8(uint8_t v) { FData.push_back(v); }
    void U16(uint16_t v) { PutU16(Grow(2), v); }
    void U32(uint32_t v) { PutU32(Grow(4), v); }
    void U64(uint64_t v) { PutU64(Grow(8), v); }
    void I16(int16_t v) { PutI16(Grow(2), v); }
    void I32(int32_t v) { PutI32(Grow(4), v); }
    void I64(int64_t v) { PutI64(Grow(8), v); }
    void F32(float v) { PutF32(Grow(4), v); }
    void F64(double v) { PutF64(Grow(8), v); }
    void F80(long double v) { PutF80(Grow(10), v); }
    void Bytes(const void* src, size_t n) {
        if (n)
            std::memcpy(Grow(n), src, n);
    }
    void Zeros(size_t n) { FData.resize(FData.size() + n, 0); }
    // Text in a zero-padded field of `width` bytes (cut when longer).
    void Field(std::string_view text, size_t width) {
        uint8_t* p = Grow(width);
        std::memset(p, 0, width);
        std::memcpy(p, text.data(), text.size() < width ? text.size() : width);
    }
    // Pads with zero bytes up to an absolute size.
    void PadTo(size_t size) {
        if (FData.size() < size)
            FData.resize(size, 0);
    }
    size_t Size() const { return FData.size(); }
    uint8_t* At(size_t offset) { return FData.data() + offset; }
    const std::vector<uint8_t>& Data() const { return FData; }
    std::vector<uint8_t>& Data() { return FData; }

private:
    uint8_t* Grow(size_t n) {
        FData.resize(FData.size() + n);
        return FData.data() + FData.size() - n;
    }
    std::vector<uint8_t> FData;
};

// Reads fields from a byte range; every read past the end sets Failed() and
// yields zero, so a record can be read in one go and checked once.
class TByteReader {
public:
    TByteReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    explicit TByteReader(const std::vector<uint8_t>& v) : FData(v.data()), FSize(v.size()) {}

    uint8_t U8() { return Take(1) ? GetU8(FData + FPos - 1) : 0; }
    uint16_t U16() { return Take(2) ? GetU16(FData + FPos - 2) : 0; }
    uint32_t U32() { return Take(4) ? GetU32(FData + FPos - 4) : 0; }
    uint64_t U64() { return Take(8) ? GetU64(FData + FPos - 8) : 0; }
    int16_t I16() { return int16_t(U16()); }
    int32_t I32() { return int32_t(U32()); }
    int64_t I64() { return int64_t(U64()); }
    float F32() { return Take(4) ? GetF32(FData + FPos - 4) : 0.0f; }
    double F64() { return Take(8) ? GetF64(FData + FPos - 8) : 0.0; }
    long double F80() { return Take(10) ? GetF80(FData + FPos - 10) : 0.0L; }
    bool Bytes(void* dst, size_t n) {
        if (!Take(n)) {
            std::memset(dst, 0, n);
            return false;
        }
        if (n)
            std::memcpy(dst, FData + FPos - n, n);
        return true;
    }
    void Skip(size_t n) { Take(n); }
    void Seek(size_t pos) {
        if (pos > FSize)
            FFailed = true;
        else
            FPos = pos;
    }
    size_t Pos() const { return FPos; }
    size_t Left() const { return FSize - FPos; }
    bool Failed() const { return FFailed; }

private:
    bool Take(size_t n) {
        if (FFailed || n > FSize - FPos) {
            FFailed = true;
            return false;
        }
        FPos += n;
        return true;
    }
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
    bool FFailed = false;
};

} // namespace korvex::rtl
