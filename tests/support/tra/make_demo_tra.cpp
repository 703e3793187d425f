// Writes the sample TRA file of the demo: "make_demo_tra <file.tra>".
//
// A current-generation file (10 MHz sample rate and time base) of 40 sets of
// 1024 samples on four channels: sine waves at rising bins and bursts after
// the pre-trigger samples, 2 ms apart, with TR indices 101 to 140, as a
// recorder writes them for hits whose index the PRI file carries.

#include "tests/support/tra/tra_fixture_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: make_demo_tra <file.tra>\n");
        return 2;
    }
    const QString path = arguments.at(1);
    QDir().mkpath(QFileInfo(path).absolutePath());

    korvex::test::TTraFixture fixture;
    fixture.SamplesPerSet = 1024;
    fixture.Comment = "Korvex demo";
    fixture.Sets = korvex::test::TraSampleSets(40, 101);
    for (size_t n = 0; n < fixture.Sets.size(); ++n) {
        fixture.Sets[n].Time = 20000 * int64_t(n + 1); // 2 ms at 10 MHz
        fixture.Sets[n].PreTrigger = 128;
        fixture.Sets[n].GainDB = 20;
    }
    if (!korvex::test::WriteTraFixture(path, fixture)) {
        std::fprintf(stderr, "make_demo_tra: cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s: %d sets\n", qPrintable(path), int(fixture.Sets.size()));
    return 0;
}
