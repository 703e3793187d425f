// The system report: the system template filled once, with the configuration
// table of the racks and the diagrams of the eight inputs.

#include "apps/verification/report/verification_report.h"

#include "apps/verification/analysis/analysis_run.h"
#include "apps/verification/analysis/dt_verify_system.h"
#include "apps/verification/report/report_files.h"
#include "apps/verification/report/verification_report_work.h"
#include "apps/verification/report/verify_text.h"
#include "lib/files/file_utils.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/wordproc/word_error.h"

#include <algorithm>

namespace korvex {

namespace {

using rtl::Format;

const QString FlagStepName[] = {QStringLiteral("All Flags inactive"), QStringLiteral("SP0"),
                                QStringLiteral("SP1"), QStringLiteral("Warning"),
                                QStringLiteral("Alarm")};

// A DC step as the stimulator announces it: "step 11 (0.0 V)"; step k + 1 of
// 21 sets k - 10 V.
QString DCStepText(int AStep) {
    return Format(rtl::InvariantFormatSettings(), QStringLiteral("%d (%.1f V)"),
                  {AStep + 1, double(AStep - 10)});
}

// "PA%d failed", and the DC steps without a reading of the input, runs of
// steps as one range: "PA0 failed: no reading in DC steps 11 (0.0 V) to 21 (10.0 V)".
QString InputError(int AIndex, const TInputRecord& AInput) {
    QString text = Format(QStringLiteral("PA%d failed"), {AIndex});
    QStringList runs;
    int steps = 0;
    for (int k = 0; k < DCStepCount; ++k) {
        if (!AInput.Missing[size_t(k)])
            continue;
        int last = k;
        while (last + 1 < DCStepCount && AInput.Missing[size_t(last + 1)])
            ++last;
        runs << (last == k ? DCStepText(k)
                           : DCStepText(k) + QStringLiteral(" to ") + DCStepText(last));
        steps += last - k + 1;
        k = last;
    }
    if (!runs.isEmpty())
        text += (steps == 1 ? QStringLiteral(": no reading in DC step ")
                            : QStringLiteral(": no reading in DC steps ")) +
                runs.join(QStringLiteral(" and "));
    return text;
}

// The inputs PA0 to PA(ACount - 1): "PA0 to PA3", "PA0", "no parametric inputs".
QString InputsText(int ACount) {
    if (ACount < 1)
        return QStringLiteral("no parametric inputs");
    if (ACount == 1)
        return QStringLiteral("PA0");
    return QStringLiteral("PA0 to PA%1").arg(ACount - 1);
}

} // namespace

void TVerificationReport::BuildSystemReport(TDTVerifySystem& AProcessor,
                                            const QString& APriFileName) {
    FRun.SetStatus(QStringLiteral("Building system report, please wait..."));
    TWork work(*this);
    FRun.SetStatus(QStringLiteral("Opening files..."));
    const QString templatePath = FSettings.ProgramFolder + QStringLiteral("Sys.template.docx");
    try {
        OpenResultFile(ChangeFileExt(APriFileName, QStringLiteral(".sys.txt")), APriFileName, true);
        work.ResultDocument = work.Word.AddDocument(templatePath);
        if (!work.ResultDocument)
            throw EWordError(templatePath);
    } catch (const EWordError&) {
        Raise(QStringLiteral("Can't open file ") + templatePath);
    }
    TWordDocument& W = *work.ResultDocument;
    // Stopped before the fields: nothing is in the report.
    if (!GoOn(QStringLiteral("files opened")))
        return Stopped({}, nullptr);

    work.Word.EnableUpdate(false);
    FRun.SetStatus(QStringLiteral("Evaluating..."));
    TSystemTestData& D = AProcessor.SystemTestData();
    D.RefPlkId = FConfig.LookupModelCell(D.HWChannel >> 8, 5);
    AProcessor.EvaluateTests();
    D.SyId = FConfig.LookupModelCell(FConfig.FMasterRackRAD, 2);
    D.Model = FConfig.LookupModelCell(FConfig.FMasterRackRAD, 1);
    if (!GoOn(QStringLiteral("evaluated")))
        return Stopped({}, nullptr);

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
    text(IncompleteField, QString(), false);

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
        text(QStringLiteral("T%1passed").arg(i + 1), VerdictText(step.Result), true);
        SetMeasuredField(W, QStringLiteral("P%1dB").arg(i + 1), step.Result != trNotTested,
                         step.Amp, true);
        num(QStringLiteral("Min%1dB").arg(i + 1), step.AmpMin, false);
        num(QStringLiteral("Max%1dB").arg(i + 1), step.AmpMax, false);
    }

    // A stopped report keeps what it holds, saved as a stopped one.
    auto stopHere = [&](const QString& AHolds) {
        Stopped(AHolds, &W);
        work.Present(APriFileName, true);
    };
    if (!GoOn(QStringLiteral("test 4")))
        return stopHere(QStringLiteral("system tests 1 to 3 of 5"));
    text(QStringLiteral("T4passed"), VerdictText(D.T4passed), true);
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
    text(QStringLiteral("FlagErrorString"),
         D.T4passed == trNotTested ? NotAvailableText : flagErrors.join(QStringLiteral(", ")),
         false);

    if (!GoOn(QStringLiteral("test 5")))
        return stopHere(QStringLiteral("system tests 1 to 4 of 5"));
    // A test 5 that was not run has no limits and no values: its zeros were
    // never set or measured.
    const bool test5 = D.T5passed != trNotTested;
    text(QStringLiteral("T5passed"), VerdictText(D.T5passed), true);
    // "Inputs PA0 to PA3"; a setup without inputs has no last one, and its
    // errors say why the test measured nothing.
    text(QStringLiteral("PALastA"),
         D.PAXCount > 0 ? QStringLiteral("PA%1").arg(D.PAXCount - 1) : NotAvailableText, false);
    SetMeasuredField(W, QStringLiteral("PDMaxA"), test5, D.PDMaxA, true);
    SetMeasuredField(W, QStringLiteral("PPMaxA"), test5, D.PPMaxA, true);
    QStringList inputErrors;
    for (int j = 0; j < D.PAXCount && j < MaxPaxInputs; ++j)
        if (D.Test5[size_t(j)].Failed)
            inputErrors << InputError(j, D.Test5[size_t(j)]);
    text(QStringLiteral("PAErrorString"),
         test5            ? inputErrors.join(QStringLiteral(", "))
         : D.PAXCount < 1 ? QStringLiteral("no parametric inputs")
                          : NotAvailableText,
         false);
    WriteResultLine(QStringLiteral("Test5"));
    WriteResultLine(Format(rtl::InvariantFormatSettings(), QStringLiteral("%4s\t%8s\t%8s\t%8s"),
                           {"PCTD", "Sh.Be", "Peak", "Average"}));
    if (!test5)
        WriteResultLine(NotRunRow(4));

    for (int j = 0; j < MaxPaxInputs; ++j) {
        // The inputs in the report are those before the stop that the setup has.
        if (j > 0 && !GoOn(QStringLiteral("input PA%1").arg(j)))
            return stopHere(std::min(j, D.PAXCount) > 0
                                ? QStringLiteral("system tests 1 to 4 and %1 of test 5")
                                      .arg(InputsText(std::min(j, D.PAXCount)))
                                : QStringLiteral("system tests 1 to 4 of 5"));
        const TInputRecord& input = D.Test5[size_t(j)];
        const bool measured = test5 && j < D.PAXCount;
        SetMeasuredField(W, QStringLiteral("P%1maxd").arg(j), measured, input.PDMax, true);
        SetMeasuredField(W, QStringLiteral("P%1maxPP").arg(j), measured, input.PPMax, true);
        PlaceDiagram(W, j + 1, 83, 20, false, DCStepCount,
                     {Span(D.PCTD_S), Span(D.DCX), Span(input.PP), Span(input.Mean), Span(input.PD),
                      Span(input.PP)},
                     6.7, test5, Format(QStringLiteral("Error building diagram %d"), {j + 1}));
    }
    text(QStringLiteral("TestDate"),
         rtl::FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), rtl::Now()), true);
    text(QStringLiteral("Q5VUs"), FSettings.UserName, true);
    AppendSummaryLine(SystemSummaryFileName);

    work.Present(APriFileName, true);
}

} // namespace korvex
