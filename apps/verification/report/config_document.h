#pragma once

// The configuration document of a verification: the word-processor document
// that the operator fills in to describe the system under test. Its form
// fields (version, identity and calibration of the signal sources) are kept as
// name=value lines; table 1 "Model" holds one row per rack, table 2 one row per
// channel board. Reading checks the document and raises
// EConfigurationError with the first fault found.

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace korvex {

class EConfigurationError : public std::runtime_error {
public:
    explicit EConfigurationError(const QString& Message);
};

// A row of the Model table: columns 1..6, trimmed.
using TIdData = QStringList;

// A row of the Channel table (columns 6 and 8 are not read).
struct TChData {
    QString ChNo, IdNo, HWRev, FWRev, SQ, TR4M, HP1, HP2, TP4;

    // ChNo as an integer, 0 when it is not one.
    int Channel() const;
    // The number lies in 1..255 and the board has an identity.
    bool Configured() const;
};

struct TVerificationConfig {
    QString FConfigFileName;
    QStringList FConfig; // "name=result" per form field, in document order
    std::vector<TIdData> FIdData;
    std::vector<TChData> FChData;
    int FMasterRackRAD = -1;
    int FRefPelkpCh = 0;
    QString FRefPelkpId;
    int FRefPelkpRAD = 0;
    int FPaxCount = 0;

    // The trimmed result of the form field Name, "not found" when there is none.
    QString GetConfigValue(const QString& Name) const;
    // Column Column (1..6) of the Model row of the rack at RAD; for RAD 0, of
    // the first row whose cell is filled or whose RAD address reads 0. Empty
    // when no row matches.
    QString LookupModelCell(int RAD, int Column) const;
    // Any row of the Channel table is a configured channel.
    bool HasConfiguredChannel() const;
};

// The current version of the document ("Q5Ver").
inline const QString ConfigurationVersion = QStringLiteral("3.1");

using TSetStatus = std::function<void(const QString&)>;

// Reads and checks the document FileName into AConfig (which keeps what was
// read up to a fault). ASystem: for a system verification. Raises
// EConfigurationError.
void ReadConfiguration(TVerificationConfig& AConfig, const QString& FileName, bool ASystem,
                       const TSetStatus& SetStatus);

// Trims characters up to the blank at both ends (cell end marks included).
QString TrimText(const QString& AText);

} // namespace korvex
