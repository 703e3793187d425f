#!/usr/bin/env python3
"""Expected results of the LDA classification test, computed without the
project's code: the samples of the fixture's bursts, a direct DFT of the
Hamming-windowed half-overlapping segments, decibel lines, the level, the cut,
the LDA product, Mahalanobis distances with the exact inverse of every class
covariance (fractions) and the nearest-class choice with its ratios.
Plain Python floats; run it to print the table that the test holds."""

import cmath
import math
from fractions import Fraction

SAMPLES_PER_SET = 128
PRETRIGGER = 20
# (bin: whole periods per set, amplitude, decay in samples) of every set.
BURSTS = [(12, 3000, 20), (24, 2500, 60), (12, 1500, 80), (24, 2000, 15), (18, 2800, 40),
          (12, 2200, 25)]
WINDOWS, WINDOW_SIZE, LOW_FFT, HIGH_FFT, TRIGGER_OFFSET = 3, 32, 2, 9, -4
CUT = [3, 6, 11, 14, 19, 22, 25]  # 1-based places in the source vector
LDA = [[0.9, -0.4, 0.3, 0.2, -0.5, 0.1, 0.05],
       [0.1, 0.7, -0.2, 0.6, 0.3, -0.8, -0.02],
       [-0.3, 0.2, 0.8, -0.1, 0.4, 0.5, 0.1]]
REFERENCES = [5.0, 6.0, 7.0]


def burst(bin_, amplitude, decay):
    # As the fixture writer makes them: rounded half away from zero.
    w = 2.0 * math.pi * bin_ / SAMPLES_PER_SET
    out = []
    for k in range(SAMPLES_PER_SET):
        v = 0.0
        if k >= PRETRIGGER:
            v = amplitude * math.exp(-(k - PRETRIGGER) / decay) * math.sin(w * (k - PRETRIGGER))
        out.append(int(math.copysign(math.floor(abs(v) + 0.5), v)))
    return out


def features(samples):
    start = PRETRIGGER + TRIGGER_OFFSET
    count = (WINDOWS + 1) * WINDOW_SIZE // 2
    x = [float(s) for s in samples[start:start + count]]
    energy = sum(v * v for v in x)
    x = [v / math.sqrt(energy) for v in x]  # normalised by RMS
    level = 20 * math.log10(math.sqrt(energy))
    n = WINDOW_SIZE
    c = WINDOW_SIZE // 2
    hamming = [0.54 + 0.46 * math.cos((i - c) * 2 * math.pi / n) for i in range(1, n + 1)]
    source = []
    for window in range(WINDOWS):
        segment = x[window * (n // 2):window * (n // 2) + n]
        for line in range(LOW_FFT - 1, HIGH_FFT):
            value = sum(segment[j] * hamming[j] * cmath.exp(2j * math.pi * line * j / n)
                        for j in range(n))
            power = abs(value * 2.048 / n) ** 2
            source.append(10 * math.log10(max(power, 1e-20)))
    source.append(level)
    return source


def transformed(samples):
    source = features(samples)
    cut = [source[p - 1] for p in CUT]
    return [sum(a * b for a, b in zip(row, cut)) for row in LDA]


def inverse(m):
    n = len(m)
    a = [[Fraction(v) for v in row] + [Fraction(int(i == j)) for j in range(n)]
         for i, row in enumerate(m)]
    for col in range(n):
        pivot = next(r for r in range(col, n) if a[r][col] != 0)
        a[col], a[pivot] = a[pivot], a[col]
        p = a[col][col]
        a[col] = [v / p for v in a[col]]
        for r in range(n):
            if r != col and a[r][col] != 0:
                f = a[r][col]
                a[r] = [u - f * v for u, v in zip(a[r], a[col])]
    return [row[n:] for row in a]


def distance(vector, mean, inv):
    h = [Fraction(v) - Fraction(m) for v, m in zip(vector, mean)]
    form = sum(h[i] * inv[i][j] * h[j] for i in range(len(h)) for j in range(len(h)))
    return math.sqrt(form)


def choose(d):
    best = min(range(len(d)), key=lambda k: (d[k], k))
    second = min(d[k] for k in range(len(d)) if k != best)
    return best + 1, d[best] / REFERENCES[best], d[best] / second, d[best] * len(d) / sum(d)



MEANS = [[-9.0, -18.5, -59.5], [-14.5, -22.0, -55.5], [-16.5, -18.5, -89.5]]
COVARIANCES = [
    [[1.0, 0.6, -0.3], [0.6, 2.0, 0.4], [-0.3, 0.4, 3.0]],
    [[0.5, -0.2, 0.1], [-0.2, 0.8, 0.3], [0.1, 0.3, 2.5]],
    [[6.0, 4.5, 0.5], [4.5, 8.0, -1.0], [0.5, -1.0, 1.5]],
]


if __name__ == "__main__":
    inverses = [inverse(c) for c in COVARIANCES]
    for k, b in enumerate(BURSTS, 1):
        v = transformed(burst(*b))
        d = [distance(v, m, i) for m, i in zip(MEANS, inverses)]
        cls, dist_ratio, hit_ratio, off_ratio = choose(d)
        print("{%d, {%s}, {%s}, %d, %.9g, %.9g, %.9g}," % (
            k, ", ".join("%.10g" % x for x in v), ", ".join("%.10g" % x for x in d), cls,
            dist_ratio, hit_ratio, off_ratio))
