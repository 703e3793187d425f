// The report (".txt") and the splitting script (".txs") of a classification
// run: ANSI text, every line ended by CR LF, numbers in the invariant format.

#include "tra/classify/classifier_file.h"
#include "tra/files/tr_basic_file.h"

#include "lib/files/file.h"
#include "platform/rtl/ansi.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

namespace korvex {

namespace {

QString Line(const QString& Fmt, std::initializer_list<rtl::TFormatArg> Args) {
    return rtl::Format(rtl::InvariantFormatSettings(), Fmt, Args);
}

bool Named(const QString& AFileName) {
    return !AFileName.isEmpty() && AFileName != QStringLiteral("<none>");
}

void WriteLines(TFile* AStream, const QStringList& ALines) {
    if (!AStream)
        return;
    QByteArray bytes;
    for (const QString& line : ALines)
        bytes += rtl::StringToAnsi(line) + "\r\n";
    AStream->WriteString(bytes);
}

std::unique_ptr<TFile> CreateOutput(const QString& AFileName) {
    if (!Named(AFileName))
        return nullptr;
    auto stream = std::make_unique<TFile>(AFileName);
    if (!stream->OpenCreate())
        return nullptr;
    return stream;
}

} // namespace

QStringList TTRClassifier::HeaderBlock() const {
    QStringList lines;
    lines << QString()
          << QStringLiteral("Classification results dated: ") +
                 rtl::FormatDateTime(QStringLiteral("ddddd tt"), rtl::Now())
          << QStringLiteral("Transient Data File: ") +
                 (FSourceFile ? FSourceFile->FileName() : QString())
          << QStringLiteral("Classifier File:     ") + FClassifierFile << QString()
          << Line(QStringLiteral("No. of classes: %d"), {int(FNoOfClasses)});
    for (int k = 1; k <= FClfDataList.Count(); ++k)
        lines << Line(QStringLiteral("   Class #%2d: %s"),
                      {k, rtl::AnsiToString(FClfDataList[k].Caption())});
    return lines;
}

bool TTRClassifier::DataStart() {
    FTotalSets = 0;
    CloseOutputs();
    FTextStrm = CreateOutput(FReportFileName);
    FSplitStrm = CreateOutput(FSplitFileName);
    const QStringList header = HeaderBlock();
    if (FTextStrm) {
        QStringList lines;
        lines << QStringLiteral("Report file originally created as ") + FReportFileName << header
              << QString() << QStringLiteral("Table Format:")
              << QStringLiteral("   SetNo; TR-Index; Result Class; Dst-Ratio; Hit-Ratio; "
                                "Off-Ratio; Result ID")
              << QStringLiteral("   ") + QString(73, QLatin1Char('-'));
        WriteLines(FTextStrm.get(), lines);
    }
    if (FSplitStrm) {
        QStringList lines;
        lines << QStringLiteral("Splitting script file for use with Korvex Quendle, originally "
                                "created as ") +
                     FSplitFileName
              << header << QString() << QStringLiteral("Table Format:")
              << QStringLiteral("   Result Class;     TR-Index")
              << QStringLiteral("   ") + QString(26, QLatin1Char('-'));
        WriteLines(FSplitStrm.get(), lines);
    }
    FResultVector = std::make_unique<TLongintVector>(FNoOfClasses);
    return true;
}

void TTRClassifier::WriteSetLines() {
    const TSortexResult& r = FResultRecord;
    WriteLines(FTextStrm.get(), {Line(QStringLiteral("%8d; %8d; %12d; %9.2f; %9.6f; %9.6f; %s"),
                                      {r.SetNo, r.TRIndex, int(r.ResultClass),
                                       double(r.Quality.DistRatio), double(r.Quality.HitRatio),
                                       double(r.Quality.OffRatio), rtl::AnsiToString(r.Caption)})});
    WriteLines(FSplitStrm.get(),
               {Line(QStringLiteral("%15d; %12d"), {int(r.ResultClass), r.TRIndex})});
}

void TTRClassifier::DataEnd() {
    const QString total = Line(QStringLiteral("Total sets processed: %7d"), {FTotalSets});
    if (FTextStrm) {
        QStringList lines;
        lines << QString() << QStringLiteral("Statistics:") << total << QString();
        for (int k = 1; k <= FClfDataList.Count(); ++k) {
            const int hits = ClassCount(k);
            lines << Line(QStringLiteral("    Hits in class #%2d: %6d %4.1f%% (%s)"),
                          {k, hits, 100.0 * hits / double(FTotalSets > 1 ? FTotalSets : 1),
                           rtl::AnsiToString(FClfDataList[k].Caption())});
        }
        lines << QString() << QStringLiteral("<End of File>");
        WriteLines(FTextStrm.get(), lines);
    }
    WriteLines(FSplitStrm.get(), {QString(), total, QStringLiteral("<End of File>")});
    CloseOutputs();
    FResultVector.reset();
}

void TTRClassifier::CloseOutputs() {
    for (std::unique_ptr<TFile>* stream : {&FTextStrm, &FSplitStrm}) {
        if (*stream)
            (*stream)->Close();
        stream->reset();
    }
}

} // namespace korvex
