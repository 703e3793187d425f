#pragma once

// The classifier run: a set walker that classifies every set of a TRA file
// and writes the report and the splitting script (headers at set-up, the end
// lines when the run ends, however it ends).
//
// The outputs of a run (the report, the script and the outputs that the
// window adds: its feature file) are written beside their names, under their
// stopped names ("tones.stopped.txt", StoppedOutputName), and take their
// names together only at the end of a whole walk whose outputs were all
// written whole (TOutputSet: by renames in the folders they were made in,
// all or none; an earlier output of the name is replaced and the earlier
// run's stopped output of the name is gone with it). A run that ends early
// never looks whole and never takes the name of an earlier output: its
// outputs end with the line that names the set and the reason in place of
// the end of a whole run, and they stay under the stopped names. So do the
// outputs of a whole run that could not take their names; the earlier
// outputs keep theirs, and the run's error names every file and the reason.

#include "lib/files/output_set.h"
#include "lib/pri/feature/feature_file.h"
#include "tra/classify/tr_classifier.h"
#include "tra/classrun/tr_thread.h"

#include <atomic>
#include <functional>

namespace korvex {

// The feature file of a run: seven places (the class and the three ratios in
// places 4 to 7) and one record per classified set.
TFeatureInfoRecord SortexFeatureInfo();
TFeatureSet SortexFeatureSet(const TSortexResult& AResult);

// Called in the worker thread after every classified set; False ends the run.
using TSetProcessedEvent = std::function<bool(const TSortexResult& ResultRecord)>;

class TRunClassifier : public TTRThread {
public:
    TRunClassifier();
    // Waits for the worker first: it uses the classifier.
    ~TRunClassifier() override;

    bool LoadFromFile(const QString& AFileName) { return FClassifier.LoadFromFile(AFileName); }
    bool SaveToFile(const QString& AFileName) const { return FClassifier.SaveToFile(AFileName); }
    void BuildClassifier(const TSortexSetupInfo& AInfo) { FClassifier.BuildClassifier(AInfo); }
    void ShowData(rtl::TStringList& AList) const { FClassifier.ShowData(AList); }

    // The inherited set-up; when the file opened, the classifier is prepared
    // for it and the report and the splitting script get their headers. False
    // when the file does not open, or when an output is an input or cannot be
    // created or written, or cannot be added to the run's outputs (AddOutput)
    // (shown and kept as ErrorMsg).
    bool SetupThread(const QString& AFileName, bool AOnline) override;

    // Where the run writes its output AName (the report, the script or an
    // output set): beside it, under its stopped name.
    QString OutputPath(const QString& AName) const;
    // Where the output AName lies once the run has ended: under its name
    // after a whole run whose outputs took their names, else under its
    // stopped name.
    QString FinalPath(const QString& AName) const;
    // Whether the run ended whole (after it ended): the walk went through
    // the whole file, every output was written whole and took its name.
    bool EndedWhole() const { return FEndedWhole.load(); }
    // Adds the output AFile (made by TFile::OpenCreate under OutputPath of
    // AName) to the run's outputs, which take their names together after a
    // whole run; called again for an output made anew. 0, or the errno value
    // of the refusal (TOutputSet::Add).
    int AddOutput(const TFile& AFile, const QString& AName);
    // Called in the worker when the walk has ended, before the report and the
    // script get their end lines: ends the outputs that the caller writes and
    // added (AddOutput: the window's feature file); empty, or the reason why
    // one of them could not be written whole, which makes the run incomplete.
    void SetOnOutputsEnd(std::function<QString()> AValue) { FOnOutputsEnd = std::move(AValue); }

    void SetOnSetProcessed(TSetProcessedEvent AValue) { FOnSetProcessed = std::move(AValue); }
    int NoOfClasses() const { return FClassifier.NoOfClasses(); }
    int PostDimensions() const { return FClassifier.PostDimensions(); }
    // A copy of the result of the last set.
    TSortexResult ResultRecord() const { return FClassifier.ResultRecord(); }
    TTRClassifier& TRClassifier() { return FClassifier; }
    const TTRClassifier& TRClassifier() const { return FClassifier; }
    // The report and the splitting script that are written, then the outputs
    // set (SetOutputs: the window's feature file), as a run that ends early
    // leaves them: under their stopped names.
    QStringList Outputs() const override;

protected:
    bool ProcessSet(int ASetNo) override;
    // The classifier reads the file opened again.
    void SourceChanged() override;
    // The report goes on and says why the set numbers start again; the
    // splitting script, whose reader finds the sets of one recording by their
    // TR indices, begins anew with the recording.
    bool RecordingBegunAgain(const QString& ANote) override;
    // The caller's outputs are ended (OnOutputsEnd), the end lines of
    // the report and the script written, and after a whole run all outputs
    // take their names, before the window thread learns (OnTerminate) that
    // the run has ended. Outputs that could not take their names are shown
    // as the run's error.
    void DoTerminate() override;

private:
    TTRClassifier FClassifier;
    TSetProcessedEvent FOnSetProcessed;
    // Worker only: the classifier has a set in hand.
    bool FInSet = false;
    // Adds the open report or script AStream (none: nothing) as the output
    // AName; False, shown, when refused.
    bool AddStream(const TFile* AStream, const QString& AName);

    std::function<QString()> FOnOutputsEnd;
    // The outputs of the run; the worker places them at its end.
    TOutputSet FOutputSet;
    std::atomic<bool> FEndedWhole{false};
};

} // namespace korvex
