#include "lib/sources/data_source_aeq4.h"

#include "lib/pri/eval/analysis_info_pri.h"
#include "lib/pri/file/primary_file_set.h"
#include "lib/pri/gain/krym4_gain_par.h"
#include "lib/pri/setup/par_master.h"
#include "lib/settings/ae_system_type.h"
#include "lib/sources/companion_files.h"

#include <QFileInfo>

namespace korvex {

TDataSourceAEQ4::TDataSourceAEQ4() {
    ParMaster().SetSystemType(stKrym4);
}

std::unique_ptr<TAnalysisInfoPRI> TDataSourceAEQ4::NewAnalysisInfo() const {
    return TAnalysisInfo::Create<TAnalysisInfoPRIQ4>();
}

std::unique_ptr<TGainPar> TDataSourceAEQ4::NewGainPar() const {
    return std::make_unique<TKrym4GainPar>();
}

bool TDataSourceAEQ4::LoadParametersFromData() {
    return TDataSourceAET3::LoadParametersFromData();
}

void TDataSourceAEQ4::SetAvailableAttributes() {
    TDataSourceAET3::SetAvailableAttributes();
    for (TAttributeID id : {A_RiseXdB, A_DurXdB, A_MultiPk, A_BufFull, A_XdBnotOK, A_FEFltRatio})
        FAttrsAvailable.Exclude(id);
    if (FPriDtaIFReqAgainstRiseXdB)
        FAttrsAvailable.Include(A_IFreq);
}

QString TDataSourceAEQ4::Caption() const {
    return AESystemTypeName(ParMaster().SystemType()) + QStringLiteral(": ") +
           QFileInfo(FFileName).fileName();
}

bool TDataSourceAEQ4::FormatValid() {
    const bool result = PRIFile() && PRIFile()->Header().Hardware == 1 && Reset();
    FFileNamePriDta = CompanionFileName(FFileName, QStringLiteral(".pridta"));
    FPriDtaIFReqAgainstRiseXdB =
        PRIFile() && korvex::PriDtaIFreqAgainstRiseXdB(FFileName, PRIFile()->Header().FileTag);
    if (FPriDtaIFReqAgainstRiseXdB && Info())
        Info()->SetDTAIFreqValid(true);
    return result;
}

} // namespace korvex
