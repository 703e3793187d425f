#pragma once

// A label that reports a click like a button: a row caption that does what
// the button beside it does.

#include <QLabel>
#include <QString>

namespace korvex {

class TClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit TClickLabel(QWidget* Parent = nullptr);
    TClickLabel(const QString& Text, QWidget* Parent);

Q_SIGNALS:
    // The left button was pressed and released over the enabled label.
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;
};

} // namespace korvex
