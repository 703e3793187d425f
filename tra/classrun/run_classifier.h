#pragma once

// The classifier run: a set walker that classifies every set of a TRA file
// and writes the report and the splitting script (headers at set-up, the end
// lines when the run ends, however it ends).

#include "lib/pri/feature/feature_file.h"
#include "tra/classify/tr_classifier.h"
#include "tra/classrun/tr_thread.h"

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
    // created or written (shown and kept as ErrorMsg).
    bool SetupThread(const QString& AFileName, bool AOnline) override;

    void SetOnSetProcessed(TSetProcessedEvent AValue) { FOnSetProcessed = std::move(AValue); }
    int NoOfClasses() const { return FClassifier.NoOfClasses(); }
    int PostDimensions() const { return FClassifier.PostDimensions(); }
    // A copy of the result of the last set.
    TSortexResult ResultRecord() const { return FClassifier.ResultRecord(); }
    TTRClassifier& TRClassifier() { return FClassifier; }
    const TTRClassifier& TRClassifier() const { return FClassifier; }
    // The report and the splitting script that are written, then the outputs
    // set (SetOutputs: the window's feature file).
    QStringList Outputs() const override;

protected:
    bool ProcessSet(int ASetNo) override;
    // The classifier reads the file opened again.
    void SourceChanged() override;
    // The report goes on and says why the set numbers start again; the
    // splitting script, whose reader finds the sets of one recording by their
    // TR indices, begins anew with the recording.
    bool RecordingBegunAgain(const QString& ANote) override;
    // The end lines of the report and the script are written before the
    // window thread learns (OnTerminate) that the run has ended.
    void DoTerminate() override;

private:
    TTRClassifier FClassifier;
    TSetProcessedEvent FOnSetProcessed;
    // Worker only: the classifier has a set in hand.
    bool FInSet = false;
};

} // namespace korvex
