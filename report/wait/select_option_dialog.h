#pragma once

// The selection dialog: a prompt and one radio button per choice; OK returns
// the chosen index.

#include <QString>
#include <QStringList>

namespace korvex {

// Index out of range (negative or past the last text) preselects the first
// text. On OK Index receives the choice and the result is True; on Cancel,
// Esc or closing, Index keeps its (corrected) value and the result is False.
// With a help keyword the form shows a Help button and F1 opens the topic.
bool SelectOptionDialogHelp(const QString& ACaption, const QString& APrompt,
                            const QStringList& Texts, const QString& HelpJump, int& Index);
bool SelectOptionDialog(const QString& ACaption, const QString& APrompt, const QStringList& Texts,
                        int& Index);

} // namespace korvex
