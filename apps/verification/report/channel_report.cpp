// The channel report: one page of the channel template per configured
// channel, after the operator has seen what does not match the configuration,
// collected in one document.

#include "apps/verification/report/verification_report.h"

#include "apps/verification/analysis/analysis_run.h"
#include "apps/verification/analysis/dt_verify_pelkp.h"
#include "apps/verification/report/report_files.h"
#include "apps/verification/report/verification_report_work.h"
#include "apps/verification/report/verify_text.h"
#include "lib/files/file_utils.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/wordproc/word_error.h"

#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace korvex {

namespace {

using rtl::Format;

constexpr float ExpectedDDT = 100.0f; // us
constexpr float ExpectedRAT = 0.2f;   // ms

QString YesNo(bool AValue) {
    return AValue ? QStringLiteral("Y") : QStringLiteral("N");
}

// A configuration cell that does not convert counts as the opposite of the file.
bool DiffersFrom(const QString& ACell, bool AFileValue) {
    bool value = false;
    return !TryTextToBool(ACell, value) || value != AFileValue;
}

// What a stopped channel report holds: "channels 1 to 1 of 64", each run of
// configured channels in the report from its first to its last ("channels 1
// to 3 and 5 to 7 of 64"); empty when no page is in it. AShort gets the
// first and the last with the channels skipped between them ("channels 1 to
// 7 of 64 (1 skipped)").
QString ReportedChannels(const std::vector<std::pair<QString, bool>>& APages, QString& AShort) {
    QStringList runs;
    size_t first = 0, last = 0, reported = 0;
    for (size_t i = 0; i < APages.size(); ++i) {
        if (!APages[i].second)
            continue;
        size_t end = i;
        while (end + 1 < APages.size() && APages[end + 1].second)
            ++end;
        runs << QStringLiteral("%1 to %2").arg(APages[i].first, APages[end].first);
        if (reported == 0)
            first = i;
        last = end;
        reported += end - i + 1;
        i = end;
    }
    AShort.clear();
    if (runs.isEmpty())
        return {};
    const QString of = QStringLiteral(" of %1").arg(APages.size());
    AShort = QStringLiteral("channels %1 to %2").arg(APages[first].first, APages[last].first) + of;
    if (const size_t skipped = last - first + 1 - reported; skipped > 0)
        AShort += QStringLiteral(" (%1 skipped)").arg(skipped);
    return QStringLiteral("channels %1").arg(ListText(runs)) + of;
}

// What the first page says of the channels skipped at their box: "Channel 2
// is not in the report: it was skipped at its box."; empty when none was.
QString SkippedNote(const QStringList& ASkipped) {
    if (ASkipped.isEmpty())
        return {};
    if (ASkipped.size() == 1)
        return QStringLiteral("Channel %1 is not in the report: it was skipped at its box.")
            .arg(ASkipped.first());
    return QStringLiteral("Channels %1 are not in the report: they were skipped at their boxes.")
        .arg(ListText(ASkipped));
}

} // namespace

void TVerificationReport::BuildChannelReport(TDTVerifyPelkp& AProcessor,
                                             const QString& APriFileName) {
    FRun.SetStatus(QStringLiteral("Building report, please wait..."));
    TWork work(*this);
    bool firstPage = true;
    FRun.SetStatus(QStringLiteral("Opening files..."));
    const QString templatePath = FSettings.ProgramFolder + QStringLiteral("PelkP.template.docx");
    try {
        OpenResultFile(ChangeFileExt(APriFileName, QStringLiteral(".plk.txt")), APriFileName,
                       false);
        // The result file takes a channel's rows once its page is in the
        // report (the header with the first page): a stopped page leaves none.
        HoldResultLines();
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
    // The configured channels in the order of the table, and which of them
    // have their page in the report.
    std::vector<std::pair<QString, bool>> pages;
    for (const TChData& row : FConfig.FChData)
        if (row.Configured())
            pages.emplace_back(row.ChNo, false);
    size_t configured = 0;
    auto stop = [&] {
        QString inShort;
        const QString holds = ReportedChannels(pages, inShort);
        Stopped(holds, work.KeepResult ? work.ResultDocument : nullptr, inShort,
                SkippedNote(FSkipped));
    };
    if (!GoOn(QStringLiteral("files opened"))) {
        stop();
        return;
    }

    work.Word.EnableUpdate(false);
    FRun.SetStatus(QStringLiteral("Evaluating..."));
    AProcessor.EvaluateTests();

    QStringList messages;
    for (const TChData& row : FConfig.FChData) {
        messages.clear();
        FRun.SetStatus(Format(QStringLiteral("Processing channel %s ..."), {row.ChNo}));
        if (!row.Configured())
            continue;
        // A stop after the last configured channel leaves a whole report.
        if (!GoOn(QStringLiteral("channel ") + row.ChNo)) {
            stop();
            break;
        }
        const size_t page = configured++;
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
            // Its page shows the limits of the tests as every channel's does:
            // the tests were not run, and their values are "n/a".
            if (record.Channel == chNo)
                EvaluateChannel(record);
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
            // The operator leaves the channel out: the first page and the
            // status name it.
            if (!ConfirmError(text)) {
                FSkipped << row.ChNo;
                continue;
            }
            messages.clear();
        }

        // A stopped report ends here; the pages done so far stay, and the
        // rows of the stopped page go.
        if (!ChannelPage(AProcessor, row, *work.WorkDocument)) {
            DropHeldResultLines();
            stop();
            break;
        }

        try {
            work.ResultDocument->AppendContent(*work.WorkDocument, !firstPage);
            firstPage = false;
            work.KeepResult = true;
        } catch (const std::exception&) {
            Raise(QStringLiteral("Error building report."));
        }
        pages[page].second = true;
        WriteHeldResultLines();
        if (record.Channel > 0)
            AppendSummaryLine(ChannelSummaryFileName);
    }
    if (work.KeepResult && !FStopped && !FSkipped.isEmpty()) {
        // A template without the field still names the channels left out.
        SetLeadingNoticeField(*work.ResultDocument, IncompleteField, SkippedNote(FSkipped));
    }
    if (work.KeepResult)
        work.Present(APriFileName, false);
}

bool TVerificationReport::ChannelPage(TDTVerifyPelkp& AProcessor, const TChData& ARow,
                                      TWordDocument& W) {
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
    // A test that was not run, and a filter that the sweep did not play, were
    // never measured: their values, rows and diagrams are "n/a", not zeros.
    auto swept = [&](TFilter AFilter) { return D.T4Passed != trNotTested && D.HasFilter(AFilter); };
    // A value measured by a test (or a filter of test 4): "n/a" unless ATested.
    auto measured = [&](const char* Name, bool ATested, double Value, bool R, int Decimals = 1) {
        SetMeasuredField(W, QLatin1String(Name), ATested, Value, R, Decimals);
    };
    auto measuredInteger = [&](const char* Name, bool ATested, int64_t Value, bool R) {
        SetMeasuredIntField(W, QLatin1String(Name), ATested, Value, R);
    };
    auto filterNum = [&](const char* Name, TFilter AFilter, double Value) {
        measured(Name, swept(AFilter), Value, true);
    };
    auto filterInteger = [&](const char* Name, TFilter AFilter, int64_t Value) {
        measuredInteger(Name, swept(AFilter), Value, true);
    };
    // The limits of the tests are set by the evaluation: a channel that was
    // never evaluated (not in the recording's setup) has none.
    auto limit = [&](const char* Name, double Value, bool R, int Decimals = 1) {
        measured(Name, D.Evaluated, Value, R, Decimals);
    };
    auto integerLimit = [&](const char* Name, int64_t Value, bool R) {
        measuredInteger(Name, D.Evaluated, Value, R);
    };
    const bool test1 = D.Test1.Passed != trNotTested;
    const bool test2 = D.Test2.Passed != trNotTested;
    // A test that could not be evaluated computed nothing: its deviations,
    // offsets, bands and rows are "n/a" too, and it names what it lacks.
    const bool test3 = D.T3Evaluated();
    const bool test5 = D.T5Evaluated();
    const bool test6 = D.T6Evaluated();
    const bool test7 = D.T7Passed != trNotTested;
    auto reason = [](TEvaluationGap AGap) {
        return AGap == egNone ? QString()
                              : QStringLiteral("Not evaluated: %1. ").arg(EvaluationGapText(AGap));
    };
    // Why a test was not evaluated, also in a template without the field.
    auto setReason = [&](const char* Name, int ATest, TEvaluationGap AGap) {
        SetNoticeField(W, QLatin1String(Name), reason(AGap),
                       QStringLiteral("Channel %1, test %2: Not evaluated: %3.")
                           .arg(ARow.ChNo)
                           .arg(ATest)
                           .arg(EvaluationGapText(AGap)));
    };
    auto point = [&](const QString& AStep) {
        return QStringLiteral("channel %1: %2").arg(ARow.ChNo, AStep);
    };
    auto diagram = [&](int Number, double Width, double Height, bool Log, int Count,
                       const TDiagramSteps& Steps, double Limit, bool Measured) {
        if (!Measured)
            WriteResultLine(NotRunRow(4));
        PlaceDiagram(
            W, Number, Width, Height, Log, Count, Steps, Limit, Measured,
            Format(QStringLiteral("Error building diagram %d for channel %d"), {Number, FChannel}));
    };

    text("q5VT", FSettings.ReleaseNumber, false);
    text("q5VF", FormatVersionWord(1), false);
    // Only the first page of a stopped report says that it is incomplete.
    SetField(W, IncompleteField, QString(), false);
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
    measuredInteger("T1H", test1, D.Test1.SumHits, false);
    measuredInteger("T1CH", test1, D.Test1.SumCascHits, false);
    measuredInteger("T2H", test2, D.Test2.SumHits, false);
    measuredInteger("T2CH", test2, D.Test2.SumCascHits, false);
    text("T1passed", VerdictText(D.Test1.Passed), true);
    text("T2passed", VerdictText(D.Test2.Passed), true);
    setReason("T3Reason", 3, D.T3Gap);
    text("F1Hi", D.FilterHP1, false);
    measured("FREQ", test3, D.Freq, true, 0);
    text("T3passed", VerdictText(D.T3Passed), true);
    measured("Dmaxd", test3, D.Dmaxd, true);
    measured("OffD", test3, D.OffD, true);
    limit("Dmaxa", D.Dmaxa, true);
    measured("Emaxd", test3, D.Emaxd, true);
    measured("OffE", test3, D.OffE, true);
    limit("Emaxa", D.Emaxa, true);
    measured("Cmaxd", test3, D.Cmaxd, true);
    limit("Cmin", D.Cmin, false, 0);
    measured("OffC", test3, D.OffC, true, 0);
    limit("Cmaxa", D.Cmaxa, true);
    if (!GoOn(point(QStringLiteral("diagrams of test 3"))))
        return false;
    WriteResultLine(Format(QStringLiteral("Channel %2s"), {ARow.ChNo}));
    WriteResultLine(QStringLiteral("Duration"));
    diagram(1, 55, 20, true, Test3Steps,
            {Span(D.PCTD_3), Span(D.DXCor), Span(D.DX), Span(D.Dur), Span(D.Ddev), {}}, D.Dmaxa,
            test3);
    WriteResultLine(QStringLiteral("Energy"));
    diagram(2, 55, 20, true, Test3Steps,
            {Span(D.PCTD_3), Span(D.EXCor), Span(D.EX), Span(D.E), Span(D.Edev), {}}, D.Emaxa,
            test3);
    WriteResultLine(QStringLiteral("Counts"));
    diagram(3, 55, 20, true, Test3Steps,
            {Span(D.PCTD_3), Span(D.CXCor), Span(D.CX), Span(D.C), Span(D.Cdev), {}}, D.Cmaxa,
            test3);

    if (!GoOn(point(QStringLiteral("test 4"))))
        return false;
    filterNum("LFH3dB", 1, f1.F3dBLow);
    filterNum("HFH3dB", 1, f1.F3dBHigh);
    filterNum("LFL3dB", 2, f2.F3dBLow);
    filterNum("HFL3dB", 2, f2.F3dBHigh);
    text("T4passed", VerdictText(D.T4Passed), true);
    text("F1High", D.FilterHP1, false);
    filterInteger("HPts", 1, f1.Pts);
    filterInteger("LPts", 2, f2.Pts);
    integerLimit("HPtsmin", D.Ptsmin, false);
    integerLimit("Lptsmin", D.Ptsmin, false);
    filterNum("Rmaxd", 1, f1.R4maxd);
    filterNum("R2maxd", 2, f2.R4maxd);
    limit("Rmin", D.Rmin, true);
    limit("R2min", D.Rmin, true);
    limit("Rmaxa", D.Rmaxa, true);
    limit("R2maxa", D.Rmaxa, true);
    text("F2Low", D.FilterHP2, false);
    WriteResultLine(QStringLiteral("Frequency"));
    WriteResultLine(QStringLiteral("Freq(1)\tAmplitude(1)"));
    diagram(4, 83, 25, true, Test4Steps,
            {Span(D.PCTD_4), Span(f1.FX), {}, Span(f1.A4), Span(f1.A4), {}}, 0, swept(1));
    WriteResultLine(QStringLiteral("Freq(2)\tAmplitude(2)"));
    diagram(5, 83, 25, true, Test4Steps,
            {Span(D.PCTD_4), Span(f2.FX), {}, Span(f2.A4), Span(f2.A4), {}}, 0, swept(2));
    WriteResultLine(QStringLiteral("Rise(1)"));
    diagram(6, 83, 20, true, Test4Steps,
            {Span(D.PCTD_4), Span(f1.RX), {}, Span(f1.R4), Span(f1.R4dev), {}}, D.Rmaxa, swept(1));
    WriteResultLine(QStringLiteral("Rise(2)"));
    diagram(7, 83, 20, true, Test4Steps,
            {Span(D.PCTD_4), Span(f2.RX), {}, Span(f2.R4), Span(f2.R4dev), {}}, D.Rmaxa, swept(2));

    if (!GoOn(point(QStringLiteral("test 5"))))
        return false;
    // The band of the correction factor follows the measured frequency: it is
    // set only when the test is evaluated.
    setReason("T5Reason", 5, D.T5Gap);
    measured("CorrFact", test5, D.CorrFactor5dB, true, 2);
    measured("CorrMin", test5, D.CorrFactorMin, true, 2);
    measured("CorrMax", test5, D.CorrFactorMax, true, 2);
    text("T5passed", VerdictText(D.T5Passed), true);
    measured("A5maxd", test5, D.A5maxd, true);
    limit("Amin", D.A5min, true);
    limit("A5maxa", D.A5maxa, true);
    measured("E5maxd", test5, D.E5maxd, true);
    limit("E5min", D.E5min, true);
    limit("E5maxa", D.E5maxa, true);
    WriteResultLine(QStringLiteral("Amplitude(test 5)"));
    diagram(8, 83, 20, false, Test5Steps,
            {Span(D.PCTD_5), Span(D.A5XCor), Span(D.A5X), Span(D.A5), Span(D.A5dev), {}}, D.A5maxa,
            test5);
    WriteResultLine(QStringLiteral("Energy(test 5)"));
    diagram(9, 83, 20, true, Test5Steps,
            {Span(D.PCTD_5), Span(D.E5XCor), Span(D.E5X), Span(D.E5), Span(D.E5dev), {}}, D.E5maxa,
            test5);

    if (!GoOn(point(QStringLiteral("test 6"))))
        return false;
    text("T6passed", VerdictText(D.T6Passed), true);
    setReason("T6Reason", 6, D.T6Gap);
    num("T2N", D.ThrToNoiseRatio, false);
    measured("RMSSmaxd", test6, D.RMSSmaxd, true);
    limit("RMSmin", D.RMSSmin, true);
    limit("RMSSmaxa", D.RMSSmaxa, true);
    measured("Thrmaxd", test6, D.Thrmaxd, true);
    limit("Thrmin", D.Thrmin, true);
    limit("Thrmaxa", D.Thrmaxa, true);
    WriteResultLine(QStringLiteral("RMSS (test 6)"));
    diagram(10, 83, 20, true, Test6Steps,
            {Span(D.PCTD_6), Span(D.RMSSXCor), Span(D.RMSSX), Span(D.RMSS), Span(D.RMSSdev), {}},
            D.RMSSmaxa, test6);
    WriteResultLine(QStringLiteral("Thr"));
    diagram(11, 83, 20, false, Test6Steps,
            {Span(D.PCTD_6), Span(D.ThrXCor), Span(D.ThrX), Span(D.Thr), Span(D.Thrdev), {}},
            D.Thrmaxa, test6);

    measured("CalAmp", test7, D.CalAmp, true);
    text("CalFlt",
         !test7          ? NotAvailableText
         : D.CalFlt == 2 ? QStringLiteral("2 - Lo")
                         : QStringLiteral("1 - Hi"),
         true);
    text("T7passed", VerdictText(D.T7Passed), true);
    num("PVolt", D.PVolt, true);
    const TTestResult results[] = {D.Test1.Passed, D.Test2.Passed, D.T3Passed, D.T4Passed,
                                   D.T5Passed,     D.T6Passed,     D.T7Passed};
    text("Result", OverallResultText(results), false);
    text("TestDate", rtl::FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), rtl::Now()), true);
    text("Q5VUs", FSettings.UserName, true);
    return GoOn(point(QStringLiteral("end of page")));
}

} // namespace korvex
