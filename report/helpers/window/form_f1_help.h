#pragma once

// A form whose F1 key (without shift keys, in any of its controls) opens its
// help keyword. The selection dialog with help is built on it.

#include <QDialog>
#include <QString>

namespace korvex {

class TFormF1Help : public QDialog {
    Q_OBJECT
public:
    // A form built in code; its font is the dialog font, the help keyword empty.
    explicit TFormF1Help(QWidget* AOwner = nullptr);
    ~TFormF1Help() override;

    const QString& HelpJump() const { return FHelpJump; }
    void SetHelpJump(const QString& Topic) { FHelpJump = Topic; }

protected:
    // Sees the keys of every control of the form before they do (key preview).
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QString FHelpJump;
};

} // namespace korvex
