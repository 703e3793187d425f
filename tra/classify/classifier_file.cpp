#include "tra/classify/tr_classifier.h"

#include "tra/classify/classifier.h"

#include "lib/files/file.h"
#include "lib/files/file_utils.h"
#include "lib/xml/xml_nodes.h"
#include "platform/rtl/ansi.h"
#include "platform/rtl/binary.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <limits>

namespace korvex {

namespace {
constexpr int kIdBytes = 64;

const char* const kNormalizeNames[] = {"Energy", "RMS", "Average"};

QString Fixed(double Value) {
    return rtl::Format(QStringLiteral("%11.5f"), {Value});
}

} // namespace

// ---- TSortexData ----

bool TSortexData::LoadFromFile(TFile& AFile) {
    FCovMatrix = std::make_unique<TMatrix>(0);
    FAverages = std::make_unique<TVector>(0);
    uint8_t caption[CaptionBytes];
    if (!AFile.Read(caption, CaptionBytes) || caption[0] > MaxCaptionLength)
        return false;
    FCaption = QByteArray(reinterpret_cast<const char*>(caption + 1), caption[0]);
    return FCovMatrix->Load(AFile) && FAverages->Load(AFile);
}

bool TSortexData::SaveToFile(TFile& AFile) const {
    uint8_t caption[CaptionBytes] = {};
    caption[0] = uint8_t(FCaption.size());
    std::memcpy(caption + 1, FCaption.constData(), std::size_t(FCaption.size()));
    const TMatrix none(0);
    const TVector empty(0);
    return AFile.Write(caption, CaptionBytes) && (FCovMatrix ? *FCovMatrix : none).Save(AFile) &&
           (FAverages ? *FAverages : empty).Save(AFile);
}

void TSortexData::SetCovMatrix(const TMatrix& AMatrix) {
    FCovMatrix = std::make_unique<TMatrix>(AMatrix.Dimensions());
    FCovMatrix->CopyFrom(AMatrix);
}

void TSortexData::SetAverages(const TVector& AVector) {
    FAverages = std::make_unique<TVector>(AVector.Dimensions());
    FAverages->CopyFrom(AVector);
}

void TSortexData::SetCaption(const QByteArray& ACaption) {
    FCaption = ACaption.left(MaxCaptionLength);
}

bool TSortexData::HasDimension(int ADimension) const {
    return FCovMatrix && FAverages && FCovMatrix->Dimensions() == ADimension &&
           FAverages->Dimensions() == ADimension;
}

// ---- TTRClassifier ----

TTRClassifier::TTRClassifier() = default;
TTRClassifier::~TTRClassifier() = default;

int64_t TTRClassifier::TransformationSize() const {
    return int64_t(FMarkedFeatures.SizeOnFile()) + FCutLDAMatrix.SizeOnFile() +
           FCutIndexVector.SizeOnFile() + FClassDistances.SizeOnFile();
}

bool TTRClassifier::Fail(const QString& AReason) {
    if (FLoadError.isEmpty())
        FLoadError = FClassifierFile + QStringLiteral(": ") + AReason;
    return false;
}

namespace {
QString Found(const char* AWhat, int AOffset, const QString& AExpected, int64_t AFound) {
    return QStringLiteral("%1 at byte %2: expected %3, found %4.")
        .arg(QLatin1String(AWhat))
        .arg(AOffset)
        .arg(AExpected)
        .arg(AFound);
}
} // namespace

bool TTRClassifier::CheckHeader() {
    if (FNoOfClasses < 1)
        return Fail(Found("NoOfClasses", 74, QStringLiteral("at least 1"), FNoOfClasses));
    if (FNoOfWindows < 1)
        return Fail(Found("NoOfWindows", 80, QStringLiteral("at least 1"), FNoOfWindows));
    if (FWindowSize < 1 || FWindowSize > MaxWindowSize)
        return Fail(
            Found("WindowSize", 84, QStringLiteral("1 to %1").arg(MaxWindowSize), FWindowSize));
    // The lines kept lie within the transform of one window.
    const int64_t from = FWindowSize / 2 + int64_t(FLowFFT);
    const int64_t n = NextPowerOfTwo(FWindowSize);
    if (from < 1)
        return Fail(
            Found("LowFFT", 88, QStringLiteral("at least %1").arg(1 - FWindowSize / 2), FLowFFT));
    if (FHighFFT < FLowFFT || FWindowSize / 2 + int64_t(FHighFFT) > n)
        return Fail(Found("HighFFT", 92,
                          QStringLiteral("%1 to %2").arg(FLowFFT).arg(n - FWindowSize / 2),
                          FHighFFT));
    const int64_t features = int64_t(FNoOfWindows) * (int64_t(FHighFFT) - FLowFFT + 1) + 1;
    if (FPreDimensions < features || FPreDimensions > MaxDimensions)
        return Fail(Found("PreDimensions", 100,
                          QStringLiteral("%1 to %2").arg(features).arg(MaxDimensions),
                          FPreDimensions));
    if (FPostDimensions < 1 || FPostDimensions > MaxDimensions)
        return Fail(Found("PostDimensions", 104, QStringLiteral("1 to %1").arg(MaxDimensions),
                          FPostDimensions));
    if ((int64_t(FNoOfWindows) + 1) * FWindowSize / 2 > MaxSamplesToRead)
        return Fail(Found("NoOfWindows", 80,
                          QStringLiteral("at most %1 windows of this size")
                              .arg(2 * MaxSamplesToRead / FWindowSize - 1),
                          FNoOfWindows));
    return true;
}

bool TTRClassifier::CheckTransformation(int64_t AAt) {
    // The offsets of the four forms in the block.
    const int64_t lda = AAt + FMarkedFeatures.SizeOnFile();
    const int64_t cutAt = lda + FCutLDAMatrix.SizeOnFile();
    const int64_t distances = cutAt + FCutIndexVector.SizeOnFile();
    const int cut = FCutIndexVector.Dimensions();
    if (FCutLDAMatrix.Columns() != cut)
        return Fail(Found("CutLDAMatrix columns", int(lda + 4),
                          QStringLiteral("%1, the number of selected features").arg(cut),
                          FCutLDAMatrix.Columns()));
    if (FCutLDAMatrix.Lines() != FPostDimensions)
        return Fail(Found("CutLDAMatrix lines", int(lda),
                          QStringLiteral("%1, PostDimensions").arg(FPostDimensions),
                          FCutLDAMatrix.Lines()));
    if (!FIsLDATrafo && cut != FPostDimensions)
        return Fail(Found(
            "CutIndexVector count", int(cutAt),
            QStringLiteral("%1, PostDimensions without a transformation").arg(FPostDimensions),
            cut));
    for (int i = 1; i <= cut; ++i)
        if (FCutIndexVector.GetElement(i) < 1 || FCutIndexVector.GetElement(i) > FPreDimensions)
            return Fail(Found("CutIndexVector entry", int(cutAt + 4 + 2 * (i - 1)),
                              QStringLiteral("1 to %1").arg(FPreDimensions),
                              FCutIndexVector.GetElement(i)));
    if (FClassDistances.Dimensions() < FNoOfClasses)
        return Fail(Found("ClassDistances count", int(distances),
                          QStringLiteral("at least %1, NoOfClasses").arg(FNoOfClasses),
                          FClassDistances.Dimensions()));
    return true;
}

bool TTRClassifier::LoadFromFile(const QString& AFileName) {
    FClassifierFile = AFileName;
    FLoadError.clear();
    FClfDataList.Clear();
    uint8_t h[HeaderSize] = {};
    TFile file(AFileName);
    bool ok = file.OpenRead(fsRead) && file.Read(h, HeaderSize);
    if (!ok)
        Fail(QStringLiteral("the header of %1 bytes cannot be read.").arg(HeaderSize));
    // The identification up to its terminating zero.
    if (ok && std::strncmp(reinterpret_cast<const char*>(h), ClassifierFileId, kIdBytes) != 0)
        ok = Fail(
            QStringLiteral("the identification at byte 0 is not \"Korvex Classifier File.\"."));
    if (ok && rtl::GetU16(h + 64) != Version)
        ok = Fail(Found("Version", 64, QString::number(Version), rtl::GetU16(h + 64)));

    FSampleRate = rtl::GetI32(h + 108);
    FNoOfClasses = rtl::GetI16(h + 74);
    FNoOfWindows = rtl::GetI32(h + 80);
    FWindowSize = rtl::GetI32(h + 84);
    FLowFFT = rtl::GetI32(h + 88);
    FHighFFT = rtl::GetI32(h + 92);
    FTriggerOffset = rtl::GetI32(h + 96);
    FPreDimensions = rtl::GetI32(h + 100);
    FPostDimensions = rtl::GetI32(h + 104);
    FIsLDATrafo = h[76] != 0;
    FNormalizeBy = TNormalizeBy(h[77]);

    ok = ok && CheckHeader();
    const int64_t transformationAt = int64_t(rtl::GetU16(h + 66)) + rtl::GetU16(h + 68);
    const int64_t transformationSize = rtl::GetU16(h + 70);
    if (ok && transformationAt + transformationSize > file.Size())
        ok = Fail(QStringLiteral(
                      "the transformation block of %1 bytes at byte %2 lies beyond the end of the "
                      "file (%3 bytes).")
                      .arg(transformationSize)
                      .arg(transformationAt)
                      .arg(file.Size()));
    ok = ok && file.Seek(transformationAt, soBeginning);
    // Each form checks its counts against the bytes left before it allocates.
    auto load = [&](const char* AName, auto& ABlock) {
        const int64_t at = file.FilePos();
        if (ABlock.Load(file))
            return true;
        return Fail(
            QStringLiteral(
                "%1 at byte %2 cannot be read: its count is negative or larger than the file.")
                .arg(QLatin1String(AName))
                .arg(at));
    };
    ok = ok && load("MarkedFeatures", FMarkedFeatures) && load("CutLDAMatrix", FCutLDAMatrix) &&
         load("CutIndexVector", FCutIndexVector) && load("ClassDistances", FClassDistances);
    if (ok && TransformationSize() != transformationSize)
        ok = Fail(Found("TransformationSize", 70,
                        QStringLiteral("%1, the size of the four forms").arg(TransformationSize()),
                        transformationSize));
    ok = ok && CheckTransformation(transformationAt);
    ok = ok && file.Seek(transformationAt + transformationSize, soBeginning);
    if (ok) {
        for (int i = 1; i <= FNoOfClasses; ++i) {
            auto record = std::make_unique<TSortexData>();
            const int64_t at = file.FilePos();
            if (ok && !record->LoadFromFile(file))
                ok = Fail(
                    QStringLiteral(
                        "class %1 at byte %2 cannot be read: the file ends, or a caption length "
                        "or count does not fit.")
                        .arg(i)
                        .arg(at));
            if (ok && !record->HasDimension(FPostDimensions))
                ok = Fail(Found("class dimension", int(at + TSortexData::CaptionBytes),
                                QStringLiteral("%1, PostDimensions").arg(FPostDimensions),
                                record->CovMatrix()->Dimensions() == FPostDimensions
                                    ? record->Averages()->Dimensions()
                                    : record->CovMatrix()->Dimensions()));
            FClfDataList.Add(std::move(record));
        }
    }
    if (!ok)
        FClassifierFile.clear();
    return ok;
}

bool TTRClassifier::SaveToFile(const QString& AFileName) const {
    const int64_t transformationSize = TransformationSize();
    if (FClfDataList.Count() < 1 || transformationSize > std::numeric_limits<uint16_t>::max())
        return false;
    // Written beside the target, which it replaces only when complete: a
    // failed write leaves the old file.
    return ReplaceFileWith(AFileName,
                           [&](TFile& Out) { return WriteFile(Out, transformationSize); });
}

bool TTRClassifier::WriteFile(TFile& file, int64_t ATransformationSize) const {
    uint8_t h[HeaderSize] = {};
    std::memcpy(h, ClassifierFileId, sizeof(ClassifierFileId) - 1);
    rtl::PutU16(h + 64, Version);
    rtl::PutU16(h + 66, HeaderSize);
    rtl::PutU16(h + 68, ParameterSize);
    rtl::PutU16(h + 70, uint16_t(ATransformationSize));
    const TSortexData& first = FClfDataList[1];
    const int classSize = (first.CovMatrix() ? first.CovMatrix()->SizeOnFile() : 8) +
                          (first.Averages() ? first.Averages()->SizeOnFile() : 8);
    rtl::PutU16(h + 72, uint16_t(classSize));
    rtl::PutI16(h + 74, FNoOfClasses);
    h[76] = FIsLDATrafo ? 1 : 0;
    h[77] = uint8_t(FNormalizeBy);
    rtl::PutI32(h + 80, FNoOfWindows);
    rtl::PutI32(h + 84, FWindowSize);
    rtl::PutI32(h + 88, FLowFFT);
    rtl::PutI32(h + 92, FHighFFT);
    rtl::PutI32(h + 96, FTriggerOffset);
    rtl::PutI32(h + 100, FPreDimensions);
    rtl::PutI32(h + 104, FPostDimensions);
    rtl::PutI32(h + 108, FSampleRate);
    // The parameter area is written as zeros, so that the file has no hole.
    const std::vector<uint8_t> parameters(ParameterSize, 0);
    bool ok = file.Write(h, HeaderSize) && file.Write(parameters.data(), ParameterSize);
    ok = ok && FMarkedFeatures.Save(file) && FCutLDAMatrix.Save(file) &&
         FCutIndexVector.Save(file) && FClassDistances.Save(file);
    for (int i = 1; i <= FClfDataList.Count() && ok; ++i)
        ok = FClfDataList[i].SaveToFile(file);
    return ok && file.FlushFileBuffers();
}

void TTRClassifier::BuildClassifier(const TSortexSetupInfo& AClfSetupInfo) {
    const TSortexSetupInfo& s = AClfSetupInfo;
    FSampleRate = s.SampleRate;
    FNoOfWindows = s.NoOfWindows;
    FWindowSize = s.WindowSize;
    FNormalizeBy = s.NormalizeBy;
    FLowFFT = s.LowFFT;
    FHighFFT = s.HighFFT;
    FTriggerOffset = s.TriggerOffset;
    FPreDimensions = s.PreDimensions;
    FPostDimensions = s.PostDimensions;
    FIsLDATrafo = s.IsLDATrafo;
    FNoOfClasses = s.NoOfClasses;
    if (s.MarkedFeatures) {
        FMarkedFeatures = TBooleanVector(s.MarkedFeatures->Dimensions());
        FMarkedFeatures.CopyFrom(*s.MarkedFeatures);
    }
    if (s.CutLDAMatrix) {
        FCutLDAMatrix = TRectMatrix(s.CutLDAMatrix->Lines(), s.CutLDAMatrix->Columns());
        FCutLDAMatrix.CopyFrom(*s.CutLDAMatrix);
    }
    if (s.CutIndexVector) {
        FCutIndexVector = TSmallintVector(s.CutIndexVector->Dimensions());
        FCutIndexVector.CopyFrom(*s.CutIndexVector);
    }
    if (s.ClassDistances) {
        FClassDistances = TVector(s.ClassDistances->Dimensions());
        FClassDistances.CopyFrom(*s.ClassDistances);
    }
    for (const TClassStatistics& set : s.FeatureList) {
        auto record = std::make_unique<TSortexData>();
        record->SetCaption(rtl::StringToAnsi(set.Caption));
        if (set.CovMatrix)
            record->SetCovMatrix(*set.CovMatrix);
        if (set.Averages)
            record->SetAverages(*set.Averages);
        FClfDataList.Add(std::move(record));
    }
}

void TTRClassifier::ShowData(rtl::TStringList& L) const {
    using rtl::Format;
    L.Clear();
    L.Add(QStringLiteral("Feature Extraction Info"));
    L.Add(QStringLiteral("Sample rate: ") +
          (FSampleRate == 0
               ? QStringLiteral("No information available")
               : rtl::FloatToStrF(FSampleRate / 1000.0L, rtl::TFloatFormat::ffGeneral, 5, 0) +
                     QStringLiteral(" kHz")));
    L.Add(QStringLiteral("Classes: %1").arg(FNoOfClasses));
    L.Add(QStringLiteral("NoOfWindows: %1, WindowsSize: %2, TriggerOffset: %3")
              .arg(FNoOfWindows)
              .arg(FWindowSize)
              .arg(FTriggerOffset));
    L.Add(QStringLiteral("FFTRange: %1 .. %2").arg(FLowFFT).arg(FHighFFT));
    const int by = int(FNormalizeBy);
    L.Add(QStringLiteral("Normalize time signal by ") +
          QString::fromLatin1(by >= 0 && by <= 2 ? kNormalizeNames[by] : "**unsupported**"));
    L.Add(QString());
    L.Add(QStringLiteral("Transformation Info"));
    L.Add(QStringLiteral("Basic Features: %1").arg(FPreDimensions));
    L.Add(QStringLiteral("Selected: "));
    for (int i = 1; i <= FCutIndexVector.Dimensions(); ++i)
        L.Add(QStringLiteral("   Feature ") +
              Format(QStringLiteral("%3d "), {int(FCutIndexVector.GetElement(i))}));
    L.Add(QString());
    L.Add(QStringLiteral("Transformation matrix for: %1 features.").arg(FPostDimensions));
    for (int c = 1; c <= FCutLDAMatrix.Columns(); ++c) {
        QString line;
        for (int r = 1; r <= FCutLDAMatrix.Lines(); ++r)
            line += Fixed(FCutLDAMatrix.GetElement(r, c));
        L.Add(line);
    }
    L.Add(QString());
    L.Add(QStringLiteral("Classifier Info"));
    for (int k = 1; k <= FClfDataList.Count(); ++k) {
        const TSortexData& data = FClfDataList[k];
        L.Add(Format(QStringLiteral("Class: [%s]"), {rtl::AnsiToString(data.Caption())}));
        L.Add(QStringLiteral("Av:"));
        QString means;
        for (int i = 1; data.Averages() && i <= data.Averages()->Dimensions(); ++i)
            means += Fixed(data.Averages()->GetElement(i));
        L.Add(means);
        L.Add(QString());
        L.Add(QStringLiteral("CM:"));
        const TMatrix* m = data.CovMatrix();
        for (int r = 1; m && r <= m->Dimensions(); ++r) {
            QString row;
            for (int c = 1; c <= m->Dimensions(); ++c)
                row += Fixed(m->GetElement(r, c));
            L.Add(row);
        }
        L.Add(QString());
    }
    L.Add(QString());
    L.Add(QStringLiteral("Class Quality Info"));
    for (int k = 1; k <= FClassDistances.Dimensions(); ++k)
        L.Add(QStringLiteral("MaxDistance Class ") + Format(QStringLiteral("%3d: "), {k}) +
              Fixed(FClassDistances.GetElement(k)));
}

bool TTRClassifier::SetupData(const TTRClassifierData& AData) {
    const bool ok = LoadFromFile(AData.ClassifierFile);
    FReportFileName = AData.ReportFileName;
    FSplitFileName = AData.SplitFileName;
    return ok;
}

bool TTRClassifier::Valid() const {
    return !FClassifierFile.isEmpty() && QFileInfo(FClassifierFile).isFile();
}

// ---- TTRClassifierData ----

void TTRClassifierData::LoadFromXMLNode(const QDomNode& AParentNode) {
    const QDomNode node = GetNodeByPath(AParentNode, QStringLiteral("Sortane_Classifier"), false);
    if (node.isNull())
        return;
    Enabled = ReadNodeBool(node, QStringLiteral("Enabled"), true);
    ClassifierFile = ReadNodeValueDef(node, QStringLiteral("ClassifierFile"), QString());
}

void TTRClassifierData::SaveToXMLNode(const QDomNode& AParentNode) const {
    QDomNode node = GetNodeByPath(AParentNode, QStringLiteral("Sortane_Classifier"), true);
    while (node.hasChildNodes())
        node.removeChild(node.firstChild());
    WriteNodeBool(node, QStringLiteral("Enabled"), Enabled);
    WriteNodeValue(node, QStringLiteral("ClassifierFile"), ClassifierFile);
}

void TTRClassifierData::SetTRAFile(const QString& AFileName) {
    if (AFileName == QStringLiteral("<none>")) {
        ReportFileName = SplitFileName = AFileName;
        return;
    }
    ReportFileName = ChangeFileExt(AFileName, QStringLiteral(".txt"));
    SplitFileName = ChangeFileExt(AFileName, QStringLiteral(".txs"));
}

bool TTRClassifierData::Valid() const {
    return QFileInfo(ClassifierFile).isFile();
}

} // namespace korvex
