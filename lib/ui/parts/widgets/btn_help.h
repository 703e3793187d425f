#pragma once

// The Help button: opens its help topic when it has one.

#include "lib/ui/parts/widgets/bit_btn_resource.h"

namespace korvex {

// Opens the help topic without waiting for the browser; a topic that cannot be
// shown is reported in an error box over Parent: a topic without a page as
// "Help topic "..." not found.", a page that no program can show with the
// page's path, also when the browser fails only later (once per request, not
// after Parent has gone). Every way into the help (buttons, F1) goes through
// here, so that no request stays without an answer.
bool ShowHelpOrTell(const QString& Topic, QWidget* Parent);

class TBtnHelp : public TBitBtnResource {
    Q_OBJECT
public:
    explicit TBtnHelp(QWidget* AOwner = nullptr);

    const QString& HelpJump() const { return FHelpJump; }
    void SetHelpJump(const QString& Topic) { FHelpJump = Topic; }

    // With a topic the help opens (a topic that cannot be shown is reported in
    // an error box); without one the normal click.
    void Click() override;

private:
    QString FHelpJump;
};

} // namespace korvex
