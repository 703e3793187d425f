// Writes the sample files of the classifier demo:
// "make_demo_sortex <file.scf> <file.tra>".
//
// The TRA file holds 60 sets of two kinds of waveform (a tone of 8 and one of
// 16 periods per 64 samples, by turns), the classifier the classes "Low tone"
// and "High tone" that tell them apart.

#include "tests/support/classifier/sortex_sample.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: make_demo_sortex <file.scf> <file.tra>\n");
        return 2;
    }
    const QString scf = arguments.at(1);
    const QString tra = arguments.at(2);
    QDir().mkpath(QFileInfo(scf).absolutePath());
    QDir().mkpath(QFileInfo(tra).absolutePath());
    const korvex::test::TTraFixture fixture = korvex::test::SortexSampleTra(60);
    if (!korvex::test::WriteScf(scf, korvex::test::SortexSampleScf()) ||
        !korvex::test::WriteTraFixture(tra, fixture)) {
        std::fprintf(stderr, "make_demo_sortex: cannot write %s or %s\n", qPrintable(scf),
                     qPrintable(tra));
        return 1;
    }
    std::printf("%s: 2 classes\n%s: %d sets\n", qPrintable(scf), qPrintable(tra),
                int(fixture.Sets.size()));
    return 0;
}
