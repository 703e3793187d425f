#pragma once

// The converter of Wardex: builds the chain source -> filter processor ->
// event processor -> output control for one PRI file, and converts the file
// into one or more MONPAC data files (see processing/output/wardex_data_file.h).
// Every output file is a whole pass over the PRI file: before each file the
// output control is connected anew (to the event processor when the event
// builder has channels in use, else to the filter processor) and the source
// is reset. All passes of one conversion read the same recording up to the
// same set, the last one that the file held when the conversion began.
//
// The conversion runs on the window thread: between steps of 1000 sets it
// sends a status every 250 ms and otherwise lets the window process its
// messages. While it runs, Setup and Clear refuse to change the chain, so that
// a window message handled inside the loop can never free it under the loop.

#include "processing/output/wardex_data_file.h"
#include "processing/output/wardex_records.h"

#include "lib/dataflow/tree/data_control.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace korvex {

class ITickClock;
class TDataServer;
class TDataSourceAET3;
class TDtWardexConv;
class TEventProcessor;
class TFilterProcessor;

class TWardexConverter {
public:
    using TStatusEvent = std::function<void(TWardexConverter* ASender, const QString& AStatus)>;

    // Clock: the stopwatch's tick source (not owned); nullptr for the system's.
    explicit TWardexConverter(const ITickClock* Clock = nullptr);
    ~TWardexConverter();
    TWardexConverter(const TWardexConverter&) = delete;
    TWardexConverter& operator=(const TWardexConverter&) = delete;

    // Frees the chain; both file names become "<none>". Nothing while a
    // conversion runs.
    void Clear();
    // Builds the chain for FileName; True when the PRI file could be opened
    // (a file that cannot be opened shows its own error box). False, and the
    // chain stays, while a conversion runs.
    bool Setup(const QString& FileName);
    bool SetupValid() const;

    bool EditFilterProperties();
    bool EditEventBuilderProperties();
    // "n/a" without a valid setup, else the filter's text.
    void FilterText(QString& Text) const;
    // Appends the event builder's summary to Lines.
    void GetEventBuildText(QStringList& Lines) const;

    // Converts the file with Info as it is when the conversion starts (opened
    // again by its name when it no longer holds the recording that the set-up
    // or an earlier conversion read): every output file up to the sets that
    // the file held then, however it grows meanwhile. True when the
    // conversion ran to its end without a stop or a failure; after a failure
    // ErrorText tells why.
    bool Execute(const TWardexConvInfo& Info);

    bool UserBreak() const { return FUserBreak.load(); }
    // A stop also ends the data source's step and its wait for feature data.
    void SetUserBreak(bool Value);
    const TStatusEvent& OnStatus() const { return FOnStatus; }
    void SetOnStatus(TStatusEvent Value) { FOnStatus = std::move(Value); }

    bool Running() const { return FRunning; }
    // The number of the last file the conversion started.
    int32_t FileCount() const { return FWriter.FileCount(); }
    // The files of the last conversion that were created (a file that could
    // not be created is not among them).
    int FilesCreated() const { return FFilesCreated; }
    // Why the last conversion failed; empty after a success or a stop.
    const QString& ErrorText() const { return FErrorText; }
    // The last conversion failed because the PRI file was changed while it
    // was read (ErrorText names it and the output file, and was sent as the
    // status): the file in work may hold sets of two recordings, and the
    // conversion is not said to have created its files.
    bool RecordingChanged() const { return FRecordingChanged; }
    // The status with which the last conversion stopped ("Conversion
    // stopped: ..."); empty when it was not stopped.
    const QString& StoppedText() const { return FStoppedText; }
    // The last conversion stopped or failed with files of an earlier
    // conversion under the names of its outputs, from the file under way on
    // (its text names them).
    bool EarlierOutputsLeft() const { return FEarlierOutputsLeft; }
    // The failure was shown in an error box already ("Can't open File ...",
    // "Error writing file", a refused text); the others are for the caller.
    bool ErrorShown() const { return FErrorShown; }
    // The name of output file FileNo (1 for the first): OutFileName, then
    // "<base><n><ext>" (data.dat, data2.dat, data3.dat, ...).
    QString OutputFileName(int32_t FileNo) const;
    // Why FileName must not be written: it is the input or one of the files
    // read with it (setup, feature, transient and attribute files), by name or
    // as the same file on disk. Empty when it may be written.
    QString OutputRefusal(const QString& FileName) const;
    const QString& InpFileName() const { return FInpFileName; }
    const QString& OutFileName() const { return FOutFileName; }

    // The chain (nullptr without a setup).
    TDataSourceAET3* DataSource() const { return FDataSource.get(); }
    TFilterProcessor* FilterProcessor() const { return FDtFilter; }
    TEventProcessor* EventProcessor() const { return FDtEvent; }
    TDtWardexConv* Output() const { return FDtWardex; }
    const TWardexDataFile& Writer() const { return FWriter; }

private:
    // Runs one output file; false when the conversion must end with a failure.
    bool ConvertFile(const QString& FileName);
    // " The file '<name>' is incomplete.", or that an earlier file of the name
    // was kept, for the file that ended early.
    QString IncompleteText(const QString& FileName) const;
    void Status(const QString& Text);
    // FErrorText := Text, shown in the error box.
    void ShowError(const QString& Text);
    // FErrorText := Text, shown in the error box when the conversion ends.
    void FailWithBox(const QString& Text);
    // The files under the names of this conversion's outputs that it did not
    // write, from the file under way on: left from an earlier conversion.
    QStringList EarlierOutputs() const;
    // " The file 'A' is from an earlier conversion." or " The files 'A' and
    // 'B' are from an earlier conversion." for the files Earlier (as
    // EarlierOutputs found them); empty when there is none, or when the one is
    // the earlier file kept under the name of the file under way.
    QString EarlierOutputsText(const QStringList& Earlier) const;

    std::atomic<bool> FUserBreak{false};
    TStatusEvent FOnStatus;
    TWardexDataFile FWriter;
    QString FInpFileName;
    QString FOutFileName;
    TWardexConvInfo FInfo;
    TOwnedControl<TDataSourceAET3> FDataSource;
    TFilterProcessor* FDtFilter = nullptr; // owned by the data source through the chain
    TEventProcessor* FDtEvent = nullptr;   // the same
    TDtWardexConv* FDtWardex = nullptr;    // the same
    const ITickClock* FClock;
    bool FRunning = false;
    int FFilesCreated = 0;
    QString FErrorText;
    bool FErrorShown = false;
    // The failure of an output file is shown in the converter's own box.
    bool FErrorToShow = false;
    QString FStoppedText;
    bool FEarlierOutputsLeft = false;
    bool FRecordingChanged = false;
};

} // namespace korvex
