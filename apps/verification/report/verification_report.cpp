// The parts of a report that the channel and the system report share: the
// form fields and the remembered values, the diagrams, the result and summary
// files and the boxes that ask whether to go on.

#include "apps/verification/report/verification_report.h"

#include "apps/verification/analysis/analysis_run.h"
#include "apps/verification/report/report_files.h"
#include "apps/verification/report/verify_text.h"
#include "lib/files/file_utils.h"
#include "lib/ui/core/main_thread.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/format.h"
#include "platform/wordproc/deferred_part.h"
#include "platform/wordproc/picture_encoder.h"
#include "platform/wordproc/word_document.h"
#include "platform/wordproc/word_error.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace korvex {

namespace {

// The beside files tried for a summary or result file ("pelkp.inc-2.txt" to
// "pelkp.inc-99.txt").
constexpr int MaxBeside = 99;

// False when the document has no such field (or it cannot be set).
bool TrySetField(TWordDocument& ADoc, const QString& AName, const QString& AText) {
    try {
        return ADoc.SetFormFieldResult(AName, AText);
    } catch (const EWordError&) {
        return false;
    }
}

} // namespace

void TVerificationReport::Raise(const QString& AMessage) {
    throw std::runtime_error(AMessage.toStdString());
}

void TVerificationReport::RefuseOutputOverInput(const QString& AWhat, const QString& AOutputName,
                                                const QString& APriFileName) const {
    if (SameFile(AOutputName, APriFileName))
        Raise(QStringLiteral("The %1 '%2' is the PRI file '%3'; it is not written.")
                  .arg(AWhat, AOutputName, APriFileName));
    const QString& config = FConfig.FConfigFileName;
    if (!config.isEmpty() && SameFile(AOutputName, config))
        Raise(QStringLiteral("The %1 '%2' is the configuration document '%3'; it is not written.")
                  .arg(AWhat, AOutputName, config));
}

QString TVerificationReport::ReportDocumentName(const QString& APriFileName, bool ASystem,
                                                bool AStopped) {
    const QString kind = ASystem ? QStringLiteral(".sys") : QStringLiteral(".plk");
    return ChangeFileExt(APriFileName, kind + (AStopped ? QStringLiteral(".stopped.docx")
                                                        : QStringLiteral(".docx")));
}

TVerificationReport::TVerificationReport(const TVerificationConfig& AConfig, TAnalysisRun& ARun,
                                         TReportSettings ASettings)
    : FConfig(AConfig), FRun(ARun), FSettings(std::move(ASettings)) {}

TVerificationReport::~TVerificationReport() = default;

bool TVerificationReport::GoOn(const QString& APoint) {
    if (FStopPoint)
        FStopPoint(APoint);
    return FRun.Running();
}

void TVerificationReport::Stopped(const QString& AHolds, TWordDocument* ADocument,
                                  const QString& AShortHolds, const QString& AAlso) {
    FStopped = true;
    FStoppedHolds = AShortHolds.isEmpty() ? AHolds : AShortHolds;
    if (!ADocument || AHolds.isEmpty())
        return;
    const QString text =
        QStringLiteral("Incomplete report: it was stopped; %1 are in the report.").arg(AHolds) +
        (AAlso.isEmpty() ? QString() : u' ' + AAlso);
    SetLeadingNoticeField(*ADocument, IncompleteField, text);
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
    TrySetField(ADoc, AName, AText);
    if (ARemember)
        Remember(AName, AText.isEmpty() ? QStringLiteral("n/a") : AText);
}

void TVerificationReport::SetNoticeField(TWordDocument& ADoc, const QString& AName,
                                         const QString& AText, const QString& ANotice) {
    if (TrySetField(ADoc, AName, AText) || AText.isEmpty() || ANotice.isEmpty())
        return;
    (FHoldResult ? FHeldNotices : FNotices) << ANotice;
}

void TVerificationReport::SetLeadingNoticeField(TWordDocument& ADoc, const QString& AName,
                                                const QString& AText) {
    // Said before the notices of the pages.
    if (!AText.isEmpty() && !TrySetField(ADoc, AName, AText))
        FNotices.prepend(AText);
}

void TVerificationReport::PlaceNotices(TWordDocument& ADocument) {
    for (auto it = FNotices.crbegin(); it != FNotices.crend(); ++it)
        ADocument.InsertParagraphAtStart(*it);
}

void TVerificationReport::SetField(TWordDocument& ADoc, const QString& AName, double AValue,
                                   bool ARemember, int ADecimals) {
    SetField(ADoc, AName, rtl::Format(QStringLiteral("%.*f"), {ADecimals, AValue}), ARemember);
}

void TVerificationReport::SetIntField(TWordDocument& ADoc, const QString& AName, int64_t AValue,
                                      bool ARemember) {
    SetField(ADoc, AName, QString::number(AValue), ARemember);
}

void TVerificationReport::SetMeasuredField(TWordDocument& ADoc, const QString& AName, bool ATested,
                                           double AValue, bool ARemember, int ADecimals) {
    if (ATested)
        SetField(ADoc, AName, AValue, ARemember, ADecimals);
    else
        SetField(ADoc, AName, NotAvailableText, ARemember);
}

void TVerificationReport::SetMeasuredIntField(TWordDocument& ADoc, const QString& AName,
                                              bool ATested, int64_t AValue, bool ARemember) {
    if (ATested)
        SetIntField(ADoc, AName, AValue, ARemember);
    else
        SetField(ADoc, AName, NotAvailableText, ARemember);
}

void TVerificationReport::WriteResultLine(const QString& AText) {
    (FHoldResult ? FHeldLines : FResultLines) << AText;
}

void TVerificationReport::WriteHeldResultLines() {
    FResultLines << std::exchange(FHeldLines, {});
    FNotices << std::exchange(FHeldNotices, {});
}

void TVerificationReport::WriteResultLines(const QStringList& ALines) {
    for (const QString& line : ALines)
        WriteResultLine(line);
}

// A diagram on its way: taken from the window on its thread, then drawn and
// encoded.
struct TVerificationReport::TDiagramInFlight {
    QString Failure; // names the diagram when it fails
    // The PNG placed in the document, set when it is encoded.
    std::shared_ptr<TDeferredPart> Picture = std::make_shared<TDeferredPart>();
    std::mutex Mutex; // guards Drawn and Failed
    std::condition_variable DrawnSignal;
    bool Drawn = false;
    bool Failed = false;

    void SetDrawn(bool AFailed) {
        {
            std::scoped_lock lock(Mutex);
            Drawn = true;
            Failed = AFailed;
        }
        DrawnSignal.notify_all();
    }
    // False when it failed or was not drawn within the limit.
    bool WaitDrawn() {
        std::unique_lock lock(Mutex);
        return DrawnSignal.wait_for(lock, std::chrono::seconds(TDeferredPart::WaitLimitSeconds),
                                    [this] { return Drawn; }) &&
               !Failed;
    }
};

void TVerificationReport::PlaceDiagram(TWordDocument& ADoc, int ANumber, double AWidthMm,
                                       double AHeightMm, bool ALogX, int ACount,
                                       const TDiagramSteps& ASteps, double ALimit, bool ATested,
                                       const QString& AFailure) {
    // A test that was not run has no rows and shows "n/a": its zeros were never measured.
    TResultDiagram diagram;
    if (ATested) {
        QStringList lines;
        diagram = MakeResultDiagram(AWidthMm, AHeightMm, ALogX, ACount, ASteps, 0.7, ALimit, lines);
        WriteResultLines(lines);
    }
    diagram.Number = ANumber;
    const std::shared_ptr<TPictureEncoder> encoder = ADoc.PictureEncoder();
    // Each diagram on its way holds its picture until it is encoded: no more
    // than the encoder keeps busy.
    SettleDiagrams(encoder ? encoder->Capacity() - 1 : 0);
    auto flight = std::make_shared<TDiagramInFlight>();
    flight->Failure = AFailure;
    FInFlight.push_back(flight);
    // Placed at the placeholder's size, whatever the picture's own resolution.
    try {
        ADoc.ReplaceInlinePictureInPlace(ANumber, flight->Picture);
    } catch (const EWordError& e) {
        flight->Picture->Set({}, e.Message());
        flight->SetDrawn(true);
        return;
    }
    // Filled into the window's diagram on the window thread; a failure gives
    // the "n/a" picture, never the picture of the channel before. A diagram
    // without a compared step is "n/a" too, without a fault.
    auto draw = [drawer = FDrawer, diagram = std::move(diagram), flight, encoder, AWidthMm,
                 AHeightMm] {
        TDiagramDrawing drawing;
        bool failed = false;
        if (!diagram.Empty()) {
            try {
                if (drawer)
                    drawing = drawer(diagram);
            } catch (...) {
                drawing = {};
            }
            failed = !drawing.Draw && drawing.Image.isNull();
        }
        if (drawing.Draw) {
            // Drawn where it is encoded, while the window goes on. The job owns
            // the drawing (copies of what it draws) and its share of the
            // diagram on its way; it runs even when the document goes first.
            auto job = [draw = std::move(drawing.Draw), flight, AWidthMm, AHeightMm] {
                QImage image;
                bool drawFailed = true;
                try {
                    image = draw();
                    drawFailed = image.isNull();
                } catch (...) {
                    image = QImage();
                }
                try {
                    if (drawFailed)
                        image = NotAvailablePicture(AWidthMm, AHeightMm);
                } catch (...) {
                    image = QImage(); // the part's error then names it
                }
                // Told in every case, so that the report never waits for it.
                flight->SetDrawn(drawFailed);
                return image;
            };
            if (encoder)
                encoder->DrawInto(std::move(job), flight->Picture);
            else
                EncodePictureInto(job(), *flight->Picture);
            return;
        }
        QImage image = std::move(drawing.Image);
        if (image.isNull())
            image = NotAvailablePicture(AWidthMm, AHeightMm);
        if (encoder) {
            encoder->EncodeInto(image, flight->Picture);
        } else {
            EncodePictureInto(std::move(image), *flight->Picture);
        }
        flight->SetDrawn(failed);
    };
    if (IsMainThread())
        draw();
    else
        PostToMainThread(std::move(draw));
}

void TVerificationReport::SettleDiagrams(size_t AKeep) {
    while (FInFlight.size() > AKeep) {
        const std::shared_ptr<TDiagramInFlight> flight = FInFlight.front();
        FInFlight.pop_front();
        const bool drawn = flight->WaitDrawn();
        flight->Picture->Wait();
        if (!drawn)
            FDiagramErrors << flight->Failure;
    }
}

QString TVerificationReport::SummaryValue(int AIndex) const {
    const QString& line = FIncResult[AIndex];
    const QString name = line.section(u'=', 0, 0);
    // A cell of the configuration may hold tabs and paragraphs: the line keeps
    // its fields.
    const QString value = SingleFieldText(line.section(u'=', 1));
    if (name.compare(QStringLiteral("HWCH"), Qt::CaseInsensitive) == 0)
        return u'C' + value;
    if (name.compare(QStringLiteral("HWRev"), Qt::CaseInsensitive) == 0)
        return u'R' + value;
    return value;
}

QString TVerificationReport::SummaryFileFor(const QString& AFileName, const QString& AHeader,
                                            QString& AWhy) {
    if (const auto found = FSummaryFiles.constFind(AFileName); found != FSummaryFiles.cend())
        return found.value();
    // A summary file made by another layout keeps its lines; this report's
    // go beside it, under the first name that is new or has these fields.
    const QString first = FSettings.SummaryFolder + AFileName;
    for (int n = 1; n <= MaxBeside; ++n) {
        const QString name = n == 1 ? first : SummaryFileBeside(first, n);
        const auto file = OpenForAppend(name, &AWhy);
        if (!file)
            return {};
        QString header;
        if (file->size() > 0 && !ReadFirstLine(name, header, &AWhy))
            return {};
        if (file->size() > 0 && header != AHeader)
            continue;
        if (n > 1)
            ShowWarning(QStringLiteral("The summary file %1 holds other fields than this report "
                                       "writes; its lines are appended to %2.")
                            .arg(first, name));
        FSummaryFiles.insert(AFileName, name);
        return name;
    }
    AWhy = QStringLiteral("The summary file %1 and the %2 files beside it hold other fields than "
                          "this report writes.")
               .arg(first)
               .arg(MaxBeside - 1);
    return {};
}

void TVerificationReport::AppendSummaryLine(const QString& AFileName) {
    QStringList names;
    for (const QString& line : FIncResult)
        names << line.section(u'=', 0, 0);
    QStringList values;
    for (int i = 0; i < FIncResult.size(); ++i)
        values << SummaryValue(i);
    FSummaryLines.push_back({AFileName, names.join(u'\t'), values.join(u'\t')});
}

void TVerificationReport::WriteOutputFiles() {
    WriteResultRows();
    WriteSummaryLines();
}

void TVerificationReport::WriteResultRows() {
    const QStringList lines = std::exchange(FResultLines, {});
    if (FResultFileName.isEmpty() || lines.isEmpty())
        return;
    QString name = FResultFileName;
    QString why;
    bool foreign = false;
    std::unique_ptr<QFile> file = OpenForAppend(name, &why, &foreign);
    if (!file && foreign) {
        // A colleague's result file (an earlier run in a shared measurement
        // folder) keeps its rows; this report's go beside it.
        const QString theirs = why;
        for (int n = 2; n <= MaxBeside && !file && foreign; ++n) {
            name = SummaryFileBeside(FResultFileName, n);
            if (!IsInput(name))
                file = OpenForAppend(name, &why, &foreign);
        }
        if (file)
            ShowWarning(QStringLiteral("The result file %1 The rows of this report are appended "
                                       "to %2.")
                            .arg(theirs, name));
    }
    if (!file) {
        ShowWarning(QStringLiteral("The rows of this report are not written to a result file: ") +
                    why);
        return;
    }
    for (const QString& line : lines)
        if (!WriteAnsiLine(*file, line)) {
            ShowWarning(QStringLiteral("The rows of this report are not all written to the result "
                                       "file %1: %2.")
                            .arg(name, file->errorString()));
            return;
        }
}

void TVerificationReport::WriteSummaryLines() {
    const std::vector<TSummaryLine> lines = std::exchange(FSummaryLines, {});
    // A summary file that fails is told once, with the lines it did not take.
    QSet<QString> failed;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TSummaryLine& line = lines[i];
        if (failed.contains(line.FileName))
            continue;
        QString why;
        const QString name = SummaryFileFor(line.FileName, line.Header, why);
        std::unique_ptr<QFile> file = name.isEmpty() ? nullptr : OpenForAppend(name, &why);
        if (file && (file->size() > 0 || WriteAnsiLine(*file, line.Header)) &&
            WriteAnsiLine(*file, line.Values))
            continue;
        if (file)
            why = QStringLiteral("%1: %2.").arg(name, file->errorString());
        failed.insert(line.FileName);
        const auto left =
            std::count_if(lines.begin() + qsizetype(i), lines.end(),
                          [&](const TSummaryLine& L) { return L.FileName == line.FileName; });
        ShowWarning(
            (left == 1
                 ? QStringLiteral("The summary line of this report is not appended: ")
                 : QStringLiteral("%1 summary lines of this report are not appended: ").arg(left)) +
            why);
    }
}

void TVerificationReport::ShowWarning(const QString& AText) {
    RunInMainThread([&] {
        dialogs::MessageDlg(AText, dialogs::TMsgDlgType::mtWarning, {dialogs::TMsgDlgBtn::mbOK});
    });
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

void TVerificationReport::OpenResultFile(const QString& AFileName, const QString& APriFileName,
                                         bool ASystem) {
    RefuseOutputOverInput(QStringLiteral("result file"), AFileName, APriFileName);
    for (const bool stopped : {false, true})
        RefuseOutputOverInput(QStringLiteral("report"),
                              ReportDocumentName(APriFileName, ASystem, stopped), APriFileName);
    FResultFileName = AFileName;
    FPriFileName = APriFileName;
}

bool TVerificationReport::IsInput(const QString& AFileName) const {
    return SameFile(AFileName, FPriFileName) ||
           (!FConfig.FConfigFileName.isEmpty() && SameFile(AFileName, FConfig.FConfigFileName));
}

} // namespace korvex
