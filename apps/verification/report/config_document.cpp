#include "apps/verification/report/config_document.h"

#include "platform/rtl/format.h"
#include "platform/wordproc/word_error.h"
#include "platform/wordproc/word_session.h"

#include <algorithm>
#include <iterator>

namespace korvex {

namespace {

constexpr int ModelColumns = 6;
constexpr int ChannelColumns = 11;
// The columns of the Channel table that are read, in the order of TChData.
constexpr int ChannelReadColumns[] = {1, 2, 3, 4, 5, 7, 9, 10, 11};

[[noreturn]] void Fail(const QString& AMessage) {
    throw EConfigurationError(AMessage);
}

int IntOrZero(const QString& AText) {
    return rtl::StrToIntDef(AText, 0);
}

// The trimmed text of a cell; a cell that is not there (merged away) reads empty.
QString CellOrEmpty(const TWordTable& ATable, int ARow, int AColumn) {
    try {
        return TrimText(ATable.CellText(ARow, AColumn));
    } catch (const EWordError&) {
        return {};
    }
}

void ReadModelTable(TVerificationConfig& C, const TWordTable& ATable) {
    C.FIdData.assign(1, TIdData(ModelColumns));
    for (int row = 2; row <= ATable.RowCount(); ++row) {
        for (int column = 1; column <= ModelColumns; ++column) {
            const QString text = CellOrEmpty(ATable, row, column);
            if (text.isEmpty())
                continue;
            // Rows without text add no entry unless a later row has text.
            while (int(C.FIdData.size()) < row - 1)
                C.FIdData.emplace_back(ModelColumns);
            C.FIdData[size_t(row - 2)][column - 1] = text;
        }
    }
}

void CheckModelRows(TVerificationConfig& C, bool ASystem) {
    C.FMasterRackRAD = rtl::StrToIntDef(C.FIdData.front()[2], -1);
    if (!ASystem && C.FMasterRackRAD < 0)
        Fail(QStringLiteral("Invalid Master Rad Address"));
    for (size_t i = 0; i < C.FIdData.size(); ++i) {
        const TIdData& entry = C.FIdData[i];
        if (!entry[5].isEmpty()) {
            if (C.FRefPelkpCh != 0)
                Fail(QStringLiteral("Ref PelkP multiple declaration"));
            C.FRefPelkpCh = IntOrZero(entry[5]);
            C.FRefPelkpId = entry[4];
            C.FRefPelkpRAD = IntOrZero(entry[2]);
        }
        if (i > 0 && !entry[2].isEmpty() && IntOrZero(entry[2]) <= C.FMasterRackRAD)
            Fail(rtl::Format(QStringLiteral("Invalid Rad Addr (%s)"), {entry[2]}));
        if (!entry[3].isEmpty()) {
            int32_t pax = 0;
            if (!rtl::TryStrToInt(entry[3], pax))
                Fail(rtl::Format(QStringLiteral("Invalid PAX Count (%s) specified."), {entry[3]}));
            C.FPaxCount += pax;
        }
    }
    if (ASystem) {
        if (C.FRefPelkpCh == 0)
            Fail(QStringLiteral("No valid Ref PelkP declared"));
        if (C.FRefPelkpId.isEmpty())
            Fail(QStringLiteral("Ref PelkP Id not declared"));
    }
}

void ReadChannelTable(TVerificationConfig& C, const TWordTable& ATable) {
    const int rows = ATable.RowCount();
    C.FChData.assign(size_t(std::max(rows - 1, 0)), TChData{});
    for (int r = 3; r <= rows; ++r) {
        TChData& entry = C.FChData[size_t(r - 3)];
        QString* targets[] = {&entry.ChNo, &entry.IdNo, &entry.HWRev, &entry.FWRev, &entry.SQ,
                              &entry.TR4M, &entry.HP1,  &entry.HP2,   &entry.TP4};
        for (size_t k = 0; k < std::size(ChannelReadColumns); ++k) {
            const int column = ChannelReadColumns[k];
            try {
                *targets[k] = TrimText(ATable.CellText(r, column));
            } catch (const EWordError&) {
                Fail(rtl::Format(QStringLiteral("Error reading data in row %d column %d"),
                                 {r, column}));
            }
        }
    }
}

void ReadDocument(TVerificationConfig& C, TWordDocument& ADocument, bool ASystem) {
    C.FConfig.clear();
    for (int i = 1; i <= ADocument.FormFieldCount(); ++i)
        C.FConfig << rtl::Format(QStringLiteral("%s=%s"),
                                 {ADocument.FormFieldName(i), ADocument.FormFieldResult(i)});

    const QString version = C.GetConfigValue(QStringLiteral("Q5Ver"));
    if (version != ConfigurationVersion) {
        if (version.compare(QStringLiteral("not found"), Qt::CaseInsensitive) == 0)
            Fail(QStringLiteral("Version field not found."));
        Fail(rtl::Format(QStringLiteral("Version \"%s\" expected, \"%s\" found"),
                         {ConfigurationVersion, version}));
    }

    if (ADocument.TableCount() < 1)
        Fail(QStringLiteral("table \"Model\" not found."));
    const TWordTable model = ADocument.Table(1);
    if (model.ColumnCount() != ModelColumns)
        Fail(rtl::Format(QStringLiteral("Wrong column count(expected %d) in table \"Model\"."),
                         {ModelColumns}));
    ReadModelTable(C, model);
    CheckModelRows(C, ASystem);

    if (ADocument.TableCount() < 2)
        Fail(QStringLiteral("Channel table not found"));
    const TWordTable channels = ADocument.Table(2);
    if (channels.ColumnCount() < ChannelColumns)
        Fail(rtl::Format(QStringLiteral("Wrong column count(expected %d) in Channel table"),
                         {ChannelColumns}));
    ReadChannelTable(C, channels);
    if (!ASystem && !C.HasConfiguredChannel())
        Fail(QStringLiteral("No valid channel configured for report"));
}

} // namespace

EConfigurationError::EConfigurationError(const QString& Message)
    : std::runtime_error(Message.toStdString()) {}

QString TrimText(const QString& AText) {
    qsizetype begin = 0;
    qsizetype end = AText.size();
    while (begin < end && AText[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && AText[end - 1].unicode() <= u' ')
        --end;
    return AText.mid(begin, end - begin);
}

int TChData::Channel() const {
    return IntOrZero(ChNo);
}

bool TChData::Configured() const {
    const int channel = Channel();
    return channel >= 1 && channel <= 255 && !IdNo.isEmpty();
}

QString TVerificationConfig::GetConfigValue(const QString& Name) const {
    for (const QString& line : FConfig) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0 && line.left(equals).compare(Name, Qt::CaseInsensitive) == 0)
            return TrimText(line.mid(equals + 1));
    }
    return QStringLiteral("not found");
}

QString TVerificationConfig::LookupModelCell(int RAD, int Column) const {
    if (FIdData.empty() || Column < 1 || FIdData.front().size() < Column)
        return {};
    for (const TIdData& row : FIdData) {
        const bool match = RAD != 0 ? IntOrZero(row[2]) == RAD
                                    : !row[Column - 1].isEmpty() || IntOrZero(row[2]) == 0;
        if (match)
            return TrimText(row[Column - 1]);
    }
    return {};
}

bool TVerificationConfig::HasConfiguredChannel() const {
    for (const TChData& entry : FChData)
        if (entry.Configured())
            return true;
    return false;
}

void ReadConfiguration(TVerificationConfig& AConfig, const QString& FileName, bool ASystem,
                       const TSetStatus& SetStatus) {
    TVerificationConfig& C = AConfig;
    C.FConfigFileName = FileName;
    SetStatus(rtl::Format(QStringLiteral("Reading Configuration file %s..."), {FileName}));
    C.FRefPelkpCh = 0;
    C.FRefPelkpId.clear();
    C.FMasterRackRAD = -1;
    C.FPaxCount = 0;

    SetStatus(QStringLiteral("Opening MS-Word..."));
    TWordSession word;
    TWordDocument* document = nullptr;
    // Whatever happens, the status is emptied and the document closed unsaved.
    struct TCleanUp {
        const TSetStatus& Status;
        TWordSession& Word;
        TWordDocument*& Document;
        ~TCleanUp() {
            Status(QString());
            Word.DestroyDocument(Document, true);
            Word.CloseWord();
        }
    } cleanUp{SetStatus, word, document};

    if (!word.StartWord(false))
        Fail(QStringLiteral("MS-Word is required to use this function."));
    word.SetVisible(false);
    // A legacy .doc that the layer cannot read (no converter, or the conversion
    // failed), or a name that holds no regular file, says so after the opening
    // message: that is what the operator can mend.
    QString reason;
    try {
        document = word.OpenDocument(FileName, true, true);
    } catch (const EWordError& e) {
        document = nullptr;
        if (e.Kind() == EWordError::TKind::LegacyFormat ||
            e.Kind() == EWordError::TKind::NotRegularFile)
            reason = QStringLiteral("\r\n") + e.Message();
    }
    if (!document)
        Fail(QStringLiteral("Error opening Configuration file ") + FileName + reason);
    try {
        ReadDocument(C, *document, ASystem);
    } catch (const EWordError& e) {
        // A table or field that the layer cannot read is a fault of the document.
        Fail(e.Message());
    }
}

} // namespace korvex
