// The report (".txt") and the splitting script (".txs") of a classification
// run: ANSI text, every line ended by CR LF, numbers in the invariant format.

#include "tra/classify/tr_classifier.h"
#include "tra/files/tr_basic_file.h"

#include "lib/files/file.h"
#include "lib/files/file_utils.h"
#include "lib/files/sibling_file.h"
#include "lib/files/sys_error.h"
#include "platform/rtl/ansi.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

#include <QFileInfo>

namespace korvex {

namespace {

QString Line(const QString& Fmt, std::initializer_list<rtl::TFormatArg> Args) {
    return rtl::Format(rtl::InvariantFormatSettings(), Fmt, Args);
}

bool Named(const QString& AFileName) {
    return !AFileName.isEmpty() && AFileName != QStringLiteral("<none>");
}

// The lines in the file's encoding, each ended by CR LF.
QByteArray LineBytes(const QStringList& ALines) {
    QByteArray bytes;
    for (const QString& line : ALines)
        bytes += rtl::StringToAnsi(line) + "\r\n";
    return bytes;
}

// True when the bytes were written or there is no output to write them to.
bool WriteLines(TFile* AStream, const QByteArray& ABytes) {
    return !AStream || ABytes.isEmpty() || AStream->WriteString(ABytes);
}

QString WriteErrorText(const TFile& AStream) {
    return QStringLiteral("Error writing file ") + AStream.FileName() + QStringLiteral(": ") +
           AStream.GetErrorMessage();
}

} // namespace

QString StoppedOutputName(const QString& AFileName) {
    if (!Named(AFileName))
        return AFileName;
    const qsizetype slash = AFileName.lastIndexOf(u'/');
    const qsizetype dot = AFileName.lastIndexOf(u'.');
    const QString extension = dot > slash ? AFileName.mid(dot) : QString();
    return ChangeFileExt(AFileName, QStringLiteral(".stopped") + extension);
}

QString OutputClash(const std::vector<TNamedFile>& AOutputs,
                    const std::vector<TNamedFile>& AInputs) {
    for (std::size_t i = 0; i < AOutputs.size(); ++i) {
        const auto& [kind, name] = AOutputs[i];
        if (!Named(name))
            continue;
        std::vector<TNamedFile> others = AInputs;
        others.insert(others.end(), AOutputs.begin(), AOutputs.begin() + std::ptrdiff_t(i));
        for (const auto& [otherKind, otherName] : others)
            if (Named(otherName) && SameFile(name, otherName))
                return QStringLiteral("The %1 %2 would overwrite the %3 %4; nothing has been "
                                      "written.")
                    .arg(kind, name, otherKind, otherName);
    }
    return QString();
}

QString StoppedNamesClash(const QString& ATraFile, const std::vector<TNamedFile>& AOutputs) {
    if (!Named(ATraFile))
        return QString();
    // The recording beside this one whose whole outputs have this run's
    // stopped names ("tones.stopped.tra" beside "tones.tra").
    const QString other = StoppedOutputName(ATraFile);
    if (!QFileInfo(other).isFile() || SameFile(other, ATraFile))
        return QString();
    for (const auto& [kind, name] : AOutputs) {
        const QString stopped = StoppedOutputName(name);
        if (!Named(name) || stopped == name)
            continue;
        const QFileInfo info(stopped);
        if (info.exists() || info.isSymLink())
            return QStringLiteral("The %1 %2 would overwrite the %1 of the transient data file "
                                  "%3; nothing has been written.")
                .arg(kind, stopped, other);
    }
    return QString();
}

namespace {

QString CreateErrorText(const QString& AFileName, const QString& AReason) {
    return QStringLiteral("Cannot create file ") + AFileName + QStringLiteral(": ") + AReason;
}

std::unique_ptr<TFile> CreateOutput(const QString& AFileName, QString& AError) {
    if (!Named(AFileName))
        return nullptr;
    auto stream = std::make_unique<TFile>(AFileName);
    if (!stream->OpenCreate()) {
        AError = CreateErrorText(AFileName, stream->GetErrorMessage());
        return nullptr;
    }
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

bool TTRClassifier::WriteOutput(TFile* AStream, const QByteArray& ABytes, bool AReport) {
    if (WriteLines(AStream, ABytes))
        return true;
    return AReport ? ReportError(WriteErrorText(*AStream)) : false;
}

bool TTRClassifier::DataStart() {
    FTotalSets = 0;
    FSplitSets = 0;
    FLastError.clear();
    CloseOutputs();
    FResultVector = std::make_unique<TLongintVector>(FNoOfClasses);
    // Checked before anything is created: an output never empties an input.
    std::vector<TNamedFile> outputs = {{QStringLiteral("report file"), FReportFileName},
                                       {QStringLiteral("splitting file"), FSplitFileName}};
    if (TextPath() != FReportFileName && Named(FReportFileName))
        outputs.push_back({QStringLiteral("report file"), TextPath()});
    if (SplitPath() != FSplitFileName && Named(FSplitFileName))
        outputs.push_back({QStringLiteral("splitting file"), SplitPath()});
    const QString clash = OutputClash(
        outputs,
        {{QStringLiteral("transient data file"), FSourceFile ? FSourceFile->FileName() : QString()},
         {QStringLiteral("classifier file"), FClassifierFile}});
    if (!clash.isEmpty())
        return ReportError(clash);
    // Written beside an earlier output, whose name it takes at the end of a
    // whole run, an output is refused at once when that name could not be
    // taken then; both names are looked at before either output is made.
    QString error;
    for (const auto& [name, path] :
         {std::pair{FReportFileName, TextPath()}, std::pair{FSplitFileName, SplitPath()}})
        if (error.isEmpty() && Named(name) && path != name)
            if (const int refusal = OutputFileRefusal(name); refusal != 0)
                error = CreateErrorText(name, SysErrorMessage(refusal));
    if (error.isEmpty() && Named(FReportFileName))
        FTextStrm = CreateOutput(TextPath(), error);
    if (error.isEmpty() && Named(FSplitFileName))
        FSplitStrm = CreateOutput(SplitPath(), error);
    if (!error.isEmpty()) {
        CloseOutputs();
        return ReportError(error);
    }
    const QStringList header = HeaderBlock();
    bool ok = true;
    if (FTextStrm) {
        QStringList lines;
        lines << QStringLiteral("Report file originally created as ") + FReportFileName << header
              << QString() << QStringLiteral("Table Format:")
              << QStringLiteral("   SetNo; TR-Index; Result Class; Dst-Ratio; Hit-Ratio; "
                                "Off-Ratio; Result ID")
              << QStringLiteral("   ") + QString(73, QLatin1Char('-'));
        ok = WriteOutput(FTextStrm.get(), LineBytes(lines));
    }
    if (ok && FSplitStrm)
        ok = WriteOutput(FSplitStrm.get(), LineBytes(SplitHeaderLines(header)));
    if (!ok)
        CloseOutputs();
    FLastFlush = std::chrono::steady_clock::now();
    return ok;
}

QStringList TTRClassifier::SplitHeaderLines(const QStringList& AHeader) const {
    QStringList lines;
    lines << QStringLiteral("Splitting script file for use with Korvex Quendle, originally "
                            "created as ") +
                 FSplitFileName
          << AHeader << QString() << QStringLiteral("Table Format:")
          << QStringLiteral("   Result Class;     TR-Index")
          << QStringLiteral("   ") + QString(26, QLatin1Char('-'));
    return lines;
}

bool TTRClassifier::BeginSplitScriptAgain() {
    if (!FSplitStrm)
        return true;
    // The lines of the recording before go with its file.
    FSplitStrm->Close();
    FSplitStrm.reset();
    FSplitPending.clear();
    FSplitSets = 0;
    QString error;
    FSplitStrm = CreateOutput(SplitPath(), error);
    if (!FSplitStrm)
        return ReportError(error);
    return WriteOutput(FSplitStrm.get(), LineBytes(SplitHeaderLines(HeaderBlock())));
}

bool TTRClassifier::WriteSetLines() {
    const TSortexResult& r = FResultRecord;
    // "%8d; %8d; %12d; %9.2f; %9.6f; %9.6f; %s" and "%15d; %12d", put together
    // as bytes: the caption's ANSI bytes stand as they are, since the code
    // page maps every byte to a character and back.
    if (FTextStrm) {
        QByteArray& line = FTextPending;
        rtl::AppendFormatInt(line, r.SetNo, 8);
        line += "; ";
        rtl::AppendFormatInt(line, r.TRIndex, 8);
        line += "; ";
        rtl::AppendFormatInt(line, r.ResultClass, 12);
        line += "; ";
        rtl::AppendFormatFixed(line, double(r.Quality.DistRatio), 9, 2);
        line += "; ";
        rtl::AppendFormatFixed(line, double(r.Quality.HitRatio), 9, 6);
        line += "; ";
        rtl::AppendFormatFixed(line, double(r.Quality.OffRatio), 9, 6);
        line += "; ";
        line += r.Caption;
        line += "\r\n";
    }
    if (FSplitStrm) {
        QByteArray& line = FSplitPending;
        rtl::AppendFormatInt(line, r.ResultClass, 15);
        line += "; ";
        rtl::AppendFormatInt(line, r.TRIndex, 12);
        line += "\r\n";
        ++FSplitSets;
    }
    ++FPendingSets;
    const bool due =
        FFlushRequested || FPendingSets >= FlushSetCount ||
        FTextPending.size() + FSplitPending.size() >= FlushBytes ||
        std::chrono::steady_clock::now() - FLastFlush >= std::chrono::milliseconds(FlushIntervalMS);
    return !due || FlushOutputs();
}

void TTRClassifier::NoteInReport(const QString& ANote) {
    if (!FTextStrm)
        return;
    FTextPending += LineBytes({QStringLiteral("   ") + ANote});
    FFlushRequested = true;
}

bool TTRClassifier::FlushOutputs() {
    FFlushRequested = false;
    FPendingSets = 0;
    FLastFlush = std::chrono::steady_clock::now();
    // The script's block is not written after the report's failed: the run
    // ends with that failure.
    const bool ok =
        WriteOutput(FTextStrm.get(), FTextPending) && WriteOutput(FSplitStrm.get(), FSplitPending);
    // Emptied, not freed: the next block reuses the memory.
    FTextPending.resize(0);
    FSplitPending.resize(0);
    return ok;
}

bool TTRClassifier::DataEnd(const QString& AIncomplete,
                            const std::function<QString()>& AIncompleteAfter) {
    // When the run has failed already, lines that cannot be written are not
    // reported once more (most often it is the same full disk).
    const bool failedBefore = !FLastError.isEmpty();
    // The set lines still held go out first; a failure is reported once.
    bool ok = WriteOutput(FTextStrm.get(), FTextPending, !failedBefore);
    ok = WriteOutput(FSplitStrm.get(), FSplitPending, !failedBefore && ok) && ok;
    FTextPending.clear();
    FSplitPending.clear();
    QString incomplete = AIncomplete;
    if (!ok && incomplete.isEmpty() && AIncompleteAfter)
        incomplete = AIncompleteAfter();
    // Where the end lines begin, for taking back those of a whole run.
    const int64_t textEnd = FTextStrm ? FTextStrm->FilePos() : 0;
    const int64_t splitEnd = FSplitStrm ? FSplitStrm->FilePos() : 0;
    const bool ended = WriteEndLines(incomplete, !failedBefore && ok);
    if (!ended && incomplete.isEmpty() && AIncompleteAfter) {
        // One output may have taken the end of a whole run: it is cut back
        // and both take the end of a run that failed, as far as they can.
        incomplete = AIncompleteAfter();
        for (auto [stream, at] :
             {std::pair{FTextStrm.get(), textEnd}, std::pair{FSplitStrm.get(), splitEnd}})
            if (stream)
                (void)(stream->Seek(at, soBeginning) && stream->TruncateFile());
        WriteEndLines(incomplete, false);
    }
    CloseOutputs();
    FResultVector.reset();
    return ok && ended;
}

bool TTRClassifier::WriteEndLines(const QString& AIncomplete, bool AReport) {
    const bool whole = AIncomplete.isEmpty();
    // The count of a run that ended early is no total of the file's sets.
    const QString countFormat = whole ? QStringLiteral("Total sets processed: %7d")
                                      : QStringLiteral("Sets processed before the end: %7d");
    const QString total = Line(countFormat, {FTotalSets});
    // The last line: "<End of File>" for a whole run, else what ended it.
    const QString last = whole ? QStringLiteral("<End of File>")
                               : QString(AIncomplete).replace(QLatin1Char('\r'), QLatin1Char(' '));
    bool ok = true;
    if (FTextStrm) {
        QStringList lines;
        lines << QString() << QStringLiteral("Statistics:") << total << QString();
        for (int k = 1; k <= FClfDataList.Count(); ++k) {
            const int hits = ClassCount(k);
            lines << Line(QStringLiteral("    Hits in class #%2d: %6d %4.1f%% (%s)"),
                          {k, hits, 100.0 * hits / double(FTotalSets > 1 ? FTotalSets : 1),
                           rtl::AnsiToString(FClfDataList[k].Caption())});
        }
        lines << QString() << last;
        ok = WriteOutput(FTextStrm.get(), LineBytes(lines), AReport);
    }
    // The script gets its end lines even when the report could not take them;
    // it counts the sets of its own recording. A failure is reported once.
    const QStringList splitEnd{QString(), Line(countFormat, {FSplitSets}), last};
    return WriteOutput(FSplitStrm.get(), LineBytes(splitEnd), AReport && ok) && ok;
}

void TTRClassifier::CloseOutputs() {
    for (std::unique_ptr<TFile>* stream : {&FTextStrm, &FSplitStrm}) {
        if (*stream)
            (*stream)->Close();
        stream->reset();
    }
    FTextPending.clear();
    FSplitPending.clear();
    FPendingSets = 0;
    FFlushRequested = false;
}

} // namespace korvex
