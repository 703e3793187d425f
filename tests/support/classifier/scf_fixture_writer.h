#pragma once

// Writes classifier files (".scf") byte by byte from their layout, for the
// tests of the reader: a consistent file by default, and every field open to
// be set wrong.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace korvex::test {

struct TScfClass {
    QByteArray Caption;            // length byte and text; at most 31 unless a test wants more
    int CaptionLengthByte = -1;    // -1: the caption's length
    int Dimension = 0;             // written twice before the matrix
    int SecondDimension = -1;      // -1: Dimension again
    std::vector<double> CovMatrix; // Dimension × Dimension, row after row
    int MeansCount = -1;           // -1: Means.size()
    int MeansIDIndex = 0;
    std::vector<double> Means;
};

struct TScfSpec {
    QByteArray Identification = QByteArray("Korvex Classifier File.\r\n\x1a", 26);
    uint16_t Version = 261;
    uint16_t HeaderSize = 1024;
    uint16_t ParameterSize = 512;
    int TransformationSize = -1; // -1: the sum of the four block sizes
    int16_t NoOfClasses = 2;
    uint8_t IsLDATrafo = 1;
    uint8_t NormalizeBy = 1;
    int32_t NoOfWindows = 2;
    int32_t WindowSize = 8;
    int32_t LowFFT = 1;
    int32_t HighFFT = 2;
    int32_t TriggerOffset = -4;
    int32_t PreDimensions = 5;
    int32_t PostDimensions = 2;
    int32_t SampleRate = 2500000;
    // Bytes written into the parameter area (the reader skips it).
    QByteArray ParameterArea;

    std::vector<uint8_t> MarkedFeatures = {1, 0, 1, 0, 1};
    int32_t LdaLines = 2;
    int32_t LdaColumns = 3;
    std::vector<double> Lda = {1, 0, 0.5, 0, 1, -0.5};
    int CutCount = -1; // -1: CutIndex.size()
    std::vector<int16_t> CutIndex = {1, 3, 5};
    int DistancesCount = -1; // -1: Distances.size()
    std::vector<double> Distances = {2.5, 3.5};

    std::vector<TScfClass> Classes = {
        {"Alpha", -1, 2, -1, {4, 0, 0, 9}, -1, 1, {1, 2}},
        {"Beta", -1, 2, -1, {1, 0, 0, 1}, -1, 2, {-1, 0.5}},
    };
};

// The bytes of the file.
QByteArray BuildScf(const TScfSpec& Spec);
// Writes them to APath; False when it cannot be written.
bool WriteScf(const QString& APath, const TScfSpec& Spec);
// The size of the transformation block as the layout gives it.
int TransformationBytes(const TScfSpec& Spec);

} // namespace korvex::test
