#pragma once

// Small file helpers of the acquisition-model tests: write a block through its
// Save into a fresh file, read the bytes back, patch bytes and load again.

#include "lib/files/file.h"
#include "tests/support/test_env.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>

namespace korvex::test {

inline QString TempFileName(const QString& AName) {
    return FreshDir() + QLatin1Char('/') + AName;
}

// Runs ASave on a newly created file and returns the bytes written (empty when
// the save failed).
template <class TSave> QByteArray SavedBytes(const QString& AFileName, TSave ASave) {
    {
        TFile f(AFileName);
        if (!f.OpenCreate() || !ASave(f))
            return QByteArray();
    }
    QFile q(AFileName);
    if (!q.open(QIODevice::ReadOnly))
        return QByteArray();
    return q.readAll();
}

inline void WriteBytes(const QString& AFileName, const QByteArray& ABytes) {
    QFile q(AFileName);
    q.open(QIODevice::WriteOnly | QIODevice::Truncate);
    q.write(ABytes);
}

// Opens the file for reading and runs ALoad on it.
template <class TLoad> bool LoadFrom(const QString& AFileName, TLoad ALoad) {
    TFile f(AFileName);
    return f.OpenRead(fsRead) && ALoad(f);
}

inline uint16_t U16At(const QByteArray& B, int AOffset) {
    return uint16_t(uint8_t(B[AOffset]) | (uint8_t(B[AOffset + 1]) << 8));
}
inline int32_t I32At(const QByteArray& B, int AOffset) {
    return int32_t(uint32_t(U16At(B, AOffset)) | (uint32_t(U16At(B, AOffset + 2)) << 16));
}
inline float F32At(const QByteArray& B, int AOffset) {
    const uint32_t u = uint32_t(I32At(B, AOffset));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
inline void PutU16At(QByteArray& B, int AOffset, uint16_t AValue) {
    B[AOffset] = char(AValue & 0xFF);
    B[AOffset + 1] = char(AValue >> 8);
}

} // namespace korvex::test
