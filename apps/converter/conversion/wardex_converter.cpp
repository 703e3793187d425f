#include "apps/converter/conversion/wardex_converter.h"

#include "lib/files/file_utils.h"
#include "lib/online/file_being_written.h"
#include "lib/sources/companion_files.h"
#include "lib/sources/data_source_aet3.h"
#include "lib/sources/primary_data_source.h"
#include "lib/texts/common_texts.h"
#include "lib/ui/core/bd_timer.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/format.h"
#include "processing/core/ev_chan_list.h"
#include "processing/core/event_processor.h"
#include "processing/core/filter_processor.h"
#include "processing/output/dt_wardex_conv.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace korvex {

namespace {

constexpr int kSetsPerStep = 1000;
constexpr int kStatusPeriodMS = 250;
// The most output files whose names are looked at for files of an earlier
// conversion (channels are numbered up to 255 and a block holds at least 2).
constexpr int32_t kMaxOutputFiles = 1000;

} // namespace

TWardexConverter::TWardexConverter(const ITickClock* Clock) : FClock(Clock) {
    Clear();
}

TWardexConverter::~TWardexConverter() {
    FRunning = false;
    Clear();
}

void TWardexConverter::Clear() {
    if (FRunning)
        return;
    FDtFilter = nullptr;
    FDtEvent = nullptr;
    FDtWardex = nullptr;
    FDataSource.reset();
    FInpFileName = sNone;
    FOutFileName = sNone;
}

bool TWardexConverter::Setup(const QString& FileName) {
    if (FRunning)
        return false;
    Clear();
    bool exists = false;
    FDataSource = OpenPrimaryDataSource(FileName, exists);
    if (!FDataSource) {
        // The opening's own message: the file is missing or no PRI file.
        CheckPrimaryDataFile(FileName, false);
        return false;
    }
    FInpFileName = FDataSource->FileName();
    FOutFileName = ChangeFileExt(FInpFileName, QStringLiteral(".dat"));

    FDtFilter = TDataControl::New<TFilterProcessor>();
    FDtFilter->SetDataServer(FDataSource.get());
    FDtEvent = TDataControl::New<TEventProcessor>();
    FDtEvent->SetDataServer(FDtFilter);
    FDtWardex = TDataControl::New<TDtWardexConv>();
    FDtWardex->SetDataServer(FDtEvent);
    FDtWardex->SetOnWardexSet([this](const TWARDEXSet& DataSet) { FWriter.WriteDataSet(DataSet); });
    FDtWardex->SetOnWardexLabel([this] { FWriter.WriteMarker(); });
    FDataSource->BuildClientLists();
    FDataSource->Reset();
    return true;
}

bool TWardexConverter::SetupValid() const {
    return FDataSource && FDtFilter && FDtEvent && FDtWardex;
}

bool TWardexConverter::EditFilterProperties() {
    return SetupValid() && !FRunning && FDtFilter->EditProperties(FDtFilter, 0);
}

bool TWardexConverter::EditEventBuilderProperties() {
    return SetupValid() && !FRunning && FDtEvent->EditProperties(FDtEvent, 0);
}

void TWardexConverter::FilterText(QString& Text) const {
    if (SetupValid())
        FDtFilter->Filter().FilterText(Text);
    else
        Text = QStringLiteral("n/a");
}

void TWardexConverter::GetEventBuildText(QStringList& Lines) const {
    if (!SetupValid()) {
        Lines << QStringLiteral("n/a");
        return;
    }
    const TEventBuilder& builder = FDtEvent->EventBuilder();
    TEvChanList channels;
    builder.GetEvChanList(channels);
    if (channels.Count() == 0) {
        Lines << QStringLiteral("No channels defined. Event Builder disabled.");
        return;
    }
    Lines << rtl::Format(QStringLiteral("%d channels in use"), {channels.Count()});
    for (int i = 1; i <= channels.Count(); ++i) {
        const TEvChanEntry* entry = channels.GetEntry(i);
        Lines << rtl::Format(QStringLiteral("Channel %3d  %s"),
                             {entry->Channel, EvChanFuncText(entry->Function)});
    }
    Lines << rtl::Format(QStringLiteral("FHCDT: 1st-Hit Discrimination Time: %0.7g [ms]"),
                         {builder.FHCDT()})
          << rtl::Format(QStringLiteral("DT1X-Max: Max. dT to First-Hit:     %0.7g [ms]"),
                         {builder.DT1XMax()})
          << rtl::Format(QStringLiteral("DTNX-Max: Max. dT to previous Hit:  %0.7g [ms]"),
                         {builder.DTNXMax()});
}

QString TWardexConverter::OutputFileName(int32_t FileNo) const {
    if (FileNo <= 1)
        return FOutFileName;
    const QString base = ChangeFileExt(FOutFileName, QString());
    return rtl::Format(QStringLiteral("%s%d%s"), {base, FileNo, FOutFileName.mid(base.size())});
}

QString TWardexConverter::OutputRefusal(const QString& FileName) const {
    if (!FDataSource)
        return QString();
    // The recording and the files read with it: a data file written over one
    // of them would destroy what is being converted.
    const QString setup = FDataSource->ParMasterFileName();
    const QString inputs[] = {FInpFileName, setup, FDataSource->FeatureFileName(),
                              FDataSource->TraFile(),
                              CompanionFileName(FInpFileName, QStringLiteral(".pridta"))};
    for (const QString& input : inputs) {
        if (input.isEmpty() || input == sNone || !SameFile(FileName, input))
            continue;
        if (input == FInpFileName)
            return QStringLiteral("The output file '%1' is the file being converted. The "
                                  "conversion would destroy it; nothing has been written. "
                                  "Give the recording a name that does not end in \".dat\".")
                .arg(FileName);
        return QStringLiteral("The output file '%1' is the file '%2' that belongs to the "
                              "recording '%3'. The conversion would destroy it; nothing has "
                              "been written.")
            .arg(FileName, input, FInpFileName);
    }
    return QString();
}

void TWardexConverter::FailWithBox(const QString& Text) {
    FErrorText = Text;
    FErrorToShow = true;
}

void TWardexConverter::ShowError(const QString& Text) {
    FErrorText = Text;
    FErrorShown = true;
    dialogs::MessageDlg(Text, dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
}

void TWardexConverter::Status(const QString& Text) {
    if (FOnStatus)
        FOnStatus(this, Text);
}

void TWardexConverter::SetUserBreak(bool Value) {
    FUserBreak.store(Value);
    // The source clears its own flag when a conversion resets it.
    if (Value && FDataSource)
        FDataSource->SetUserBreak(true);
}

bool TWardexConverter::Execute(const TWardexConvInfo& Info) {
    SetUserBreak(false);
    FFilesCreated = 0;
    FRecordingChanged = false;
    FErrorText.clear();
    FErrorShown = false;
    FErrorToShow = false;
    FStoppedText.clear();
    FEarlierOutputsLeft = false;
    if (!FDataSource || FRunning)
        return false;
    FInfo = Info;
    if (std::fabs(FInfo.EnergyFactor) < 0.001f)
        FInfo.EnergyFactor = 0.00001f;
    if (FInfo.SplitChannel < 2)
        FInfo.SplitChannel = 2;
    // A text that would break the header is refused before any file is made.
    if (const QString refusal = CheckHeaderTexts(FInfo); !refusal.isEmpty()) {
        ShowError(refusal);
        Status(refusal);
        return false;
    }
    // Every conversion reads the file as it is when it starts: the recording
    // that it holds now, with its parameters and labels (another may have
    // been written over the one of the set-up or of the last conversion, and
    // one that changed under the last conversion is converted again so; the
    // file is opened again then). The passes of its output files all read
    // that recording, up to the sets that its header counts now, also while
    // the acquisition program goes on writing it: every output file ends where
    // the recording ended when the conversion began. A pass that finds the
    // recording changed since an earlier one (another written over it, or it
    // begun anew) ends the conversion.
    if (!FDataSource->TakeFileAsItIsNow()) {
        ShowError(PrimaryDataFileRefusal(FInpFileName, QFileInfo::exists(FInpFileName)));
        Status(FErrorText);
        return false;
    }
    FWriter.StartConversion(FInfo);
    // The chain is locked, and the extent held, for the whole conversion, also
    // when a handler of the chain leaves it with an exception.
    struct TRunningScope {
        bool& Flag;
        TDataSourceAET3& Source;
        TRunningScope(bool& AFlag, TDataSourceAET3& ASource) : Flag(AFlag), Source(ASource) {
            Flag = true;
            Source.HoldExtent();
        }
        ~TRunningScope() {
            Source.ReleaseExtent();
            Flag = false;
        }
    } running(FRunning, *FDataSource);
    bool result = false;
    for (;;) {
        if (!ConvertFile(OutputFileName(FWriter.FileCount() + 1))) {
            result = false;
            break;
        }
        result = !UserBreak();
        if (result) {
            Status(QStringLiteral("Conversion completed."));
            if (!FWriter.AnotherBlock())
                break;
            continue;
        }
        // A stopped conversion ends with the file under way: it holds the sets
        // before the stop, or an earlier whole file of its name stays. The
        // files of the later blocks stay as they were, and the status names
        // those that an earlier conversion left.
        const QStringList earlier = EarlierOutputs();
        FEarlierOutputsLeft = !earlier.isEmpty();
        FStoppedText =
            (FWriter.KeptEarlier()
                 ? QStringLiteral("Conversion stopped: the earlier file '%1' is kept as it was.")
                 : QStringLiteral("Conversion stopped: the file '%1' holds the sets "
                                  "read before the stop."))
                .arg(FWriter.FileName()) +
            EarlierOutputsText(earlier);
        Status(FStoppedText);
        return false;
    }
    if (!result) {
        // The failure, with the files left from an earlier conversion, in the
        // status and, where the converter shows it, in its box: both before
        // the window's count of the files created.
        const QStringList earlier = EarlierOutputs();
        FEarlierOutputsLeft = !earlier.isEmpty();
        FErrorText += EarlierOutputsText(earlier);
        if (FErrorToShow)
            ShowError(FErrorText);
        Status(FErrorText);
    }
    return result;
}

QStringList TWardexConverter::EarlierOutputs() const {
    // From the file under way when it did not take its name (an earlier file
    // was kept, or it could not be made or placed), else from the next one.
    int32_t fileNo = FWriter.FileCount();
    if (fileNo < 1 || FWriter.Placed())
        ++fileNo;
    // Every block that the channels seen so far need, and behind them every
    // further file of the names as long as one follows: a conversion of
    // another recording, or with a smaller split, may have left more.
    const int64_t split = std::max<int64_t>(FInfo.SplitChannel, 2);
    const int64_t needed = (int64_t(FWriter.ChannelMax()) + split - 1) / split;
    QStringList earlier;
    for (; fileNo <= kMaxOutputFiles; ++fileNo) {
        const QString name = OutputFileName(fileNo);
        const QFileInfo file(name);
        if (!file.exists() && fileNo > needed)
            break;
        // The input and the files read with it are no outputs, nor a folder;
        // a link or another user's file under the name is nothing this user
        // converted, and is not said to be.
        if (file.isFile() && !file.isSymLink() && file.ownerId() == geteuid() &&
            OutputRefusal(name).isEmpty())
            earlier << name;
    }
    return earlier;
}

QString TWardexConverter::EarlierOutputsText(const QStringList& Earlier) const {
    // The earlier file kept under the name of the file under way is named
    // as kept already; the sentence is for the files after it.
    if (Earlier.isEmpty() || (Earlier.size() == 1 && FWriter.KeptEarlier()))
        return QString();
    return (Earlier.size() == 1 ? QStringLiteral(" The file %1 is from an earlier conversion.")
                                : QStringLiteral(" The files %1 are from an earlier conversion."))
        .arg(QuotedNames(Earlier));
}

QString TWardexConverter::IncompleteText(const QString& FileName) const {
    return FWriter.KeptEarlier()
               ? QStringLiteral(" The earlier file '%1' is kept as it was.").arg(FileName)
               : QStringLiteral(" The file '%1' is incomplete.").arg(FileName);
}

bool TWardexConverter::ConvertFile(const QString& FileName) {
    if (const QString refusal = OutputRefusal(FileName); !refusal.isEmpty()) {
        FailWithBox(refusal);
        return false;
    }
    // The event processor has a client only while its builder has channels:
    // without, the output takes the sets of the filter stage, and the event
    // processor, switched off, is left out of the filter's client lists, so
    // that it receives nothing.
    const bool events = FDtEvent->EventBuilder().Count() > 0;
    TDataServer* server =
        events ? static_cast<TDataServer*>(FDtEvent) : static_cast<TDataServer*>(FDtFilter);
    if (FDtWardex->DataServer() != server)
        FDtWardex->SetDataServer(server);
    FDtEvent->SetEnabled(events);
    // The reset rebuilds the client lists of the whole chain.
    FDataSource->Reset();

    if (!FWriter.CreateFile(FileName)) {
        FailWithBox(FWriter.ErrorText());
        return false;
    }
    // Counted once it has taken its name, whichever way it ends: a file that
    // ends early and is dropped (an earlier file of its name kept in its
    // place) or that cannot take the name has not been created, and the box
    // that shows the count leaves it out.
    struct TCountedIfPlaced {
        const TWardexDataFile& Writer;
        int& Count;
        ~TCountedIfPlaced() {
            if (Writer.Placed())
                ++Count;
        }
    } counted{FWriter, FFilesCreated};
    if (!FWriter.WriteHeader(FInfo)) {
        FWriter.Abandon();
        FailWithBox(FWriter.ErrorText() + IncompleteText(FileName));
        return false;
    }

    // A period of 0: the first step shows a status.
    TBdTimer timer(FClock);
    timer.SetTime(0);
    const int32_t fileNo = FWriter.FileCount();
    TProcessResult step = prMoreData;
    do {
        step = FDataSource->DoNext(kSetsPerStep);
        if (timer.TimeOut(true)) {
            const int32_t setNo = FDataSource->LastSetNo();
            Status(fileNo == 1
                       ? rtl::Format(QStringLiteral("Reading Set %d"), {setNo})
                       : rtl::Format(QStringLiteral("Reading Set %d - %d"), {setNo, fileNo}));
            timer.SetTime(kStatusPeriodMS);
        }
    } while (!UserBreak() && !FWriter.Failed() && step == prMoreData);

    if (step == prErrorBreak && !FWriter.Failed()) {
        // A set that cannot be read: the sets after it are missing from the
        // file, which keeps the lines before it but gets no end line and no
        // patched header. So does a recording that another was written over
        // while it was read: the lines may hold sets of both.
        FWriter.CloseIncomplete();
        if (FDataSource->RecordingChanged()) {
            FRecordingChanged = true;
            FErrorText = ChangedWhileReadText(
                FInpFileName,
                FWriter.KeptEarlier()
                    ? QStringLiteral("the earlier output '%1' is kept as it was").arg(FileName)
                    : OutputsIncomplete(QStringList{FileName}));
            return false;
        }
        const QString reason = FDataSource->ReadError().isEmpty()
                                   ? QStringLiteral("The recording cannot be read to its end.")
                                   : FDataSource->ReadError();
        FErrorText = reason + IncompleteText(FileName);
        return false;
    }

    if (FWriter.WriteFailed()) {
        FWriter.Abandon();
        FErrorText = FWriter.ErrorText() + IncompleteText(FileName);
        return false;
    }
    // A refused value ends the file after the lines before it, which make a
    // sound file of their own.
    const bool refused = FWriter.Refused();
    const QString reason = FWriter.ErrorText();
    if (!FWriter.WriteEnd() || !FWriter.PatchHeader(FileName)) {
        FWriter.Abandon();
        FErrorText = FWriter.ErrorText() + IncompleteText(FileName);
        return false;
    }
    // Whole only when the recording was converted to its end.
    if (!FWriter.Place(!refused && !UserBreak())) {
        FErrorText = FWriter.ErrorText();
        return false;
    }
    if (refused) {
        FErrorText = reason + IncompleteText(FileName);
        return false;
    }
    return true;
}

} // namespace korvex
