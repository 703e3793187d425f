#include "tests/support/classifier/scf_fixture_writer.h"

#include "platform/rtl/binary.h"

#include <QFile>

namespace korvex::test {

namespace {
void I32(QByteArray& b, int32_t v) {
    uint8_t raw[4];
    rtl::PutI32(raw, v);
    b.append(reinterpret_cast<const char*>(raw), 4);
}

void I16(QByteArray& b, int16_t v) {
    uint8_t raw[2];
    rtl::PutI16(raw, v);
    b.append(reinterpret_cast<const char*>(raw), 2);
}

void F64(QByteArray& b, double v) {
    uint8_t raw[8];
    rtl::PutF64(raw, v);
    b.append(reinterpret_cast<const char*>(raw), 8);
}

void Put16(QByteArray& b, int at, uint16_t v) {
    rtl::PutU16(reinterpret_cast<uint8_t*>(b.data()) + at, v);
}

void Put32(QByteArray& b, int at, int32_t v) {
    rtl::PutI32(reinterpret_cast<uint8_t*>(b.data()) + at, v);
}

QByteArray Transformation(const TScfSpec& s) {
    QByteArray t;
    I32(t, int32_t(s.MarkedFeatures.size()));
    for (uint8_t f : s.MarkedFeatures)
        t.append(char(f));
    I32(t, s.LdaLines);
    I32(t, s.LdaColumns);
    for (double d : s.Lda)
        F64(t, d);
    I32(t, s.CutCount < 0 ? int32_t(s.CutIndex.size()) : s.CutCount);
    for (int16_t i : s.CutIndex)
        I16(t, i);
    I32(t, s.DistancesCount < 0 ? int32_t(s.Distances.size()) : s.DistancesCount);
    I32(t, 0); // IDIndex
    for (double d : s.Distances)
        F64(t, d);
    return t;
}
} // namespace

int TransformationBytes(const TScfSpec& Spec) {
    return int(Transformation(Spec).size());
}

QByteArray BuildScf(const TScfSpec& s) {
    QByteArray header(1024, '\0');
    header.replace(0, int(s.Identification.size()), s.Identification);
    const QByteArray transformation = Transformation(s);
    Put16(header, 64, s.Version);
    Put16(header, 66, s.HeaderSize);
    Put16(header, 68, s.ParameterSize);
    Put16(header, 70,
          uint16_t(s.TransformationSize < 0 ? transformation.size() : s.TransformationSize));
    if (!s.Classes.empty()) {
        const TScfClass& c = s.Classes.front();
        Put16(header, 72, uint16_t(8 + 8 * c.CovMatrix.size() + 8 + 8 * c.Means.size()));
    }
    Put16(header, 74, uint16_t(s.NoOfClasses));
    header[76] = char(s.IsLDATrafo);
    header[77] = char(s.NormalizeBy);
    Put32(header, 80, s.NoOfWindows);
    Put32(header, 84, s.WindowSize);
    Put32(header, 88, s.LowFFT);
    Put32(header, 92, s.HighFFT);
    Put32(header, 96, s.TriggerOffset);
    Put32(header, 100, s.PreDimensions);
    Put32(header, 104, s.PostDimensions);
    Put32(header, 108, s.SampleRate);

    QByteArray parameters(512, '\0');
    parameters.replace(0, int(s.ParameterArea.size()), s.ParameterArea);

    QByteArray classes;
    for (const TScfClass& c : s.Classes) {
        QByteArray caption(32, '\0');
        caption[0] = char(c.CaptionLengthByte < 0 ? c.Caption.size() : c.CaptionLengthByte);
        caption.replace(1, int(std::min<qsizetype>(c.Caption.size(), 31)), c.Caption.left(31));
        classes += caption;
        I32(classes, c.Dimension);
        I32(classes, c.SecondDimension < 0 ? c.Dimension : c.SecondDimension);
        for (double d : c.CovMatrix)
            F64(classes, d);
        I32(classes, c.MeansCount < 0 ? int32_t(c.Means.size()) : c.MeansCount);
        I32(classes, c.MeansIDIndex);
        for (double d : c.Means)
            F64(classes, d);
    }
    return header + parameters + transformation + classes;
}

bool WriteScf(const QString& APath, const TScfSpec& Spec) {
    QFile f(APath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = BuildScf(Spec);
    return f.write(bytes) == bytes.size();
}

} // namespace korvex::test
