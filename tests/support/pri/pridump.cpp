// pridump FILE: the header, every set and the label list of a PRI file, read
// through TPrimaryFileSet, one line each (tab-separated, UTF-8):
//
//   header format=F hardware=H lastpage=P datapages=D sets=S filetag=T labels=L
//                                            (L counts the start-of-file entry)
//   N<TAB>KIND<TAB>TIME                      (hits add <TAB>channel,
//                                             labels add <TAB>number<TAB>text)
//   label<TAB>number<TAB>setno<TAB>timemarker<TAB>text
//
// A text field escapes its tabs, line breaks and other control characters
// (\t, \n, \r, \\, \xNN; see pri_dump_text.h), so every item stays one line.
//
// pridump --counters FILE: only the parametric sets, with their counters:
//
//   N<TAB>parametric<TAB>TIME<TAB>PCTD<TAB>PCTA
//
// A file that does not open or validate, or a set that cannot be read, gives
// exit status 1 and a one-line message on stderr.

#include "tests/support/pri/pri_dump.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

using namespace korvex;

namespace {

void Put(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

int Fail(const QString& message) {
    std::fflush(stdout);
    const QByteArray bytes = "pridump: " + message.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    return 1;
}

QString CountersLine(TPrimaryFileSet& file, const TAnySet& set, int32_t setNo) {
    const TParametricSet parametric(set);
    return QString::number(setNo) + QStringLiteral("\tparametric\t") +
           QString::number(file.GetTimeFromSet(set)) + '\t' + QString::number(parametric.PCTD()) +
           '\t' + QString::number(parametric.PCTA());
}

} // namespace

int main(int argc, char** argv) {
    const bool counters = argc == 3 && QByteArray(argv[1]) == "--counters";
    if (argc != 2 && !counters)
        return Fail(QStringLiteral("usage: pridump [--counters] FILE"));
    const QString path = QString::fromLocal8Bit(argv[argc - 1]);
    TPrimaryFileSet file(path);
    if (!file.OpenFileRead()) {
        QString why = QStringLiteral("invalid PRI header");
        if (!file.IsOpen())
            why = file.Error() ? file.GetErrorMessage() : QStringLiteral("no such file");
        return Fail(path + ": " + why);
    }
    const bool labelsRead = counters || file.CreateLabelList();
    if (!counters)
        Put(test::PriDumpHeaderLine(file));
    TAnySet set;
    for (int32_t n = 1; n <= file.SetsOnFile(); ++n) {
        if (!(n == 1 ? file.GetSet(1, set) : file.GetNextSet(set)))
            return Fail(path + QStringLiteral(": cannot read set %1").arg(n));
        if (!counters)
            Put(test::PriDumpSetLine(file, set, n));
        else if (file.GetTypeOfSet(set) == dsParametric)
            Put(CountersLine(file, set, n));
    }
    if (counters)
        return 0;
    for (int i = 1; i <= file.LabelCount(); ++i)
        Put(test::PriDumpLabelLine(*file.Labels(i)));
    if (!labelsRead)
        return Fail(path + QStringLiteral(": a page of the label list cannot be read"));
    return 0;
}
