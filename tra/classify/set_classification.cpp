// The classification of one transient set: features, selection,
// transformation and the choice of the nearest class.

#include "tra/classify/classifier.h"
#include "tra/classify/tr_classifier.h"
#include "tra/files/tr_basic_file.h"

#include "platform/rtl/format.h"

#include <cstdlib>

namespace korvex {

namespace {

// "%0.0n": thousands separators of the user's settings, no decimals.
QString SetNoText(int ASetNo) {
    return rtl::Format(QStringLiteral("%0.0n"), {double(ASetNo)});
}

// A sample rate in kHz, general format with 5 significant digits.
QString RateText(int64_t ARate) {
    return rtl::FloatToStrF((long double)ARate / 1000.0L, rtl::TFloatFormat::ffGeneral, 5, 0);
}

} // namespace

uint16_t ChooseNearestClass(const double* ADistances, int ACount, const TVector& AClassDistances,
                            TSortexQuality& Quality) {
    Quality = TSortexQuality();
    if (ACount < 2) {
        if (ACount == 1 && AClassDistances.Dimensions() >= 1 && AClassDistances.GetElement(1) > 0)
            Quality.DistRatio = float(ADistances[0] / AClassDistances.GetElement(1));
        return 1;
    }
    const double d1 = ADistances[0];
    const double d2 = ADistances[1];
    int best = d2 >= d1 ? 1 : 2;
    double second = d2 >= d1 ? d2 : d1;
    double nearest = ADistances[best - 1];
    double sum = d1 + d2;
    for (int k = 3; k <= ACount; ++k) {
        const double d = ADistances[k - 1];
        sum += d;
        // A distance equal to the nearest never replaces it: ties go to the
        // lower class number.
        if (d < nearest) {
            second = nearest;
            nearest = d;
            best = k;
        } else if (d < second) {
            second = d;
        }
    }
    const double reference = AClassDistances.GetElement(best);
    if (reference > 0)
        Quality.DistRatio = float(nearest / reference);
    if (second > 0)
        Quality.HitRatio = float(nearest / second);
    if (sum > 0)
        Quality.OffRatio = float(nearest * ACount / sum);
    return uint16_t(best);
}

void TTRClassifier::SetSource(TTRBasicFile* ASourceFile) {
    FSourceFile = ASourceFile;
    PrepareSource();
}

void TTRClassifier::PrepareSource() {
    if (!FClassifierList)
        FClassifierList = std::make_unique<TClassifierList>();
    FClassifierList->Clear();
    for (int k = 1; k <= FClfDataList.Count(); ++k) {
        const TSortexData& data = FClfDataList[k];
        auto distance = std::make_unique<TMahalanobisClassifier>(FPostDimensions);
        if (data.Averages())
            distance->SetAverages(*data.Averages());
        // A class whose matrix cannot be inverted is still judged (by the
        // fallback of the distance object); the result is not needed here.
        if (data.CovMatrix())
            distance->SetCovarianceMatrix(*data.CovMatrix());
        FClassifierList->Add(std::move(distance));
    }
    FDistances.assign(std::size_t(FClassifierList->Count()), 0.0);
    FSamplesToRead = int((int64_t(FNoOfWindows) + 1) * FWindowSize / 2);
    FSourceData.assign(std::size_t(FSamplesToRead > 0 ? FSamplesToRead : 0), 0);
    FFromSample = FWindowSize / 2 + FLowFFT;
    FToSample = FWindowSize / 2 + FHighFFT;
    FFFTDif = FHighFFT - FLowFFT + 1;
    FFFTClass = std::make_unique<TFFTClass>();
    FFFTClass->Setup(FSamplesToRead, 0, wtHamming, FWindowSize, tfft_dB);
    FSourceVector = std::make_unique<TVector>(FPreDimensions);
    // The level (and any entry past the lines) is no line.
    const int lines = FNoOfWindows * FFFTDif;
    std::vector<bool> read(std::size_t(lines > 0 ? lines : 0), false);
    for (int j = 1; j <= FCutIndexVector.Dimensions(); ++j) {
        const int entry = FCutIndexVector.GetElement(j);
        if (entry >= 1 && entry <= lines)
            read[std::size_t(entry - 1)] = true;
    }
    FReadLines.clear();
    FUnreadLines.clear();
    for (int i = 0; i < lines; ++i)
        (read[std::size_t(i)] ? FReadLines : FUnreadLines).push_back(i);
    FUnreadInPower = false;
    FCutVector = std::make_unique<TVector>(FCutIndexVector.Dimensions());
    FTrafoVector = std::make_unique<TVector>(FCutLDAMatrix.Lines());
}

const TVector* TTRClassifier::SourceVector() const {
    if (FUnreadInPower && FSourceVector) {
        PDoubleArr features = FSourceVector->Data();
        for (const int entry : FUnreadLines)
            features[entry] = PowerInDb(features[entry]);
        FUnreadInPower = false;
    }
    return FSourceVector.get();
}

const TSortexData* TTRClassifier::ClassData(int Index) const {
    if (Index < 1 || Index > FClfDataList.Count())
        return nullptr;
    return &FClfDataList[Index];
}

int TTRClassifier::ClassCount(int AClass) const {
    if (!FResultVector || AClass < 1 || AClass > FResultVector->Dimensions())
        return 0;
    return FResultVector->GetElement(AClass);
}

bool TTRClassifier::ReportError(const QString& AText) {
    FLastError = AText;
    if (FOnError)
        FOnError(AText);
    return false;
}

bool TTRClassifier::ProcessSet(int ASetNo) {
    // A classifier that was not prepared for a source has nothing to compare.
    if (!FSourceFile || !FFFTClass || FClassifierList->Count() < 1)
        return ReportError(QStringLiteral("Error reading file ") +
                           (FSourceFile ? FSourceFile->FileName() : QString()) +
                           QStringLiteral(" at set ") + SetNoText(ASetNo));
    TTRBasicFile& file = *FSourceFile;
    // The texts of a refusal are made only when a set is refused.
    const auto where = [&file, ASetNo] {
        return QStringLiteral("File incompatibility detected in ") + file.FileName() +
               QStringLiteral(" at set ") + SetNoText(ASetNo);
    };
    const int64_t rate = file.SampleRate();
    if (FSampleRate != 0 && std::llabs(int64_t(FSampleRate) - rate) > 1)
        return ReportError(where() + QStringLiteral(":\rClassifier expects sample rate of ") +
                           RateText(FSampleRate) + QStringLiteral(" kHz but ") + RateText(rate) +
                           QStringLiteral(" kHz detected."));
    const int64_t start = int64_t(file.PreTriggerSamples()) + FTriggerOffset;
    if (start < 0)
        return ReportError(rtl::Format(
            QStringLiteral("File incompatibility detected in %s at set %s\rClassifier expects "
                           "pretrigger of more than %d samples but %d samples detected."),
            {file.FileName(), SetNoText(ASetNo), int(std::abs(FTriggerOffset)),
             int(file.PreTriggerSamples())}));
    const int64_t end = start + FSamplesToRead;
    if (end > file.SamplesPerSet())
        return ReportError(where() + QStringLiteral(":\rReading exceeds page length. ") +
                           QString::number(end) + QStringLiteral(" samples expected but ") +
                           QString::number(file.SamplesPerSet()) + QStringLiteral(" detected."));
    FStartSample = int(start);
    // The walk has read the header of the set: only the samples are read.
    if (!file.ReadSetSamples(ASetNo, FStartSample, FSamplesToRead, FSourceData.data()))
        return ReportError(QStringLiteral("Error reading file ") + file.FileName() +
                           QStringLiteral(" at set ") + SetNoText(ASetNo));

    // The raw sample values, not volts.
    FFFTClass->SetDataSmallIntFactorOffset(FSourceData.data(), 1, 0);
    const double level = FFFTClass->NormalizeTimeSignal(FNormalizeBy);
    PDoubleArr features = FSourceVector->Data();
    for (int i = 1; i <= FNoOfWindows; ++i) {
        FFFTClass->SetDataSegment(i);
        FFFTClass->CalculateWindow();
        FFFTClass->CalculateFFTPower(features + std::ptrdiff_t(i - 1) * FFFTDif, FFromSample,
                                     FToSample);
    }
    // The logarithm only where the cut reads: the class needs no other line.
    for (const int entry : FReadLines)
        features[entry] = PowerInDb(features[entry]);
    FUnreadInPower = !FUnreadLines.empty();
    FSourceVector->SetElement(FPreDimensions, level);
    for (int j = 1; j <= FCutVector->Dimensions(); ++j)
        FCutVector->SetElement(j, FSourceVector->GetElement(FCutIndexVector.GetElement(j)));
    if (FIsLDATrafo) {
        FTrafoVector->RectMatrixMultiply(FCutLDAMatrix, *FCutVector);
    } else {
        for (int j = 1; j <= FTrafoVector->Dimensions(); ++j)
            FTrafoVector->SetElement(j, FCutVector->GetElement(j));
    }
    FTrafoVector->SetIDIndex(ASetNo);

    FResultRecord.TRIndex = file.TRIndex();
    FResultRecord.TimeOfSet = file.TimeOfSetPRI();
    FResultRecord.Channel = file.Channel();
    FResultRecord.SetNo = ASetNo;
    FResultRecord.ResultClass = ChooseClass(FResultRecord.Quality);
    FResultRecord.Caption = FClfDataList[FResultRecord.ResultClass].Caption();
    FResultRecord.TrafoVector = FTrafoVector.get();

    if (FResultVector && FResultRecord.ResultClass <= FResultVector->Dimensions())
        FResultVector->SetElement(FResultRecord.ResultClass,
                                  FResultVector->GetElement(FResultRecord.ResultClass) + 1);
    ++FTotalSets;
    return WriteSetLines();
}

uint16_t TTRClassifier::ChooseClass(TSortexQuality& Quality) {
    const int count = FClassifierList->Count();
    for (int k = 1; k <= count; ++k)
        FDistances[std::size_t(k - 1)] =
            FClassifierList->Classifiers(k)->GetDistance(*FTrafoVector);
    return ChooseNearestClass(FDistances.data(), count, FClassDistances, Quality);
}

} // namespace korvex
