#pragma once

// The folders of the suite's resources: help pages ("help") and document
// templates ("templates"). An installed program finds them only in its share
// folder beside its own bin folder; a program run from the build tree finds the
// build tree's and the source tree's resources too (not in a package build,
// which names no path of the machine it was built on).

#include <QString>

namespace korvex {

// The folder of one kind of resource for a program in ProgramFolder: the first
// existing of <program folder>/<share folder>/<kind> (the installed layout,
// "../share/korvex"), <program folder>/resources/<kind> and, for a program in
// the build tree, the build tree's resources/<kind> (made at build time) and the
// source tree's resources/<kind>. When none exists: the source tree's for a
// program in the build tree, else the installed one.
QString ResourceFolderFor(const QString& ProgramFolder, const QString& Kind);

// ResourceFolderFor(QCoreApplication::applicationDirPath(), Kind).
QString ResourceFolder(const QString& Kind);

// The folder of the document templates ("PelkP.template.docx", ...).
QString TemplateFolder();

// The folders where templates are looked for before TemplateFolder(), in this
// order: the user's, $XDG_DATA_HOME/korvex/templates (by default
// ~/.local/share/korvex/templates), and the site's, /etc/korvex/templates.
// The templates of the acquisition system (.glm, .kac), which the package
// cannot ship, are copied there; the package's folder belongs to the package.
QString UserTemplateFolder();
QString SiteTemplateFolder();

// The path of the template Name in the first of UserTemplateFolder(),
// SiteTemplateFolder() and PackageFolder that holds it; "" when none does.
QString FindTemplate(const QString& Name, const QString& PackageFolder);

} // namespace korvex
