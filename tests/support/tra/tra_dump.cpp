#include "tests/support/tra/tra_dump.h"

namespace korvex::test {

QStringList TraHeaderLines(TTRBasicFile& File) {
    const auto line = [](const char* Name, const QString& Value) {
        return QString::fromLatin1(Name) + QLatin1Char('\t') + Value;
    };
    return {line("format", File.FileFormatStr()),
            line("sets", QString::number(File.SetsOnFile())),
            line("maxsets", QString::number(File.MaxSetsOnFile())),
            line("samples", QString::number(File.SamplesPerSet())),
            line("bytesperset", QString::number(File.BytesPerSet())),
            line("samplerate", QString::number(File.SampleRate())),
            line("timebase", QString::number(File.TimeBase())),
            line("setheader", QString::number(File.SetHeaderSize()))};
}

QString TraSetLine(TTRBasicFile& File, int32_t SetNo) {
    if (!File.ReadSetHeader(SetNo))
        return QString();
    return QString::number(SetNo) + QLatin1Char('\t') + QString::number(File.Channel()) +
           QLatin1Char('\t') + QString::number(File.TRIndex()) + QLatin1Char('\t') +
           QString::number(File.TimeOfSet()) + QLatin1Char('\t') +
           QString::number(File.SamplesPerSet());
}

} // namespace korvex::test
