#pragma once

// The status panel: a header label ("Status:") and a lowered inner panel that
// shows the status text; the panel's own text is the status text.

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;

namespace korvex {

class TPanelStatus : public QFrame {
    Q_OBJECT
public:
    explicit TPanelStatus(QWidget* AOwner = nullptr);

    QString Text() const;
    void SetText(const QString& Text);
    QString Header() const;
    void SetHeader(const QString& Header);
    int HeaderWidth() const { return FHeaderWidth; }
    // Values <= 0 mean automatic (-1): the header's own width.
    void SetHeaderWidth(int Width);
    QColor TextColor() const;
    virtual void SetTextColor(const QColor& Color);
    // The lines of text the panel shows at once (1 unless set; at least 1).
    int TextLines() const { return FTextLines; }
    void SetTextLines(int Lines);
    // Places header, inner panel and status label and sets the height.
    virtual void SetSize();

    QLabel* HeaderLabel() const { return FLbHeader; }
    QFrame* StatusPanel() const { return FPnStatus; }
    QLabel* StatusLabel() const { return FLbStatus; }

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    QLabel* FLbHeader;
    QFrame* FPnStatus;
    QLabel* FLbStatus;
    QColor FTextColor;
    int FHeaderWidth = -1;
    int FTextLines = 1;
};

} // namespace korvex
