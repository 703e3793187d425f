#include "lib/sources/file_data_source.h"

#include "lib/dataflow/sets/analysis_info.h"
#include "lib/dataflow/userattr/basic_data.h"
#include "lib/files/file_utils.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/model/acquisition/pax_converter.h"
#include "lib/model/fields/field_evaluator.h"
#include "lib/model/fields/flt_variables.h"
#include "lib/pri/setup/marker_list.h"
#include "lib/pri/setup/par_master.h"
#include "lib/sources/companion_files.h"
#include "lib/text/blocks/huge_comment.h"

#include <QFileInfo>

#include <algorithm>

namespace korvex {

TFileDataSource::TFileDataSource() : FParMaster(std::make_unique<TParMaster>(stUnknown)) {
    FFirstSetNo = FParMaster->MarkerList().StartSet();
    FLastSetNo = FParMaster->MarkerList().TermSet();
}

TFileDataSource::~TFileDataSource() = default;

TMarkerList& TFileDataSource::MarkerList() const {
    return FParMaster->MarkerList();
}

void TFileDataSource::SetFileName(const QString& Name) {
    FFileName = Name.isEmpty() ? Name : NormalizedPath(Name);
    FFeatureFileName = CompanionFileName(FFileName, QStringLiteral(".trf"));
    SetLastTxtFile(CompanionFileName(Name, QStringLiteral(".txt")));
    FBaseFileName = FFileName;
}

QString TFileDataSource::ParMasterFileName() const {
    return CompanionFileName(FFileName, QStringLiteral(".kac"));
}

bool TFileDataSource::LoadParameters() {
    if (FParMaster->LoadFromFile(ParMasterFileName()))
        return true;
    return LoadParametersFromData();
}

bool TFileDataSource::DoReset() {
    const bool result = TDataSource::DoReset();
    FileReset();
    return result;
}

void TFileDataSource::FileReset() {
    FIsFirst = true;
    FEndOfFile = false;
    FNewOnlineData = false;
    FLastValidSet = GetSetsOnFile();
    const int32_t start = MarkerList().StartSet();
    const int32_t first = std::clamp<int32_t>(start, 1, std::max<int32_t>(1, FLastValidSet.load()));
    FFirstSetNo = first;
    FLastSetNo = first;
}

int32_t TFileDataSource::GetLastValidSet() const {
    return GetOnline() ? FLastValidSet.load() : GetSetsOnFile();
}

double TFileDataSource::GetCurrentDataSizeMB() const {
    return double(GetSetsOnFile()) * 32.0 / 1048576.0;
}

QString TFileDataSource::GetFirstTimeString(bool) const {
    return {};
}
QString TFileDataSource::GetLastTimeString(bool) const {
    return {};
}

void TFileDataSource::ConnectOnline(bool, bool) {}

void TFileDataSource::DoAcqInvalid() {
    if (FOnAcqInvalid)
        FOnAcqInvalid(GetOnline());
    if (GetOnline())
        FLastValidSet = 0;
}

void TFileDataSource::DoAcqRestart() {
    if (FOnAcqRestart)
        FOnAcqRestart(GetOnline());
    FLastValidSet = GetSetsOnFile();
}

void TFileDataSource::DoAcqResume() {
    if (FOnAcqResume)
        FOnAcqResume(GetOnline());
    FLastValidSet = GetSetsOnFile();
}

void TFileDataSource::DoAcqSuspend() {
    if (FOnAcqSuspend)
        FOnAcqSuspend(GetOnline());
    if (GetOnline())
        UpdateReadHeader();
    FLastValidSet = GetSetsOnFile();
}

void TFileDataSource::DoAcqRunning(int ALastValidSet) {
    FNewOnlineData = true;
    FLastValidSet = std::max<int32_t>(ALastValidSet, GetSetsOnFile());
    if (FOnAcqRunning)
        FOnAcqRunning(GetOnline(), FLastValidSet);
}

void TFileDataSource::AssignSettings(const TFileDataSource& Source) {
    if (PaxConverter() && Source.PaxConverter())
        PaxConverter()->Assign(Source.PaxConverter());
    SetCalTimings(Source.CalTimings());
    FEnbFeatureFile = Source.FEnbFeatureFile;
    if (BasicData() && Source.BasicData())
        BasicData()->Info()->FUserAbsOffset = Source.BasicData()->Info()->FUserAbsOffset;
    if (Variables() && Source.Variables())
        Variables()->Assign(*Source.Variables());
}

void TFileDataSource::AddEvaluatorFields(const TFileDataSource* ASource,
                                         TFieldEvaluator& AEvaluator) {
    if (!ASource)
        return;
    AEvaluator.AddDefaultFields();
    const QFileInfo data(ASource->FFileName);
    const QFileInfo setup(ASource->SetupFileName());
    const QString title = ASource->FParAdmin ? ASource->FParAdmin->Comment().Caption() : QString();
    AEvaluator.AddField(QStringLiteral("=[AcqTitle]"), QStringLiteral("Acquisition title"), title);
    AEvaluator.AddField(QStringLiteral("=[FileName]"), QStringLiteral("Data File name"),
                        data.fileName());
    AEvaluator.AddField(QStringLiteral("=[FileName /P]"),
                        QStringLiteral("Data File name including path"), ASource->FFileName);
    AEvaluator.AddField(QStringLiteral("=[FileName /E]"),
                        QStringLiteral("Data File name without extension"),
                        data.completeBaseName());
    AEvaluator.AddField(QStringLiteral("=[FileNameSetup]"), QStringLiteral("Glm file name"),
                        setup.fileName());
    AEvaluator.AddField(QStringLiteral("=[FileNameSetup /P]"),
                        QStringLiteral("Glm file name including path"), ASource->SetupFileName());
}

} // namespace korvex
