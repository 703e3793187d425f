#include "tra/classrun/features.h"

#include "lib/files/file_names.h"
#include "lib/text/unicodes/unicodes.h"
#include "platform/rtl/binary.h"
#include "platform/rtl/format.h"
#include "tra/classify/classifier.h"

#include <QDir>

#include <cmath>
#include <cstring>

namespace korvex {

namespace {

const char kIdText[] = "Korvex Feature Vector File\r\n\x1a";
constexpr int kIdBytes = 64;

QString Extension(TStepCode AStepCode) {
    switch (AStepCode) {
    case scExtracted:
        return QStringLiteral(".ftc");
    case scBasic:
        return QStringLiteral(".ftb");
    case scTransformed:
        return QStringLiteral(".ftt");
    case scTest:
        return QStringLiteral(".ftx");
    default:
        throw EFeatureSetError(
            "FeatClas: Fatal Error, StepCode undefined - required for temp filename.");
    }
}

QString WithDelimiter(const QString& APath) {
    return APath.isEmpty() || APath.endsWith(QLatin1Char('/')) ? APath : APath + QLatin1Char('/');
}

} // namespace

TFeatures::TFeatures(TStepCode AStepCode, int AIndex, const QString& ATempPath,
                     const TClassComment* AClassComment)
    : FStepCode(AStepCode), FIndex(AIndex), FClassComment(AClassComment) {
    if (!AClassComment)
        throw EFeatureSetError("Crash alert: Comment not defined in FeatClas!");
    // The step code names the file: refused before anything is made.
    Extension(AStepCode);
    SetTempPath(ATempPath);
}

TFeatures::~TFeatures() = default;

std::unique_ptr<TFeatures> TFeatures::CreateCopy() const {
    return std::make_unique<TFeatures>(FStepCode, FIndex, FTempPath, FClassComment);
}

void TFeatures::SetTempPath(const QString& AValue) {
    const QString path = WithDelimiter(AValue);
    if (FFeatureFile && path == FTempPath)
        return;
    FTempPath = path;
    FValid = false;
    FFeatureFile = std::make_unique<TFile>(FTempPath + QStringLiteral("Class") +
                                           QString::number(FIndex) + Extension(FStepCode));
}

QString TFeatures::Caption() const {
    return FClassComment->Caption();
}

int64_t TFeatures::SlotOffset(int ADimensions, int64_t ASlot) {
    const int64_t size = TVector(0).SizeOnFile() + 8 * int64_t(ADimensions);
    return HeaderSize + int64_t(DescriptionSize) * ADimensions + ASlot * size;
}

void TFeatures::NewVectors(int ADimensions) {
    FDimensions = ADimensions;
    FMinima = std::make_unique<TVector>(ADimensions);
    FMaxima = std::make_unique<TVector>(ADimensions);
    FAverages = std::make_unique<TVector>(ADimensions);
    FVariances = std::make_unique<TVector>(ADimensions);
    FVector = std::make_unique<TVector>(ADimensions);
}

bool TFeatures::CreateFile(int ADimensions) {
    MakeFolders(FTempPath);
    FCovMatrix.reset();
    FCovComplete = false;
    FVersion = Version;
    FNoOfVectors = 0;
    NewVectors(ADimensions < 0 ? 0 : ADimensions);
    FFileChanged = true;
    FValid = false;
    return FFeatureFile->OpenCreate();
}

bool TFeatures::WriteHeaderBlock() {
    std::array<uint8_t, HeaderSize> header{};
    std::memcpy(header.data(), kIdText, sizeof(kIdText) - 1);
    rtl::PutU16(header.data() + 64, FVersion);
    rtl::PutI32(header.data() + 66, FNoOfVectors);
    rtl::PutU16(header.data() + 70, uint16_t(FDimensions));
    std::vector<uint8_t> descriptions(std::size_t(DescriptionSize) * std::size_t(FDimensions), 0);
    for (int d = 0; d < FDimensions && d < FDescriptions.size(); ++d)
        StringToUTF8Buf(descriptions.data() + std::size_t(d) * DescriptionSize, DescriptionSize - 1,
                        FDescriptions[d]);
    return FFeatureFile->Seek(0, soBeginning) && FFeatureFile->Write(header.data(), HeaderSize) &&
           FFeatureFile->WriteBytes(descriptions) && FMinima->Save(*FFeatureFile) &&
           FMaxima->Save(*FFeatureFile) && FAverages->Save(*FFeatureFile) &&
           FVariances->Save(*FFeatureFile);
}

bool TFeatures::ReadHeaderBlock() {
    std::array<uint8_t, HeaderSize> header{};
    if (!FFeatureFile->Seek(0, soBeginning) || !FFeatureFile->Read(header.data(), HeaderSize))
        return false;
    std::array<uint8_t, kIdBytes> id{};
    std::memcpy(id.data(), kIdText, sizeof(kIdText) - 1);
    if (std::memcmp(id.data(), header.data(), kIdBytes) != 0)
        return false;
    FVersion = rtl::GetU16(header.data() + 64);
    FNoOfVectors = rtl::GetI32(header.data() + 66);
    const int dimensions = rtl::GetU16(header.data() + 70);
    // The descriptions and statistics must lie within the file.
    if (SlotOffset(dimensions, 4) > FFeatureFile->Size())
        return false;
    std::vector<uint8_t> descriptions(std::size_t(DescriptionSize) * std::size_t(dimensions));
    if (!FFeatureFile->Read(descriptions.data(), int64_t(descriptions.size())))
        return false;
    FDescriptions.clear();
    for (int d = 0; d < dimensions; ++d)
        FDescriptions << UTF8FieldToString(descriptions.data() + std::size_t(d) * DescriptionSize,
                                           DescriptionSize - 1);
    NewVectors(dimensions);
    return FMinima->Load(*FFeatureFile) && FMaxima->Load(*FFeatureFile) &&
           FAverages->Load(*FFeatureFile) && FVariances->Load(*FFeatureFile);
}

bool TFeatures::OpenFileRead() {
    const bool read = FFeatureFile->OpenRead(fsRead) && ReadHeaderBlock();
    FValid = read && FVersion == Version && FNoOfVectors > 0;
    FFileChanged = false;
    return read;
}

bool TFeatures::WriteVector(const TVector& AVector) {
    if (!FVector || AVector.Dimensions() != FDimensions || !FFeatureFile->IsOpen())
        return false;
    const int n = FNoOfVectors + 1;
    if (!FFeatureFile->Seek(SlotOffset(FDimensions, n + 10), soBeginning) ||
        !AVector.Save(*FFeatureFile))
        return false;
    FNoOfVectors = n;
    if (n == 1) {
        FMinima->CopyFrom(AVector);
        FMaxima->CopyFrom(AVector);
    }
    FAverages->Add(AVector);
    FVariances->AddSquared(AVector);
    FMinima->UpdateMinima(AVector);
    FMaxima->UpdateMaxima(AVector);
    FFileChanged = true;
    return true;
}

void TFeatures::CloseStatistics() {
    if (!FAverages)
        return;
    if (FNoOfVectors > 0) {
        const double n = FNoOfVectors;
        for (int d = 1; d <= FDimensions; ++d) {
            const double average = FAverages->GetElement(d) / n;
            FAverages->SetElement(d, average);
            FVariances->SetElement(d, FVariances->GetElement(d) / n - average * average);
        }
    } else {
        ThreadMessageDlg(QStringLiteral("Class ") + Caption() + QStringLiteral(" is empty!"),
                         dialogs::TMsgDlgType::mtInformation, {dialogs::TMsgDlgBtn::mbOK});
        FAverages->Clear();
        FVariances->Clear();
    }
    // Rounding can leave a variance slightly below 0.
    for (int d = 1; d <= FDimensions; ++d)
        if (!(FVariances->GetElement(d) >= 0))
            FVariances->SetElement(d, 0);
}

bool TFeatures::ReadVector(int VectorNo, TVector& AVector) {
    if (!FFeatureFile->IsOpen() && !FFeatureFile->OpenRead(fsRead))
        return false;
    return VectorNo >= 1 && VectorNo <= FNoOfVectors &&
           FFeatureFile->Seek(SlotOffset(FDimensions, int64_t(VectorNo) + 10), soBeginning) &&
           AVector.Load(*FFeatureFile);
}

void TFeatures::CloseFile() {
    if (FFileChanged && FFeatureFile->IsOpen()) {
        FValid = WriteHeaderBlock();
        FFileChanged = false;
    }
    FFeatureFile->Close();
}

void TFeatures::GetMinMax(const double* AData, double& Min, double& Max) const {
    Min = 1e20;
    Max = -1e20;
    for (int d = 0; d < FDimensions; ++d) {
        if (AData[d] < Min)
            Min = AData[d];
        if (AData[d] > Max)
            Max = AData[d];
    }
}

const TMatrix* TFeatures::CovMatrix() {
    if (!FCovComplete)
        FCovComplete = BuildCovMatrix();
    return FCovComplete ? FCovMatrix.get() : nullptr;
}

bool TFeatures::BuildCovMatrix() {
    // Vectors written since the last header go to the file first.
    if (FFileChanged)
        CloseFile();
    if (!OpenFileRead())
        return false;
    // A build starts from zero: a cancelled one leaves nothing behind.
    FCovMatrix = std::make_unique<TMatrix>(FDimensions);
    const int n = FNoOfVectors;
    if (n <= 0) {
        FFeatureFile->Close();
        return true;
    }
    bool userBreak = false;
    for (int i = 1; i <= n; ++i) {
        if (i % 10 == 1) {
            const double percent = double(i) * 100.0 / n;
            ReportProgress(float(percent),
                           rtl::Format(QStringLiteral("Building covariance matrix for [%s]: "
                                                      "%0.1n%%"),
                                       {Caption(), percent}),
                           userBreak);
            if (userBreak) {
                FFeatureFile->Close();
                return false;
            }
        }
        if (!ReadVector(i, *FVector)) {
            FFeatureFile->Close();
            return false;
        }
        FVector->Sub(*FAverages);
        FCovMatrix->AddCovarianceVector(*FVector);
    }
    ReportProgress(
        100,
        rtl::Format(QStringLiteral("Building covariance matrix for [%s] completed."), {Caption()}),
        userBreak);
    FFeatureFile->Close();
    for (int a = 1; a <= FDimensions; ++a)
        for (int b = 1; b < a; ++b)
            FCovMatrix->SetElement(b, a, FCovMatrix->GetElement(a, b));
    FCovMatrix->MultiplyByConst(1.0 / n);
    return true;
}

TFeatureList::~TFeatureList() {
    if (FOwnsObjects)
        for (TFeatures* item : FItems)
            delete item;
}

} // namespace korvex
