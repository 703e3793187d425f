#pragma once

// The folders of the suite's resources: help pages ("help") and document
// templates ("templates"). An installed program finds them in its share
// folder beside its own bin folder; a program run from the build finds the
// build tree's and the source tree's resources.

#include <QString>

namespace korvex {

// The folder of one kind of resource for a program in ProgramFolder: the first
// existing of <program folder>/<share folder>/<kind> (the installed layout,
// "../share/korvex"), <program folder>/resources/<kind>, the build tree's
// resources/<kind> (made at build time) and the source tree's resources/<kind>.
// The last candidate when none exists.
QString ResourceFolderFor(const QString& ProgramFolder, const QString& Kind);

// ResourceFolderFor(QCoreApplication::applicationDirPath(), Kind).
QString ResourceFolder(const QString& Kind);

// The folder of the document templates ("PelkP.template.docx", ...).
QString TemplateFolder();

} // namespace korvex
