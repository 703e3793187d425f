#pragma once

// The classifier run: a set walker that classifies every set of a TRA file
// and writes the report and the splitting script (headers at set-up, the end
// lines when the run ends, however it ends).
//
// A run that ends early (an error, a Stop, a close, a file changed under it)
// never looks whole and never takes the name of an earlier output: its
// outputs end with the line that names the set and the reason in place of
// the end of a whole run, and they lie beside their names, under their
// stopped names ("tones.stopped.txt", StoppedOutputName). While the run goes
// on its outputs are written under their names when none of the run's
// outputs is there yet, so that others can follow them; else beside, under
// the stopped names, and they take their names only at the end of a whole
// walk.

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

// Gives the closed output AFrom the name ATo (what lies under it is
// replaced, through the file layer's replacement); empty, or the text of the
// refusal: "Cannot move file AFrom to ATo: " and the system's reason.
QString MoveOutput(const QString& AFrom, const QString& ATo);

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
    // created or written (shown and kept as ErrorMsg). The outputs set before
    // (SetOutputs) count among the run's outputs for where they are written.
    bool SetupThread(const QString& AFileName, bool AOnline) override;

    // Where the run writes its output AName (the report, the script or an
    // output set): under that name, or beside it under its stopped name.
    QString OutputPath(const QString& AName) const;
    // Where the output AName lies once the run has ended: under its name
    // after a whole walk whose report and script were ended, else under its
    // stopped name.
    QString FinalPath(const QString& AName) const;
    // Moves the output AName, closed, from OutputPath to FinalPath; empty, or
    // the refusal (MoveOutput).
    QString PlaceOutput(const QString& AName) const;
    // Whether the run ended whole (after it ended).
    bool EndedWhole() const { return FEndedWhole.load(); }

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
    // The end lines of the report and the script are written, and the two
    // are placed (FinalPath), before the window thread learns (OnTerminate)
    // that the run has ended.
    void DoTerminate() override;

private:
    TTRClassifier FClassifier;
    TSetProcessedEvent FOnSetProcessed;
    // Worker only: the classifier has a set in hand.
    bool FInSet = false;
    // The outputs are written beside their names (set at set-up).
    bool FBeside = false;
    std::atomic<bool> FEndedWhole{false};
};

} // namespace korvex
