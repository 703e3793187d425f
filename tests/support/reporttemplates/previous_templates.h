#pragma once

// The channel and the system report templates as a site keeps them from the
// previous template builder: made by the suite's own builder, with the fields
// that came later taken out (the line of a stopped report, "Incomplete", and
// the reasons of tests 3, 5 and 6 that could not be evaluated, "T3Reason",
// "T5Reason", "T6Reason"). The inputs of the system template read "Inputs PA0
// to «PALastA»".

#include <QString>
#include <QStringList>

namespace korvex::test {

// The form fields of the previous builder's templates, in document order.
QStringList PreviousChannelReportFieldNames();
QStringList PreviousSystemReportFieldNames();

// Writes "PelkP.template.docx" and "Sys.template.docx" of the previous
// builder into AFolder (made when missing); false with AError when they
// cannot be made or do not hold the previous builder's fields.
bool WritePreviousReportTemplates(const QString& AFolder, QString& AError);

} // namespace korvex::test
