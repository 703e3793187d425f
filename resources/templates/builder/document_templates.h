#pragma once

// The word-processor documents that the programs start from: the
// configuration document that the stimulator copies for the operator to fill
// in and the verification reads, and the two report templates of the
// verification. All are .docx documents made here by the document builder.

#include "platform/wordproc/docx_package.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace korvex {

inline const QString ConfigurationTemplateName = QStringLiteral("TamselCfg.docx");
inline const QString ChannelReportTemplateName = QStringLiteral("PelkP.template.docx");
inline const QString SystemReportTemplateName = QStringLiteral("Sys.template.docx");

// The form fields of each document, in document order.
QStringList ConfigurationFieldNames();
QStringList ChannelReportFieldNames();
QStringList SystemReportFieldNames();

// The configuration document: the form fields (the version field holds
// "3.1"), table 1 "Model" (6 columns, a header row and empty rack rows) and
// table 2, the channel table (11 columns, two header rows and empty rows).
TDocxPackage BuildConfigurationTemplate();
// The channel report: its form fields and the 11 diagram placeholders,
// numbered in the order of the diagrams and of their sizes.
TDocxPackage BuildChannelReportTemplate();
// The system report: table 1 the system configuration (4 columns, a header
// row and one row), further tables for the results, its form fields and the 8
// diagram placeholders of the parametric inputs PA0 to PA7.
TDocxPackage BuildSystemReportTemplate();

// Writes the three documents into Folder under the names above, their ZIP
// entries dated EntryTime (seconds since 1970 UTC) when given; raises EWordError.
void WriteDocumentTemplates(const QString& Folder, std::optional<qint64> EntryTime = std::nullopt);

} // namespace korvex
