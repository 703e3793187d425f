#pragma once

// Fixed text metrics and a page host for layout tests of report items: a
// font's text height is its point size in pixels, its descent a fifth of it,
// every character is 6 pixels wide; pages are counted and each new page gets
// the same client rectangle.

#include "platform/canvas/recording_canvas.h"
#include "report/engine/core/rpt_items.h"

#include <QList>
#include <QString>

namespace korvex::test {

class TFixedRptMetrics : public IRptTextMetrics {
public:
    int TextHeight(TTargetInfo&, const QFont& AFont) const override { return AFont.pointSize(); }
    int Descent(TTargetInfo&, const QFont& AFont) const override { return AFont.pointSize() / 5; }
    int TextWidth(TTargetInfo&, const QFont&, const QString& Text) const override {
        return int(Text.size()) * 6;
    }
};

inline QFont PointFont(int Points) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(Points);
    return f;
}

// One text piece received by an output event.
struct TPiece {
    int L, T, Top, Bot;
    QString Text;
    int Points;
};

struct TPieceLog {
    QList<TPiece> Pieces;
    TRptOutEvent Event() {
        return [this](TRptBasic*, int L, int T, int ATop, int ABot, const QString& Text,
                      const QFont& F) {
            Pieces.append({L, T, ATop, ABot, Text, F.pointSize()});
        };
    }
};

class TTestPages : public TRptPages {
public:
    explicit TTestPages(QRect AClient) : Client(AClient) {}
    void NewPage(QRect& ARect) override {
        ++Page;
        ARect = Client;
    }
    bool PageOutput() const override { return Output; }
    QString EvaluateCaption(const QString& S) override {
        QString r = S;
        return r.replace(QLatin1String("=[Page]"), QString::number(Page));
    }
    const IRptTextMetrics& Metrics() const override { return FMetrics; }
    const QFont& DefaultFont() const override { return Font; }

    QRect Client;
    int Page = 1;
    bool Output = true;
    QFont Font = PointFont(10);

private:
    TFixedRptMetrics FMetrics;
};

} // namespace korvex::test
