#include "resources/templates/builder/document_templates.h"

#include "lib/files/file_names.h"
#include "lib/files/file_utils.h"
#include "platform/wordproc/document_builder.h"
#include "platform/wordproc/word_error.h"

#include <QDir>
#include <QPainter>

namespace korvex {

namespace {

using P = TTextPiece;

// The text column of an A4 page with 20 mm margins is 170 mm wide. Three 55 mm
// diagrams stand at 0, 57 and 114 mm, two 83 mm diagrams at 0 and 86 mm; a
// caption paragraph takes the stops of its pictures, so each caption starts at
// its picture's left edge, and stays on their page. The verdicts ("Result:
// ...") stand in one column, at 114 mm, on the heading of the test they judge
// (tests 1 and 2, and the pulser steps, on the line of their values).
const TParagraphFormat ThreeColumns{{57, 114}};
const TParagraphFormat TwoColumns{{86}};
const TParagraphFormat ThreeCaptions{ThreeColumns.TabStopsMm, true, true};
const TParagraphFormat TwoCaptions{TwoColumns.TabStopsMm, true, true};
const TParagraphFormat VerdictColumn{{114}};
// A test stays on one page: its heading with the verdict (a heading keeps
// with what follows), its value lines, captions and pictures each keep with
// the next paragraph, up to its last row of pictures; no paragraph of it
// splits over a page.
const TParagraphFormat Kept{{}, true, true};
const TParagraphFormat KeptLines{{}, false, true};
const TParagraphFormat KeptVerdictColumn{VerdictColumn.TabStopsMm, true, true};
const TParagraphFormat KeptTwoColumns{TwoColumns.TabStopsMm, true, true};

// A pale framed rectangle that stands where a diagram goes, 10 pixels a millimetre.
TPictureSpec Placeholder(double WidthMm, double HeightMm, const QString& Description) {
    QImage image(int(WidthMm * 10), int(HeightMm * 10), QImage::Format_RGB32);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(QColor(0xF2, 0xF2, 0xF2));
    QPainter painter(&image);
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    painter.end();
    return {image, WidthMm, HeightMm, Description};
}

// Rows of plain texts (a header) as table cells.
QList<TParagraphPieces> TextRow(const QStringList& Texts) {
    QList<TParagraphPieces> row;
    for (const QString& text : Texts) {
        row.append(TParagraphPieces{P::Plain(text)});
    }
    return row;
}

QList<TParagraphPieces> EmptyRow(int Columns) {
    return QList<TParagraphPieces>(Columns, TParagraphPieces());
}

void Version(TDocumentBuilder& Builder) {
    Builder.AddParagraph({P::Plain(QStringLiteral("Quorrel ")), P::Field(QStringLiteral("q5VT")),
                          P::Plain(QStringLiteral(", stimulator file format ")),
                          P::Field(QStringLiteral("q5VF"))});
}

// The line under the version that says, in a stopped report, that it is
// incomplete and what it holds; empty in a whole one.
void Incomplete(TDocumentBuilder& Builder) {
    Builder.AddParagraph({P::Field(QStringLiteral("Incomplete"))});
}

void Signature(TDocumentBuilder& Builder) {
    Builder.AddParagraph({P::Plain(QStringLiteral("Tested on ")),
                          P::Field(QStringLiteral("TestDate")), P::Plain(QStringLiteral(" by ")),
                          P::Field(QStringLiteral("Q5VUs"))});
}

// A line of a test's deviations, each value with its unit: "Amplitude:
// largest deviation [dB] A5maxd, allowed deviation [dB] A5maxa, tolerance
// [µV] Amin" (the last a tolerance or an offset).
TParagraphPieces Deviations(const char* What, const char* Unit, const char* Largest,
                            const char* Allowed, const char* Extra, const char* ExtraUnit,
                            const char* ExtraField) {
    const QString unit = QString::fromUtf8(Unit);
    return {
        P::Plain(QStringLiteral("%1: largest deviation [%2] ").arg(QString::fromUtf8(What), unit)),
        P::Field(QString::fromLatin1(Largest)),
        P::Plain(QStringLiteral(", allowed deviation [%1] ").arg(unit)),
        P::Field(QString::fromLatin1(Allowed)),
        P::Plain(QStringLiteral(", %1 [%2] ")
                     .arg(QString::fromUtf8(Extra), QString::fromUtf8(ExtraUnit))),
        P::Field(QString::fromLatin1(ExtraField))};
}

TDocxPackage Save(const TDocumentBuilder& Builder) {
    return Builder.Package();
}

} // namespace

QStringList ConfigurationFieldNames() {
    return {QStringLiteral("Q5Ver"),     QStringLiteral("FGID"), QStringLiteral("FGCal"),
            QStringLiteral("FGCalDate"), QStringLiteral("AGID"), QStringLiteral("AGCal"),
            QStringLiteral("AGCalDate")};
}

QStringList ChannelReportFieldNames() {
    return QStringLiteral(
               "q5VT q5VF Incomplete Chan HWCH SyId PelkPIdNo HWRev FWRev FltHi FltLo TP4 SQY "
               "TR4M TEon FGID FGCal FGCalDate T1H T1CH T1passed T2H T2CH T2passed T3passed "
               "T3Reason F1Hi FREQ Dmaxd Dmaxa OffD Emaxd Emaxa OffE Cmaxd Cmaxa Cmin OffC "
               "T4passed F1High LFH3dB HFH3dB HPts HPtsmin F2Low LFL3dB HFL3dB LPts Lptsmin Rmaxd "
               "Rmaxa Rmin R2maxd R2maxa R2min T5passed T5Reason CorrFact CorrMin CorrMax A5maxd "
               "A5maxa Amin E5maxd E5maxa E5min T6passed T6Reason T2N RMSSmaxd RMSSmaxa RMSmin "
               "Thrmaxd Thrmaxa Thrmin T7passed CalAmp CalFlt PVolt Result TestDate Q5VUs")
        .split(u' ');
}

QStringList SystemReportFieldNames() {
    QStringList names =
        QStringLiteral(
            "q5VT q5VF Incomplete RefPlkId AGID AGCal AGCalDate P1dB Min1dB Max1dB T1passed "
            "P2dB Min2dB Max2dB T2passed P3dB Min3dB Max3dB T3passed T4passed "
            "FlagErrorString T5passed PALastA PDMaxA PPMaxA PAErrorString")
            .split(u' ');
    for (int j = 0; j < 8; ++j) {
        names << QStringLiteral("P%1maxd").arg(j) << QStringLiteral("P%1maxPP").arg(j);
    }
    names << QStringLiteral("TestDate") << QStringLiteral("Q5VUs");
    return names;
}

TDocxPackage BuildConfigurationTemplate() {
    TDocumentBuilder b;
    b.AddTitle(QStringLiteral("Verification Configuration"));
    b.AddParagraph({P::Plain(QStringLiteral("Document version: ")),
                    P::Field(QStringLiteral("Q5Ver"), QStringLiteral("3.1"))});
    b.AddHeading(QStringLiteral("Function generator (channel verification)"));
    b.AddParagraph({P::Plain(QStringLiteral("Identity: ")), P::Field(QStringLiteral("FGID")),
                    P::Plain(QStringLiteral("\tCalibration: ")), P::Field(QStringLiteral("FGCal")),
                    P::Plain(QStringLiteral("\tCalibration date: ")),
                    P::Field(QStringLiteral("FGCalDate"))});
    b.AddHeading(QStringLiteral("Signal source (system verification)"));
    b.AddParagraph({P::Plain(QStringLiteral("Identity: ")), P::Field(QStringLiteral("AGID")),
                    P::Plain(QStringLiteral("\tCalibration: ")), P::Field(QStringLiteral("AGCal")),
                    P::Plain(QStringLiteral("\tCalibration date: ")),
                    P::Field(QStringLiteral("AGCalDate"))});

    b.AddHeading(QStringLiteral("Model"));
    b.AddParagraph(QStringLiteral("One row for each rack; the first row is the master rack. "
                                  "Declare the reference channel in one row only."));
    QList<QList<TParagraphPieces>> model{
        TextRow({QStringLiteral("Model"), QStringLiteral("System ID"),
                 QStringLiteral("RAD address"), QStringLiteral("PAX count"),
                 QStringLiteral("Ref. board ID"), QStringLiteral("Ref. channel")})};
    for (int i = 0; i < 8; ++i) {
        model.append(EmptyRow(6));
    }
    b.AddTable(model, {35, 30, 25, 25, 30, 25}, 1);

    b.AddHeading(QStringLiteral("Channels"));
    b.AddParagraph(QStringLiteral("One row for each channel board. Squarer and TR4M: Y or N."));
    QList<QList<TParagraphPieces>> channels{
        TextRow({QString(), QStringLiteral("Channel board"), QString(), QString(),
                 QStringLiteral("Options"), QString(), QString(), QString(),
                 QStringLiteral("Filters [kHz]"), QString(), QString()}),
        TextRow({QStringLiteral("Channel"), QStringLiteral("ID"), QStringLiteral("HW rev."),
                 QStringLiteral("FW rev."), QStringLiteral("Squarer"), QStringLiteral("Sensor"),
                 QStringLiteral("TR4M"), QStringLiteral("Preamp"), QStringLiteral("Filter 1"),
                 QStringLiteral("Filter 2"), QStringLiteral("Low-pass")})};
    for (int i = 0; i < 16; ++i) {
        channels.append(EmptyRow(11));
    }
    b.AddTable(channels, {14, 18, 14, 14, 16, 18, 14, 16, 16, 16, 14}, 2);
    return Save(b);
}

TDocxPackage BuildChannelReportTemplate() {
    TDocumentBuilder b;
    auto f = [](const char* Name) { return P::Field(QString::fromLatin1(Name)); };
    auto t = [](const char* Text) { return P::Plain(QString::fromUtf8(Text)); };
    b.AddTitle(QStringLiteral("Channel Verification Report"));
    Version(b);
    Incomplete(b);
    b.AddHeading(QStringLiteral("Channel"));
    b.AddParagraph({t("Channel: "), f("Chan"), t("\tHardware channel: "), f("HWCH"),
                    t("\tSystem ID: "), f("SyId")},
                   ThreeColumns);
    b.AddParagraph({t("Board ID: "), f("PelkPIdNo"), t("\tHW rev.: "), f("HWRev"), t("\tFW rev.: "),
                    f("FWRev")},
                   ThreeColumns);
    b.AddParagraph(
        {t("Filter 1: "), f("FltHi"), t("\tFilter 2: "), f("FltLo"), t("\tLow-pass: "), f("TP4")},
        ThreeColumns);
    b.AddParagraph({t("Squarer: "), f("SQY"), t("\tTR4M: "), f("TR4M"), t("\tEnergy: "), f("TEon")},
                   ThreeColumns);
    b.AddParagraph({t("Function generator: "), f("FGID"), t("\tcalibration "), f("FGCal"),
                    t(" on "), f("FGCalDate")},
                   ThreeColumns);

    // Tests 1 and 2 judge the hits on their own lines.
    b.AddHeading(QStringLiteral("Tests 1 and 2: hits"));
    b.AddParagraph({t("Test 1: hits "), f("T1H"), t(", cascaded hits "), f("T1CH"), t("\tResult: "),
                    f("T1passed")},
                   KeptVerdictColumn);
    b.AddParagraph({t("Test 2: hits "), f("T2H"), t(", cascaded hits "), f("T2CH"), t("\tResult: "),
                    f("T2passed")},
                   VerdictColumn);

    b.AddHeading({t("Test 3: duration, energy and counts\tResult: "), f("T3passed")},
                 VerdictColumn);
    // A test that could not be evaluated says why before its values
    // ("Not evaluated: no frequency measured. "); the field is empty otherwise.
    b.AddParagraph({f("T3Reason"), t("Filter "), f("F1Hi"), t(", frequency [kHz] "), f("FREQ")},
                   Kept);
    b.AddParagraph(Deviations("Duration", "%", "Dmaxd", "Dmaxa", "offset", "µs", "OffD"), Kept);
    b.AddParagraph(Deviations("Energy", "%", "Emaxd", "Emaxa", "offset", "eu", "OffE"), Kept);
    TParagraphPieces counts =
        Deviations("Counts", "%", "Cmaxd", "Cmaxa", "tolerance", "counts", "Cmin");
    counts << t(", offset [counts] ") << f("OffC");
    b.AddParagraph(counts, Kept);
    b.AddParagraph(QStringLiteral("Duration\tEnergy\tCounts"), ThreeCaptions);
    b.AddPictures({Placeholder(55, 20, QStringLiteral("Diagram 1: duration")),
                   Placeholder(55, 20, QStringLiteral("Diagram 2: energy")),
                   Placeholder(55, 20, QStringLiteral("Diagram 3: counts"))},
                  ThreeColumns);

    b.AddHeading({t("Test 4: frequency response and rise time\tResult: "), f("T4passed")},
                 VerdictColumn);
    b.AddParagraph({t("Filter 1 "), f("F1High"), t(": -3 dB edges [kHz] "), f("LFH3dB"), t(" and "),
                    f("HFH3dB"), t(", points "), f("HPts"), t(" (at least "), f("HPtsmin"), t(")")},
                   Kept);
    b.AddParagraph({t("Filter 2 "), f("F2Low"), t(": -3 dB edges [kHz] "), f("LFL3dB"), t(" and "),
                    f("HFL3dB"), t(", points "), f("LPts"), t(" (at least "), f("Lptsmin"), t(")")},
                   Kept);
    b.AddParagraph(Deviations("Rise time 1", "%", "Rmaxd", "Rmaxa", "tolerance", "µs", "Rmin"),
                   Kept);
    b.AddParagraph(Deviations("Rise time 2", "%", "R2maxd", "R2maxa", "tolerance", "µs", "R2min"),
                   Kept);
    b.AddParagraph(QStringLiteral("Frequency response, filter 1\tFrequency response, filter 2"),
                   TwoCaptions);
    b.AddPictures({Placeholder(83, 25, QStringLiteral("Diagram 4: amplitude, filter 1")),
                   Placeholder(83, 25, QStringLiteral("Diagram 5: amplitude, filter 2"))},
                  KeptTwoColumns);
    b.AddParagraph(QStringLiteral("Rise time, filter 1\tRise time, filter 2"), TwoCaptions);
    b.AddPictures({Placeholder(83, 20, QStringLiteral("Diagram 6: rise time, filter 1")),
                   Placeholder(83, 20, QStringLiteral("Diagram 7: rise time, filter 2"))},
                  TwoColumns);

    b.AddHeading({t("Test 5: amplitude and energy\tResult: "), f("T5passed")}, VerdictColumn);
    b.AddParagraph({f("T5Reason"), t("Correction factor [dB] "), f("CorrFact"), t(" (allowed "),
                    f("CorrMin"), t(" to "), f("CorrMax"), t(")")},
                   Kept);
    b.AddParagraph(Deviations("Amplitude", "dB", "A5maxd", "A5maxa", "tolerance", "µV", "Amin"),
                   Kept);
    b.AddParagraph(Deviations("Energy", "%", "E5maxd", "E5maxa", "tolerance", "eu", "E5min"), Kept);
    b.AddParagraph(QStringLiteral("Amplitude\tEnergy"), TwoCaptions);
    b.AddPictures({Placeholder(83, 20, QStringLiteral("Diagram 8: amplitude")),
                   Placeholder(83, 20, QStringLiteral("Diagram 9: energy"))},
                  TwoColumns);

    b.AddHeading({t("Test 6: noise and threshold\tResult: "), f("T6passed")}, VerdictColumn);
    b.AddParagraph({f("T6Reason"), t("Threshold to noise ratio "), f("T2N")}, Kept);
    b.AddParagraph(Deviations("RMS", "%", "RMSSmaxd", "RMSSmaxa", "tolerance", "µV", "RMSmin"),
                   Kept);
    b.AddParagraph(Deviations("Threshold", "dB", "Thrmaxd", "Thrmaxa", "tolerance", "µV", "Thrmin"),
                   Kept);
    b.AddParagraph(QStringLiteral("RMS\tThreshold"), TwoCaptions);
    b.AddPictures({Placeholder(83, 20, QStringLiteral("Diagram 10: RMS")),
                   Placeholder(83, 20, QStringLiteral("Diagram 11: threshold"))},
                  TwoColumns);

    b.AddHeading({t("Test 7: calibration pulse\tResult: "), f("T7passed")}, VerdictColumn);
    b.AddParagraph({t("Amplitude [dB] "), f("CalAmp"), t(", filter "), f("CalFlt"),
                    t(", pulse [V] "), f("PVolt")});
    b.AddHeading(QStringLiteral("Result"));
    b.AddParagraph({P{QString(), QStringLiteral("Result"), false}}, Kept);
    Signature(b);
    return Save(b);
}

TDocxPackage BuildSystemReportTemplate() {
    TDocumentBuilder b;
    auto f = [](const QString& Name) { return P::Field(Name); };
    auto t = [](const char* Text) { return P::Plain(QString::fromUtf8(Text)); };
    b.AddTitle(QStringLiteral("System Verification Report"));
    Version(b);
    Incomplete(b);
    b.AddHeading(QStringLiteral("System configuration"));
    b.AddTable({TextRow({QStringLiteral("System ID"), QStringLiteral("Model"),
                         QStringLiteral("PAX inputs"), QStringLiteral("Inputs")}),
                EmptyRow(4)},
               {45, 55, 30, 40}, 1);
    b.AddParagraph({t("Reference channel board: "), f(QStringLiteral("RefPlkId"))});
    b.AddParagraph({t("Signal source: "), f(QStringLiteral("AGID")), t("\tcalibration "),
                    f(QStringLiteral("AGCal")), t(" on "), f(QStringLiteral("AGCalDate"))},
                   ThreeColumns);

    // Each pulser step is judged in its row, beside its value and window.
    b.AddHeading(QStringLiteral("Tests 1 to 3: pulser"));
    QList<QList<TParagraphPieces>> pulser{
        TextRow({QStringLiteral("Test"), QStringLiteral("Measured [dB]"),
                 QStringLiteral("Lowest allowed [dB]"), QStringLiteral("Highest allowed [dB]"),
                 QStringLiteral("Result")})};
    for (int test = 1; test <= 3; ++test) {
        pulser.append({TParagraphPieces{P::Plain(QString::number(test))},
                       TParagraphPieces{f(QStringLiteral("P%1dB").arg(test))},
                       TParagraphPieces{f(QStringLiteral("Min%1dB").arg(test))},
                       TParagraphPieces{f(QStringLiteral("Max%1dB").arg(test))},
                       TParagraphPieces{f(QStringLiteral("T%1passed").arg(test))}});
    }
    b.AddTable(pulser, {20, 40, 35, 35, 40}, 1, Kept);

    b.AddHeading({t("Test 4: status flags\tResult: "), f(QStringLiteral("T4passed"))},
                 VerdictColumn);
    b.AddParagraph({t("Errors: "), f(QStringLiteral("FlagErrorString"))}, KeptLines);

    b.AddHeading({t("Test 5: parametric inputs\tResult: "), f(QStringLiteral("T5passed"))},
                 VerdictColumn);
    // The limits of every input, then each input's measured values.
    b.AddParagraph({t("Inputs PA0 to "), f(QStringLiteral("PALastA"))}, Kept);
    b.AddParagraph({t("Limits: deviation [mV] "), f(QStringLiteral("PDMaxA")),
                    t(", peak to peak [mV] "), f(QStringLiteral("PPMaxA"))},
                   Kept);
    b.AddParagraph({t("Errors: "), f(QStringLiteral("PAErrorString"))}, Kept);
    QList<QList<TParagraphPieces>> inputs{
        TextRow({QStringLiteral("Input"), QStringLiteral("Measured largest deviation [mV]"),
                 QStringLiteral("Measured largest peak to peak [mV]")})};
    for (int j = 0; j < 8; ++j) {
        inputs.append({TParagraphPieces{P::Plain(QStringLiteral("PA%1").arg(j))},
                       TParagraphPieces{f(QStringLiteral("P%1maxd").arg(j))},
                       TParagraphPieces{f(QStringLiteral("P%1maxPP").arg(j))}});
    }
    b.AddTable(inputs, {30, 60, 60}, 1, Kept);
    for (int j = 0; j < 8; j += 2) {
        b.AddParagraph(QStringLiteral("PA%1\tPA%2").arg(j).arg(j + 1), TwoCaptions);
        b.AddPictures(
            {Placeholder(83, 20, QStringLiteral("Diagram %1: input PA%2").arg(j + 1).arg(j)),
             Placeholder(83, 20, QStringLiteral("Diagram %1: input PA%2").arg(j + 2).arg(j + 1))},
            j + 2 < 8 ? KeptTwoColumns : TwoColumns);
    }
    Signature(b);
    return Save(b);
}

void WriteDocumentTemplates(const QString& Folder, std::optional<qint64> EntryTime) {
    if (MakeFolders(Folder) != 0) {
        throw EWordError(QStringLiteral("The folder \"%1\" cannot be made.").arg(Folder));
    }
    const QDir folder(Folder);
    const std::pair<QString, TDocxPackage (*)()> documents[] = {
        {ConfigurationTemplateName, BuildConfigurationTemplate},
        {ChannelReportTemplateName, BuildChannelReportTemplate},
        {SystemReportTemplateName, BuildSystemReportTemplate}};
    for (const auto& [name, build] : documents) {
        TDocxPackage document = build();
        document.SetEntryTime(EntryTime);
        document.SaveToFile(folder.filePath(name), &ReplaceFileThroughDevice);
    }
}

} // namespace korvex
