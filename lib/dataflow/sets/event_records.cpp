#include "lib/dataflow/sets/event_records.h"

#include <array>

namespace korvex {

QString MetricTypeText(int AMetric) {
    static const std::array<const char*, 5> texts{"mm", "cm", "m", "in.", "ft."};
    return AMetric >= 0 && AMetric < int(texts.size()) ? QString::fromLatin1(texts[size_t(AMetric)]) : QString();
}

QString LocationMethodText(int AIndex) {
    static const std::array<const char*, LocationMethodCount> texts{
        "Linear, rod",          "Linear, ring",         "Planar, plane",        "Planar, cylinder",
        "Solid 3D (steps)",     "Solid 3D (gradient)",  "Specl. Planar (N1)",   "Specl. Tank Fl. (N1)",
        "Tank Floor (MP)",      "Svd3D abs Time(A1)",   "Specl. Solid 3D (A1)", "Specl. Planar (A1)",
        "Spherical",            "Specl. Tank Fl. (A1)", "Linear 3D (open)",     "Linear 3D (closed)",
        "Cuboid 3D (box)"};
    return AIndex >= 0 && AIndex < LocationMethodCount ? QString::fromLatin1(texts[size_t(AIndex)]) : QString();
}

namespace {
template <typename T>
int ThreeWay(T A, T B) {
    return A < B ? -1 : (B < A ? 1 : 0);
}
} // namespace

int CompareLocByMaxdT(const TLocationResult& A, const TLocationResult& B) {
    if (int c = ThreeWay(A.MaxdT, B.MaxdT))
        return c;
    return ThreeWay(A.SetID, B.SetID);
}

int CompareLocByMDR(const TLocationResult& A, const TLocationResult& B) {
    const bool a = A.LocCoords.Contains(lcMDR);
    const bool b = B.LocCoords.Contains(lcMDR);
    if (a != b)
        return a ? -1 : 1;
    if (a)
        if (int c = ThreeWay(A.MDR, B.MDR))
            return c;
    return ThreeWay(A.SetID, B.SetID);
}

} // namespace korvex
