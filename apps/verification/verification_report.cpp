#include "apps/verification/verification_report.h"

#include "apps/verification/analysis_run.h"
#include "apps/verification/dt_verify_pelkp.h"
#include "apps/verification/dt_verify_system.h"
#include "lib/files/file_utils.h"
#include "lib/ui/core/main_thread.h"
#include "platform/dialogs/message_service.h"
#include "platform/rtl/ansi.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/wordproc/word_error.h"
#include "platform/wordproc/word_session.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <pwd.h>
#include <unistd.h>

namespace korvex {

namespace {

using rtl::Format;

const QString VerdictText[] = {QStringLiteral("not tested"), QStringLiteral("failed"),
                               QStringLiteral("passed")};
const QString FlagStepName[] = {QStringLiteral("All Flags inactive"), QStringLiteral("SP0"),
                                QStringLiteral("SP1"), QStringLiteral("Warning"),
                                QStringLiteral("Alarm")};
constexpr float ExpectedDDT = 100.0f; // us
constexpr float ExpectedRAT = 0.2f;   // ms

[[noreturn]] void Raise(const QString& AMessage) {
    throw std::runtime_error(AMessage.toStdString());
}

// A result file or report document named after the PRI file must never be
// the PRI file itself (a link of it, say): writing it would destroy the data.
void RefuseResultOverInput(const QString& AResultName, const QString& APriFileName) {
    if (SameFile(AResultName, APriFileName))
        Raise(QStringLiteral("The result file '%1' is the PRI file '%2'; it is not written.")
                  .arg(AResultName, APriFileName));
}

QString Verdict(TTestResult R) {
    return VerdictText[std::min<size_t>(size_t(R), 2)];
}

QString YesNo(bool AValue) {
    return AValue ? QStringLiteral("Y") : QStringLiteral("N");
}

// A configuration cell that does not convert counts as the opposite of the file.
bool DiffersFrom(const QString& ACell, bool AFileValue) {
    bool value = false;
    return !TryTextToBool(ACell, value) || value != AFileValue;
}

template <size_t N> std::span<const float> Span(const std::array<float, N>& A) {
    return {A.data(), A.size()};
}

// The system's file texts: ANSI, one line ended by CR LF.
bool WriteAnsiLine(QFile& AFile, const QString& AText) {
    const QByteArray bytes = rtl::StringToAnsi(AText) + "\r\n";
    return AFile.write(bytes) == bytes.size();
}

// The row that stands for the step rows of a test that was not run: "n/a" in
// each of the file's AColumns columns, aligned as the measured rows.
QString NotRunRow(int AColumns) {
    QString row = QStringLiteral("%1").arg(QStringLiteral("n/a"), 4);
    for (int i = 1; i < AColumns; ++i)
        row += QStringLiteral("\t%1").arg(QStringLiteral("n/a"), 10);
    return row;
}

// Result and summary files grow over runs: they stay the user's own (no link,
// no file of another user under the name).
std::unique_ptr<QFile> OpenForAppend(const QString& AFileName) {
    int error = 0;
    const int fd = OpenAppendOwnFile(AFileName, error);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<QFile>(AFileName);
    if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

} // namespace

// The word processor and the documents of one report; it starts the word
// processor and, at the end, closes the result file and the documents.
struct TVerificationReport::TWork {
    TVerificationReport& Report;
    TWordSession Word;
    TWordDocument* WorkDocument = nullptr;
    TWordDocument* ResultDocument = nullptr;
    bool KeepResult = false;
    bool Written = false; // the document was saved and handed to the desktop

    explicit TWork(TVerificationReport& AReport) : Report(AReport) {
        Report.FReportFileName.clear();
        Report.FDiagramErrors.clear();
        Report.FRun.SetStatus(QStringLiteral("Opening Word..."));
        if (!Word.StartWord(false))
            Raise(QStringLiteral("No Word found in the system."));
        Word.SetVisible(false);
    }

    // The finished document is saved next to the PRI file and shown; the
    // desktop's program is started from the window thread (the worker waits).
    void Present(const QString& APriFileName, bool ASystem) {
        Report.FReportFileName = ReportDocumentName(APriFileName, ASystem);
        RefuseResultOverInput(Report.FReportFileName, APriFileName);
        try {
            Word.EnableUpdate(true);
            Word.SetVisible(true);
            RunInMainThread([this] { Word.Present(*ResultDocument, Report.FReportFileName); });
            Written = true;
        } catch (const EWordError&) {
            Report.FReportFileName.clear();
            Raise(QStringLiteral("Error building report."));
        }
    }

    ~TWork() {
        Report.FStream.reset();
        Word.DestroyDocument(WorkDocument, true);
        Word.DestroyDocument(ResultDocument, true);
        if (Word.Connected()) {
            Word.EnableUpdate(true);
            Word.SetVisible(true);
        }
        Word.CloseWord();
        // Completed only with a written document: every box answered Cancel, a
        // stop before the first page or a fault leaves none.
        Report.FRun.SetStatus(Written ? QStringLiteral("Report completed")
                                      : QStringLiteral("No report written"));
    }
};

QString FormatVersionWord(uint16_t V) {
    return Format(QStringLiteral("%2.2x.%2.2x"), {int(V >> 8), int(V & 0xff)});
}

QString StimulatorVersionMessage(uint16_t Version) {
    if (Version == 1)
        return {};
    return Format(QStringLiteral("\r\nStimulator-Analyzer Version Mismatch.Version expected: %s, "
                                 "found on file: %s"),
                  {FormatVersionWord(1), FormatVersionWord(Version)});
}

bool TryTextToBool(const QString& AText, bool& AValue) {
    const QString text = AText.trimmed();
    for (const char* word : {"Y", "Yes"})
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return AValue = true, true;
    for (const char* word : {"N", "No"})
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return AValue = false, true;
    double number = 0;
    if (rtl::TryStrToFloat(text, number)) {
        AValue = number != 0;
        return true;
    }
    return false;
}

QString ChangeFileExtension(const QString& AFileName, const QString& AExtension) {
    const QFileInfo info(AFileName);
    const QString base = info.suffix().isEmpty()
                             ? AFileName
                             : AFileName.left(AFileName.size() - info.suffix().size() - 1);
    return base + AExtension;
}

QString LoginUserName() {
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

QString TVerificationReport::ReportDocumentName(const QString& APriFileName, bool ASystem) {
    return ChangeFileExtension(APriFileName,
                               ASystem ? QStringLiteral(".sys.docx") : QStringLiteral(".plk.docx"));
}

TVerificationReport::TVerificationReport(const TVerificationConfig& AConfig, TAnalysisRun& ARun,
                                         TReportSettings ASettings)
    : FConfig(AConfig), FRun(ARun), FSettings(std::move(ASettings)) {}

TVerificationReport::~TVerificationReport() = default;

bool TVerificationReport::Running() const {
    return FRun.Running();
}

void TVerificationReport::Remember(const QString& AName, const QString& AText) {
    const QString entry = AName + u'=' + AText;
    for (QString& line : FIncResult)
        if (line.section(u'=', 0, 0).compare(AName, Qt::CaseInsensitive) == 0) {
            line = entry;
            return;
        }
    FIncResult << entry;
}

void TVerificationReport::SetField(TWordDocument& ADoc, const QString& AName, const QString& AText,
                                   bool ARemember) {
    // A template without the field is not a fault.
    try {
        ADoc.SetFormFieldResult(AName, AText);
    } catch (const EWordError&) {
    }
    if (ARemember)
        Remember(AName, AText.isEmpty() ? QStringLiteral("n/a") : AText);
}

void TVerificationReport::SetField(TWordDocument& ADoc, const QString& AName, double AValue,
                                   bool ARemember, int ADecimals) {
    SetField(ADoc, AName, Format(QStringLiteral("%.*f"), {ADecimals, AValue}), ARemember);
}

void TVerificationReport::SetIntField(TWordDocument& ADoc, const QString& AName, int64_t AValue,
                                      bool ARemember) {
    SetField(ADoc, AName, QString::number(AValue), ARemember);
}

void TVerificationReport::WriteResultLine(const QString& AText) {
    // A result file that cannot be written ends the report.
    if (FStream && !WriteAnsiLine(*FStream, AText))
        Raise(QStringLiteral("Error building report."));
}

void TVerificationReport::WriteResultLines(const QStringList& ALines) {
    for (const QString& line : ALines)
        WriteResultLine(line);
}

bool TVerificationReport::PlaceDiagram(TWordDocument& ADoc, int ANumber, double AWidthMm,
                                       double AHeightMm, bool ALogX, int ACount,
                                       const TDiagramSteps& ASteps, double ALimit, bool ATested) {
    // A test that was not run has no rows and shows "n/a": its zeros were never measured.
    TResultDiagram diagram;
    if (ATested) {
        QStringList lines;
        diagram = MakeResultDiagram(AWidthMm, AHeightMm, ALogX, ACount, ASteps, 0.7, ALimit, lines);
        WriteResultLines(lines);
    }
    diagram.Number = ANumber;
    // Filled and rendered on the window thread in one call; a failure gives the
    // "n/a" picture, never the picture of the channel before. A diagram without
    // a compared step is "n/a" too, without a fault.
    QImage image;
    bool failed = false;
    RunInMainThread([&] {
        if (!diagram.Empty()) {
            try {
                if (FRenderer)
                    image = FRenderer(diagram);
            } catch (const std::exception&) {
                image = QImage();
            }
            failed = image.isNull();
        }
        if (image.isNull())
            image = NotAvailablePicture(AWidthMm, AHeightMm);
    });
    // Placed at the placeholder's size, whatever the picture's own resolution.
    try {
        ADoc.ReplaceInlinePictureInPlace(ANumber, image);
    } catch (const EWordError&) {
        return false;
    }
    return !failed;
}

QString TVerificationReport::SummaryValue(int AIndex) const {
    const QString& line = FIncResult[AIndex];
    const QString name = line.section(u'=', 0, 0);
    const QString value = line.section(u'=', 1);
    if (name.compare(QStringLiteral("HWCH"), Qt::CaseInsensitive) == 0)
        return u'C' + value;
    if (name.compare(QStringLiteral("HWRev"), Qt::CaseInsensitive) == 0)
        return u'R' + value;
    return value;
}

void TVerificationReport::AppendSummaryLine(const QString& AFileName) {
    const auto file = OpenForAppend(FSettings.SummaryFolder + AFileName);
    if (!file)
        Raise(QStringLiteral("Error building report."));
    if (file->size() == 0) {
        QStringList names;
        for (const QString& line : FIncResult)
            names << line.section(u'=', 0, 0);
        if (!WriteAnsiLine(*file, names.join(u'\t')))
            Raise(QStringLiteral("Error building report."));
    }
    QStringList values;
    for (int i = 0; i < FIncResult.size(); ++i)
        values << SummaryValue(i);
    if (!WriteAnsiLine(*file, values.join(u'\t')))
        Raise(QStringLiteral("Error building report."));
}

bool TVerificationReport::ConfirmError(const QString& AText) {
    bool ok = false;
    RunInMainThread([&] {
        if (FConfirm) {
            ok = FConfirm(AText);
            return;
        }
        ok = dialogs::MessageDlg(AText, dialogs::TMsgDlgType::mtError,
                                 {dialogs::TMsgDlgBtn::mbOK, dialogs::TMsgDlgBtn::mbCancel}) ==
             dialogs::mrOk;
    });
    return ok;
}

void TVerificationReport::OpenResultFile(const QString& AFileName, const QString& APriFileName) {
    RefuseResultOverInput(AFileName, APriFileName);
    FStream = OpenForAppend(AFileName);
    if (!FStream)
        throw EWordError(QStringLiteral("The result file cannot be opened."));
}

void TVerificationReport::BuildChannelReport(TDTVerifyPelkp& AProcessor,
                                             const QString& APriFileName) {
    FRun.SetStatus(QStringLiteral("Building report, please wait..."));
    TWork work(*this);
    bool firstPage = true;
    FRun.SetStatus(QStringLiteral("Opening files..."));
    const QString templatePath = FSettings.ProgramFolder + QStringLiteral("PelkP.template.docx");
    try {
        OpenResultFile(ChangeFileExtension(APriFileName, QStringLiteral(".plk.txt")), APriFileName);
        WriteResultLine(Format(rtl::InvariantFormatSettings(), QStringLiteral("%4s\t%8s\t%8s\t%8s"),
                               {"PCTD", "Shbe.Cor", "Sh.Be", "Measured"}));
        work.WorkDocument = work.Word.OpenDocument(templatePath, true, true);
        work.ResultDocument = work.Word.AddDocument(templatePath);
        if (!work.WorkDocument || !work.ResultDocument)
            throw EWordError(templatePath);
        work.ResultDocument->ClearContent();
    } catch (const EWordError&) {
        Raise(QStringLiteral("Can't open file ") + templatePath);
    }
    if (!Running())
        return;

    work.Word.EnableUpdate(false);
    FRun.SetStatus(QStringLiteral("Evaluating..."));
    AProcessor.EvaluateTests();

    QStringList messages;
    for (const TChData& row : FConfig.FChData) {
        if (!Running())
            break;
        messages.clear();
        FRun.SetStatus(Format(QStringLiteral("Processing channel %s ..."), {row.ChNo}));
        if (!row.Configured())
            continue;
        const int chNo = row.Channel();
        TChannelData& record = *AProcessor.TestData().ChannelData(chNo);
        if (const QString m = StimulatorVersionMessage(AProcessor.TestData().Version); !m.isEmpty())
            messages << m;
        if (record.Channel < 1) {
            messages << Format(QStringLiteral("\r\n\r\n****** No meaningful data found for channel "
                                              "%d, check PCTD in PRI-file! ******\r\nFatal error, "
                                              "subsequent error messages for this channel can be "
                                              "ignored!\r\n"),
                               {chNo});
            AProcessor.ReadChannel(chNo);
        }
        FIncResult.clear();
        record.PelkPIdNo = row.IdNo;
        record.HWRev = row.HWRev;
        record.FilterHP1 = row.HP1;
        record.FilterHP2 = row.HP2;
        record.FilterTP = row.TP4;
        const int rad = record.HWChannel >> 8;
        record.SyId = FConfig.LookupModelCell(rad, 2);
        if (record.SyId.isEmpty())
            messages << Format(
                QStringLiteral("\r\nCan't find Rad Addr \"%2.2x\" in System Type table"), {rad});
        if (DiffersFrom(row.SQ, record.HasSquarer))
            messages << Format(
                QStringLiteral("\r\nSQY mismatch between config document (\"%s\") and "
                               "report value (\"%s\")"),
                {row.SQ, YesNo(record.HasSquarer)});
        if (record.FWRev.compare(row.FWRev, Qt::CaseInsensitive) != 0)
            messages << Format(
                QStringLiteral("\r\nFW Rev mismatch between config document (\"%s\") "
                               "and report value (\"%s\")"),
                {row.FWRev, record.FWRev});
        if (DiffersFrom(row.TR4M, record.TR4M))
            messages << Format(QStringLiteral("\r\nTR4M mismatch between config document (\"%s\") "
                                              "and report value (\"%s\")"),
                               {row.TR4M, YesNo(record.TR4M)});
        if (record.DDT != ExpectedDDT)
            messages << Format(QStringLiteral("\r\nDDT mismatch: expected %.0n us, found %.0n us"),
                               {ExpectedDDT, record.DDT});
        if (std::fabs(record.RAT - ExpectedRAT) > 0.01f)
            messages << Format(QStringLiteral("\r\nRAT mismatch: expected %.4n ms, found %.4n ms"),
                               {ExpectedRAT, record.RAT});
        if (!messages.isEmpty()) {
            // Each message starts its own line and is shown as it stands.
            const QString text = messages.join(QString()) +
                                 QStringLiteral("\r\nDo you want to continue with this channel?");
            if (!ConfirmError(text))
                continue;
            messages.clear();
        }

        // A stopped report ends here; the pages done so far stay.
        if (!ChannelPage(AProcessor, row, *work.WorkDocument, messages))
            break;

        try {
            work.ResultDocument->AppendContent(*work.WorkDocument, !firstPage);
            firstPage = false;
            work.KeepResult = true;
            if (record.Channel > 0)
                AppendSummaryLine(ChannelSummaryFileName);
        } catch (const std::exception&) {
            Raise(QStringLiteral("Error building report."));
        }
    }
    if (work.KeepResult)
        work.Present(APriFileName, false);
}

bool TVerificationReport::ChannelPage(TDTVerifyPelkp& AProcessor, const TChData& ARow,
                                      TWordDocument& W, QStringList& AMessages) {
    const TChannelData& D = *AProcessor.TestData().ChannelData(ARow.Channel());
    FChannel = ARow.Channel();
    const TTest4FilterData& f1 = D.Block(1);
    const TTest4FilterData& f2 = D.Block(2);
    auto text = [&](const char* Name, const QString& Text, bool R) {
        SetField(W, QLatin1String(Name), Text, R);
    };
    auto num = [&](const char* Name, double Value, bool R, int Decimals = 1) {
        SetField(W, QLatin1String(Name), Value, R, Decimals);
    };
    auto integer = [&](const char* Name, int64_t Value, bool R) {
        SetIntField(W, QLatin1String(Name), Value, R);
    };
    auto diagram = [&](int Number, double Width, double Height, bool Log, int Count,
                       const TDiagramSteps& Steps, double Limit, TTestResult Verdict) {
        const bool tested = Verdict != trNotTested;
        if (!tested)
            WriteResultLine(NotRunRow(4));
        if (!PlaceDiagram(W, Number, Width, Height, Log, Count, Steps, Limit, tested)) {
            const QString m = Format(QStringLiteral("Error building diagram %d for channel %d"),
                                     {Number, FChannel});
            AMessages << m;
            FDiagramErrors << m;
        }
    };

    text("q5VT", FSettings.ReleaseNumber, false);
    text("q5VF", FormatVersionWord(1), false);
    integer("Chan", D.Channel, true);
    text("HWCH", FormatVersionWord(D.HWChannel), true);
    text("PelkPIdNo", D.PelkPIdNo, true);
    text("HWRev", D.HWRev, true);
    text("FWRev", D.FWRev, true);
    text("SyId", D.SyId, true);
    text("FltHi", D.FilterHP1, true);
    text("FltLo", D.FilterHP2, true);
    text("TP4", D.FilterTP, true);
    text("SQY", YesNo(D.HasSquarer), true);
    text("TR4M", YesNo(D.TR4M), true);
    text("TEon", D.TEOn ? QStringLiteral("true") : QStringLiteral("Sig.Strength"), true);
    for (const char* name : {"FGCal", "FGID", "FGCalDate"})
        text(name, FConfig.GetConfigValue(QLatin1String(name)), false);
    integer("T1H", D.Test1.SumHits, false);
    integer("T1CH", D.Test1.SumCascHits, false);
    integer("T2H", D.Test2.SumHits, false);
    integer("T2CH", D.Test2.SumCascHits, false);
    text("T1passed", Verdict(D.Test1.Passed), true);
    text("T2passed", Verdict(D.Test2.Passed), true);
    text("F1Hi", D.FilterHP1, false);
    num("FREQ", D.Freq, true, 0);
    text("T3passed", Verdict(D.T3Passed), true);
    num("Dmaxd", D.Dmaxd, true);
    num("OffD", D.OffD, true);
    num("Dmaxa", D.Dmaxa, true);
    num("Emaxd", D.Emaxd, true);
    num("OffE", D.OffE, true);
    num("Emaxa", D.Emaxa, true);
    num("Cmaxd", D.Cmaxd, true);
    num("Cmin", D.Cmin, false, 0);
    num("OffC", D.OffC, true, 0);
    num("Cmaxa", D.Cmaxa, true);
    if (!Running())
        return false;
    WriteResultLine(Format(QStringLiteral("Channel %2s"), {ARow.ChNo}));
    WriteResultLine(QStringLiteral("Duration"));
    diagram(1, 55, 20, true, Test3Steps,
            {Span(D.PCTD_3), Span(D.DXCor), Span(D.DX), Span(D.Dur), Span(D.Ddev), {}}, D.Dmaxa,
            D.T3Passed);
    WriteResultLine(QStringLiteral("Energy"));
    diagram(2, 55, 20, true, Test3Steps,
            {Span(D.PCTD_3), Span(D.EXCor), Span(D.EX), Span(D.E), Span(D.Edev), {}}, D.Emaxa,
            D.T3Passed);
    WriteResultLine(QStringLiteral("Counts"));
    diagram(3, 55, 20, true, Test3Steps,
            {Span(D.PCTD_3), Span(D.CXCor), Span(D.CX), Span(D.C), Span(D.Cdev), {}}, D.Cmaxa,
            D.T3Passed);

    if (!Running())
        return false;
    num("LFH3dB", f1.F3dBLow, true);
    num("HFH3dB", f1.F3dBHigh, true);
    num("LFL3dB", f2.F3dBLow, true);
    num("HFL3dB", f2.F3dBHigh, true);
    text("T4passed", Verdict(D.T4Passed), true);
    text("F1High", D.FilterHP1, false);
    integer("HPts", f1.Pts, true);
    integer("LPts", f2.Pts, true);
    integer("HPtsmin", D.Ptsmin, false);
    integer("Lptsmin", D.Ptsmin, false);
    num("Rmaxd", f1.R4maxd, true);
    num("R2maxd", f2.R4maxd, true);
    num("Rmin", D.Rmin, true);
    num("R2min", D.Rmin, true);
    num("Rmaxa", D.Rmaxa, true);
    num("R2maxa", D.Rmaxa, true);
    text("F2Low", D.FilterHP2, false);
    WriteResultLine(QStringLiteral("Frequency"));
    WriteResultLine(QStringLiteral("Freq(1)\tAmplitude(1)"));
    diagram(4, 83, 25, true, Test4Steps,
            {Span(D.PCTD_4), Span(f1.FX), {}, Span(f1.A4), Span(f1.A4), {}}, 0, D.T4Passed);
    WriteResultLine(QStringLiteral("Freq(2)\tAmplitude(2)"));
    diagram(5, 83, 25, true, Test4Steps,
            {Span(D.PCTD_4), Span(f2.FX), {}, Span(f2.A4), Span(f2.A4), {}}, 0, D.T4Passed);
    WriteResultLine(QStringLiteral("Rise(1)"));
    diagram(6, 83, 20, true, Test4Steps,
            {Span(D.PCTD_4), Span(f1.RX), {}, Span(f1.R4), Span(f1.R4dev), {}}, D.Rmaxa,
            D.T4Passed);
    WriteResultLine(QStringLiteral("Rise(2)"));
    diagram(7, 83, 20, true, Test4Steps,
            {Span(D.PCTD_4), Span(f2.RX), {}, Span(f2.R4), Span(f2.R4dev), {}}, D.Rmaxa,
            D.T4Passed);

    if (!Running())
        return false;
    num("CorrFact", D.CorrFactor5dB, true, 2);
    num("CorrMin", D.CorrFactorMin, true, 2);
    num("CorrMax", D.CorrFactorMax, true, 2);
    text("T5passed", Verdict(D.T5Passed), true);
    num("A5maxd", D.A5maxd, true);
    num("Amin", D.A5min, true);
    num("A5maxa", D.A5maxa, true);
    num("E5maxd", D.E5maxd, true);
    num("E5min", D.E5min, true);
    num("E5maxa", D.E5maxa, true);
    WriteResultLine(QStringLiteral("Amplitude(test 5)"));
    diagram(8, 83, 20, false, Test5Steps,
            {Span(D.PCTD_5), Span(D.A5XCor), Span(D.A5X), Span(D.A5), Span(D.A5dev), {}}, D.A5maxa,
            D.T5Passed);
    WriteResultLine(QStringLiteral("Energy(test 5)"));
    diagram(9, 83, 20, true, Test5Steps,
            {Span(D.PCTD_5), Span(D.E5XCor), Span(D.E5X), Span(D.E5), Span(D.E5dev), {}}, D.E5maxa,
            D.T5Passed);

    if (!Running())
        return false;
    text("T6passed", Verdict(D.T6Passed), true);
    num("T2N", D.ThrToNoiseRatio, false);
    num("RMSSmaxd", D.RMSSmaxd, true);
    num("RMSmin", D.RMSSmin, true);
    num("RMSSmaxa", D.RMSSmaxa, true);
    num("Thrmaxd", D.Thrmaxd, true);
    num("Thrmin", D.Thrmin, true);
    num("Thrmaxa", D.Thrmaxa, true);
    WriteResultLine(QStringLiteral("RMSS (test 6)"));
    diagram(10, 83, 20, true, Test6Steps,
            {Span(D.PCTD_6), Span(D.RMSSXCor), Span(D.RMSSX), Span(D.RMSS), Span(D.RMSSdev), {}},
            D.RMSSmaxa, D.T6Passed);
    WriteResultLine(QStringLiteral("Thr"));
    diagram(11, 83, 20, false, Test6Steps,
            {Span(D.PCTD_6), Span(D.ThrXCor), Span(D.ThrX), Span(D.Thr), Span(D.Thrdev), {}},
            D.Thrmaxa, D.T6Passed);

    num("CalAmp", D.CalAmp, true);
    text("CalFlt", D.CalFlt == 2 ? QStringLiteral("2 - Lo") : QStringLiteral("1 - Hi"), true);
    text("T7passed", Verdict(D.T7Passed), true);
    num("PVolt", D.PVolt, true);
    text("Result",
         D.AllPassed ? QStringLiteral("All tests passed")
                     : QStringLiteral("At least 1 test failed"),
         false);
    text("TestDate", rtl::FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), rtl::Now()), true);
    text("Q5VUs", FSettings.UserName, true);
    return Running();
}

void TVerificationReport::BuildSystemReport(TDTVerifySystem& AProcessor,
                                            const QString& APriFileName) {
    FRun.SetStatus(QStringLiteral("Building system report, please wait..."));
    TWork work(*this);
    FRun.SetStatus(QStringLiteral("Opening files..."));
    const QString templatePath = FSettings.ProgramFolder + QStringLiteral("Sys.template.docx");
    try {
        OpenResultFile(ChangeFileExtension(APriFileName, QStringLiteral(".sys.txt")), APriFileName);
        work.ResultDocument = work.Word.AddDocument(templatePath);
        if (!work.ResultDocument)
            throw EWordError(templatePath);
    } catch (const EWordError&) {
        Raise(QStringLiteral("Can't open file ") + templatePath);
    }
    if (!Running())
        return;
    TWordDocument& W = *work.ResultDocument;

    work.Word.EnableUpdate(false);
    FRun.SetStatus(QStringLiteral("Evaluating..."));
    TSystemTestData& D = AProcessor.SystemTestData();
    D.RefPlkId = FConfig.LookupModelCell(D.HWChannel >> 8, 5);
    AProcessor.EvaluateTests();
    D.SyId = FConfig.LookupModelCell(FConfig.FMasterRackRAD, 2);
    D.Model = FConfig.LookupModelCell(FConfig.FMasterRackRAD, 1);
    if (!Running())
        return;

    QStringList messages;
    if (const QString m = StimulatorVersionMessage(D.Version); !m.isEmpty())
        messages << m;
    if (D.HWChannel < 256)
        messages << Format(QStringLiteral("\r\nCan't find hardware channel information in data "
                                          "file (\"%d\")"),
                           {D.RefChannel});
    if ((D.HWChannel >> 8) != FConfig.FRefPelkpRAD)
        messages << Format(QStringLiteral("\r\nConfiguration mismatch: Reference PelkP not found "
                                          "at RAD Address %d"),
                           {FConfig.FRefPelkpRAD});
    if (D.SyId.isEmpty())
        messages << QStringLiteral("\r\nCan't find System ID in config file");
    if (D.RefPlkId.isEmpty())
        messages << QStringLiteral("\r\nCan't find RefPlkId in config file");
    if (D.RefChannel < 1)
        messages << QStringLiteral("\r\nCan't find Ref Ch No in config file");
    if (D.PAAvailable != FConfig.FPaxCount)
        messages << Format(QStringLiteral("\r\nPAX count mismatch between config file and data "
                                          "(\"%d\")"),
                           {D.PAAvailable});
    if (W.TableCount() <= 1)
        messages << QStringLiteral("\r\nSystem configuration table not found");
    if (!messages.isEmpty()) {
        const QString text =
            messages.join(QString()) + QStringLiteral("\r\nDo you want to continue?");
        if (!ConfirmError(text))
            return;
    }

    work.KeepResult = true;
    FIncResult.clear();
    FChannel = 0;
    auto text = [&](const QString& Name, const QString& Text, bool R) {
        SetField(W, Name, Text, R);
    };
    auto num = [&](const QString& Name, double Value, bool R) { SetField(W, Name, Value, R, 1); };
    text(QStringLiteral("q5VT"), FSettings.ReleaseNumber, false);
    text(QStringLiteral("q5VF"), FormatVersionWord(1), false);

    if (W.TableCount() >= 1) {
        TWordTable table = W.Table(1);
        while (table.ColumnCount() < 4)
            table.AddColumn();
        while (table.RowCount() < int(FConfig.FIdData.size()) + 1)
            table.AddRow();
        int s = 0;
        for (size_t i = 0; i < FConfig.FIdData.size(); ++i) {
            const TIdData& entry = FConfig.FIdData[i];
            const int row = int(i) + 2;
            const int n = rtl::StrToIntDef(entry[3], 0);
            table.SetCellText(row, 1, entry[1]);
            table.SetCellText(row, 2, entry[0]);
            table.SetCellText(row, 3, n < 1 ? QStringLiteral("n/a") : QString::number(n));
            table.SetCellText(row, 4,
                              n < 1 || s > 7
                                  ? QStringLiteral("n/a")
                                  : Format(QStringLiteral("PA%X-%X"), {s, std::min(s + n - 1, 7)}));
            s += n;
        }
    }

    for (const char* name : {"AGCal", "AGID", "AGCalDate"})
        text(QLatin1String(name), FConfig.GetConfigValue(QLatin1String(name)), false);
    text(QStringLiteral("RefPlkId"), D.RefPlkId, true);
    WriteResultLine(QStringLiteral("Test 1-3"));
    WriteResultLine(Format(rtl::InvariantFormatSettings(), QStringLiteral("%4s\t%8s\t%8s\t%8s"),
                           {"PCTD", "Min", "Max", "Measured"}));
    for (int i = 0; i < PulserStepCount; ++i) {
        const TPulserStep& step = D.Test13[size_t(i)];
        if (step.Result == trNotTested)
            WriteResultLine(NotRunRow(4));
        else
            WriteResultLine(Format(rtl::InvariantFormatSettings(),
                                   QStringLiteral("%4.0f\t%10.2f\t%10.2f\t%10.2f"),
                                   {step.PCTD, step.AmpMin, step.AmpMax, step.Amp}));
        text(QStringLiteral("T%1passed").arg(i + 1), Verdict(step.Result), true);
        num(QStringLiteral("P%1dB").arg(i + 1), step.Amp, true);
        num(QStringLiteral("Min%1dB").arg(i + 1), step.AmpMin, false);
        num(QStringLiteral("Max%1dB").arg(i + 1), step.AmpMax, false);
    }

    if (Running()) {
        text(QStringLiteral("T4passed"), Verdict(D.T4passed), true);
        WriteResultLine(QStringLiteral("Test 4"));
        WriteResultLine(QStringLiteral("PCTD\tSh.Be\tMeasured"));
        QStringList flagErrors;
        if (D.T4passed == trNotTested)
            WriteResultLine(NotRunRow(3));
        for (int i = 0; i < FlagStepCount && D.T4passed != trNotTested; ++i) {
            const TFlagStep& step = D.Test4[size_t(i)];
            WriteResultLine(Format(
                QStringLiteral("%4d\t$x%sxx\t$%s"),
                {step.PCTD, rtl::IntToHex(step.Expected & 0xf, 1), rtl::IntToHex(step.Status, 4)}));
            if (step.Failed)
                flagErrors << Format(QStringLiteral("Error on %s"), {FlagStepName[std::min(i, 4)]});
        }
        text(QStringLiteral("FlagErrorString"), flagErrors.join(QStringLiteral(", ")), false);
    }

    text(QStringLiteral("T5passed"), Verdict(D.T5passed), true);
    text(QStringLiteral("PALastA"), QStringLiteral("PA%1").arg(D.PAXCount - 1), false);
    num(QStringLiteral("PDMaxA"), D.PDMaxA, true);
    num(QStringLiteral("PPMaxA"), D.PPMaxA, true);
    QStringList inputErrors;
    for (int j = 0; j < D.PAXCount && j < MaxPaxInputs; ++j)
        if (D.Test5[size_t(j)].Failed)
            inputErrors << Format(QStringLiteral("PA%d failed"), {j});
    text(QStringLiteral("PAErrorString"), inputErrors.join(QStringLiteral(", ")), false);
    WriteResultLine(QStringLiteral("Test5"));
    WriteResultLine(Format(rtl::InvariantFormatSettings(), QStringLiteral("%4s\t%8s\t%8s\t%8s"),
                           {"PCTD", "Sh.Be", "Peak", "Average"}));
    const bool test5 = D.T5passed != trNotTested;
    if (!test5)
        WriteResultLine(NotRunRow(4));

    for (int j = 0; j < MaxPaxInputs && Running(); ++j) {
        const TInputRecord& input = D.Test5[size_t(j)];
        if (j < D.PAXCount) {
            num(QStringLiteral("P%1maxd").arg(j), input.PDMax, true);
            num(QStringLiteral("P%1maxPP").arg(j), input.PPMax, true);
        } else {
            text(QStringLiteral("P%1maxd").arg(j), QStringLiteral("n/a"), true);
            text(QStringLiteral("P%1maxPP").arg(j), QStringLiteral("n/a"), true);
        }
        if (!PlaceDiagram(W, j + 1, 83, 20, false, DCStepCount,
                          {Span(D.PCTD_S), Span(D.DCX), Span(input.PP), Span(input.Mean),
                           Span(input.PD), Span(input.PP)},
                          6.7, test5))
            FDiagramErrors << Format(QStringLiteral("Error building diagram %d"), {j + 1});
    }
    text(QStringLiteral("TestDate"),
         rtl::FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), rtl::Now()), true);
    text(QStringLiteral("Q5VUs"), FSettings.UserName, true);
    AppendSummaryLine(SystemSummaryFileName);

    work.Present(APriFileName, true);
}

} // namespace korvex
