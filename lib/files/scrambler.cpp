#include "lib/files/scrambler.h"

namespace korvex {

namespace {

// Each byte is combined with a key stream from a 32-bit linear congruential
// generator seeded by the key; the combination (xor) is its own inverse.
void Apply(uint8_t* p, int64_t Len, uint16_t Key) {
    uint32_t state = (uint32_t(Key) << 16 | Key) ^ 0x5DEECE66u;
    for (int64_t i = 0; i < Len; ++i) {
        state = state * 1103515245u + 12345u;
        p[i] ^= uint8_t(state >> 23);
    }
}

} // namespace

void ScrambleBuffer(void* Buffer, int64_t Len, uint16_t Key) {
    if (Buffer && Len > 0)
        Apply(static_cast<uint8_t*>(Buffer), Len, Key);
}

void UnscrambleBuffer(void* Buffer, int64_t Len, uint16_t Key) { ScrambleBuffer(Buffer, Len, Key); }

void ScrambleString(QByteArray& Text, uint16_t Key) { ScrambleBuffer(Text.data(), Text.size(), Key); }

QByteArray UnscrambleString(const QByteArray& Text, uint16_t Key) {
    QByteArray result = Text;
    UnscrambleBuffer(result.data(), result.size(), Key);
    return result;
}

} // namespace korvex
