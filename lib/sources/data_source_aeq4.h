#pragma once

// The PRI data source of the newer hardware generation: the older source with the
// newer decoder and gain records, fewer attributes, and the ".pridta" file that
// can tell that the XdB rise-time field carries the frequency.

#include "lib/sources/data_source_aet3.h"

namespace korvex {

class TDataSourceAEQ4 : public TDataSourceAET3 {
public:
    TDataSourceAEQ4();

    void SetAvailableAttributes() override;
    QString Caption() const override;
    bool FormatValid() override;
    bool LoadParametersFromData() override;

    bool PriDtaIFreqAgainstRiseXdB() const { return FPriDtaIFReqAgainstRiseXdB; }
    const QString& FileNamePriDta() const { return FFileNamePriDta; }

protected:
    std::unique_ptr<TAnalysisInfoPRI> NewAnalysisInfo() const override;
    std::unique_ptr<TGainPar> NewGainPar() const override;

private:
    bool FPriDtaIFReqAgainstRiseXdB = false;
    QString FFileNamePriDta;
};

} // namespace korvex
