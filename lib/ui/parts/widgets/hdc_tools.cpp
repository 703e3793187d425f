#include "lib/ui/parts/widgets/hdc_tools.h"

#include "lib/files/file_utils.h"
#include "lib/ui/parts/version/version_flags.h"

#include <QBitmap>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <mutex>

// The art of resources/korvex.qrc, compiled into this library.
static void InitKorvexArt() {
    Q_INIT_RESOURCE(korvex);
}

namespace korvex {

TFontMeasure::TFontMeasure(const QFont& Font) : FFont(Font) {}

int TFontMeasure::TextWidth(const QString& Text) const {
    return QFontMetrics(FFont).horizontalAdvance(Text);
}

int TFontMeasure::LineHeight() const {
    return QFontMetrics(FFont).height();
}

void WrapTextLines(const ITextMeasure& Measure, QStringList& Lines, int Width, int FirstIndent) {
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const int avail = i == 0 ? Width - FirstIndent : Width;
        const QString line = Lines[i];
        // A single character that does not fit cannot be broken further: it
        // stays as it is (a width below one character would cut for ever).
        if (line.size() <= 1 || Measure.TextWidth(line) <= avail)
            continue;
        qsizetype cut = -1;
        for (qsizetype p = line.size() - 1; p >= 0; --p)
            if (line[p].isSpace() && Measure.TextWidth(line.left(p)) <= avail) {
                cut = p;
                break;
            }
        if (cut >= 0) {
            Lines[i] = line.left(cut);
            Lines.insert(i + 1, line.mid(cut + 1));
            continue;
        }
        // No white space gives a fitting part: cut characters from the end
        // (at least one stays); they move to the next line, so no text is lost.
        qsizetype n = line.size() - 1;
        while (n > 1 && Measure.TextWidth(line.left(n)) > avail)
            --n;
        Lines[i] = line.left(n);
        Lines.insert(i + 1, line.mid(n));
    }
}

QList<TPlacedText> DrawTextWithAddOnsLayout(const ITextMeasure& Measure, const QString& Text,
                                            unsigned Format, QRect& Rect, const QString& RightText,
                                            const QString& LeftText) {
    QList<TPlacedText> placed;
    const int gap = Measure.TextWidth(QStringLiteral("W"));
    const int leftWidth = LeftText.isEmpty() ? 0 : Measure.TextWidth(LeftText) + gap;
    const int rightWidth = RightText.isEmpty() ? 0 : Measure.TextWidth(RightText) + gap;
    const bool centred = (Format & DT_CENTER) != 0;
    const bool right = !centred && (Format & DT_RIGHT) != 0;

    QString text = Text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    int firstShort = leftWidth + rightWidth;
    if (centred) {
        const int larger = std::max(leftWidth, rightWidth);
        firstShort = leftWidth > 0 && rightWidth > 0 ? 2 * larger : larger;
    }
    WrapTextLines(Measure, lines, Rect.width(), firstShort);

    const int lineHeight = Measure.LineHeight();
    if (Format & DT_CALCRECT) {
        Rect.setHeight(int(std::max<qsizetype>(1, lines.size())) * lineHeight);
        return placed;
    }
    const int rightEdge = Rect.left() + Rect.width();
    if (!LeftText.isEmpty())
        placed.append({LeftText, Rect.left(), Rect.top(), Rect});
    if (!RightText.isEmpty())
        placed.append({RightText, rightEdge - Measure.TextWidth(RightText), Rect.top(), Rect});
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int width = Measure.TextWidth(lines[i]);
        int x = Rect.left();
        if (centred)
            x = Rect.left() + (Rect.width() - width) / 2;
        else if (right)
            x = rightEdge - width;
        if (i == 0) {
            if (centred) {
                if (leftWidth > 0 && rightWidth == 0)
                    x = std::max(x, Rect.left() + leftWidth);
                else if (rightWidth > 0 && leftWidth == 0)
                    x = std::min(x, rightEdge - rightWidth - width);
            } else if (right) {
                x -= rightWidth;
            } else {
                x += leftWidth;
            }
        }
        placed.append({lines[i], x, Rect.top() + int(i) * lineHeight, Rect});
    }
    return placed;
}

namespace {

int QtAlignment(unsigned Format) {
    int flags = Qt::AlignTop;
    flags |= (Format & DT_CENTER)  ? Qt::AlignHCenter
             : (Format & DT_RIGHT) ? Qt::AlignRight
                                   : Qt::AlignLeft;
    if ((Format & DT_WORDBREAK) && !(Format & DT_SINGLELINE))
        flags |= Qt::TextWordWrap;
    if (Format & DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    return flags;
}

} // namespace

void DrawTextWithAddOns(QPainter& DC, const QString& Text, unsigned Format, QRect& Rect,
                        const QString& RightText, const QString& LeftText) {
    if (RightText.isEmpty() && LeftText.isEmpty()) {
        if (Format & DT_CALCRECT)
            Rect = DC.boundingRect(Rect, QtAlignment(Format), Text);
        else
            DC.drawText(Rect, QtAlignment(Format), Text);
        return;
    }
    const TFontMeasure measure(DC.font());
    const QList<TPlacedText> placed =
        DrawTextWithAddOnsLayout(measure, Text, Format, Rect, RightText, LeftText);
    const int ascent = QFontMetrics(DC.font()).ascent();
    DC.save();
    DC.setClipRect(Rect, Qt::IntersectClip);
    for (const TPlacedText& item : placed)
        DC.drawText(item.X, item.Y + ascent, item.Text);
    DC.restore();
}

void SetFontAngle(TAngledFont& Font, double Angle) {
    Font.Orientation = int(std::nearbyint(Angle * 10.0));
}

void TextOutRotated(QPainter& Canvas, int X, int Y, const QString& Text, double Angle) {
    Canvas.save();
    Canvas.translate(X, Y);
    Canvas.rotate(-Angle);
    Canvas.drawText(0, QFontMetrics(Canvas.font()).ascent(), Text);
    Canvas.restore();
}

void DrawPowerOfTen(QPainter& Canvas, int X, int Y, const QString& Text) {
    const QFontMetrics metrics(Canvas.font());
    const QString ten = QStringLiteral("10");
    Canvas.drawText(X, Y + metrics.ascent(), ten);
    const int raise = int(std::nearbyint(0.4 * metrics.height()));
    Canvas.drawText(X + metrics.horizontalAdvance(ten), Y - raise + metrics.ascent(), Text.mid(2));
}

QPixmap ResourceBitmap(const QString& Name) {
    static std::once_flag once;
    std::call_once(once, [] { InitKorvexArt(); });
    if (Name.isEmpty())
        return {};
    return QPixmap(QStringLiteral(":/korvex/") + Name);
}

bool LoadResourceBitmapMask(const QString& Name, QPixmap& Image, QBitmap& Mask) {
    const QPixmap bitmap = ResourceBitmap(Name);
    if (bitmap.isNull() || bitmap.width() < 2)
        return false;
    const int half = bitmap.width() / 2;
    Image = bitmap.copy(0, 0, half, bitmap.height());
    const QImage right = bitmap.copy(half, 0, half, bitmap.height()).toImage();
    Mask = QBitmap::fromImage(right.convertToFormat(QImage::Format_Mono, Qt::MonoOnly));
    return true;
}

int AddResourceBitmapToImageList(QList<QPixmap>& ImageList, const QString& Name) {
    QPixmap image;
    QBitmap mask;
    if (!LoadResourceBitmapMask(Name, image, mask))
        return -1;
    image.setMask(mask);
    ImageList.append(image);
    return int(ImageList.size() - 1);
}

int64_t ImageByteSize(int Width, int Height, TPixelFormat PixelFormat) {
    int bits = 32;
    switch (PixelFormat) {
    case pf1bit:
        bits = 1;
        break;
    case pf4bit:
        bits = 4;
        break;
    case pf8bit:
        bits = 8;
        break;
    case pf15bit:
        bits = 15;
        break;
    case pf16bit:
        bits = 16;
        break;
    case pf24bit:
        bits = 24;
        break;
    default:
        break;
    }
    return int64_t(Width) * int64_t(Height) * bits / 8;
}

void InstallFontSubstitutes() {
    const QString sans = QStringLiteral("Liberation Sans");
    for (const char* name : {"Arial", "Tahoma", "MS Sans Serif", "Microsoft Sans Serif",
                             "MS Shell Dlg", "MS Shell Dlg 2"})
        QFont::insertSubstitution(QString::fromLatin1(name), sans);
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
}

namespace {

bool FamilyInstalled(const QString& Name) {
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.begin(), families.end(),
                       [&](const QString& f) { return f.compare(Name, Qt::CaseInsensitive) == 0; });
}

} // namespace

bool FontInstalled(const QString& Name) {
    if (FamilyInstalled(Name))
        return true;
    const QString substitute = QFont::substitute(Name);
    return substitute.compare(Name, Qt::CaseInsensitive) != 0 && FamilyInstalled(substitute);
}

QString DialogFontName() {
    const QString status = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (status.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ||
        status.compare(QLatin1String("Microsoft Sans Serif"), Qt::CaseInsensitive) == 0)
        return status;
    if (IsWin2000OrLater())
        return QStringLiteral("MS Shell Dlg 2");
    if (FontInstalled(QStringLiteral("Tahoma")))
        return QStringLiteral("Tahoma");
    return QStringLiteral("MS Shell Dlg");
}

QString DCFontName(QPainter& DC) {
    return QFontInfo(DC.font()).family().left(255);
}

bool FontAvailable(QPainter& Canvas, const QString& Name) {
    QFont font = Canvas.font();
    font.setFamily(Name);
    Canvas.setFont(font);
    const QString selected = QFontInfo(Canvas.font()).family();
    return selected.compare(Name, Qt::CaseInsensitive) == 0 ||
           (FontInstalled(Name) &&
            selected.compare(QFont::substitute(Name), Qt::CaseInsensitive) == 0);
}

QString DrawingFontName(bool PreferTahoma) {
    QImage screen(4, 4, QImage::Format_RGB32);
    QPainter canvas(&screen);
    const QString tahoma = QStringLiteral("Tahoma");
    const QString arial = QStringLiteral("Arial");
    if (PreferTahoma && FontAvailable(canvas, tahoma))
        return tahoma;
    if (FontAvailable(canvas, arial))
        return arial;
    if (FontAvailable(canvas, tahoma))
        return tahoma;
    return QStringLiteral("MS Sans Serif");
}

QString FixedPitchFontName(bool New) {
    return New ? QStringLiteral("Courier New") : QStringLiteral("Courier");
}

QString FitPathToWidth(const ITextMeasure& Measure, const QString& Path, int Width) {
    if (!Path.contains(QLatin1Char('/')))
        return Path;
    QString shortened = Path;
    for (int n = int(Path.size()); n >= 1; --n) {
        shortened = ShortenPath(Path, n);
        if (Measure.TextWidth(shortened) <= Width)
            return shortened;
    }
    if (Width >= 2)
        return FitPathToWidth(Measure, Path, 1);
    return shortened;
}

QString FitTextToWidth(const ITextMeasure& Measure, const QString& Text, int Width) {
    if (Measure.TextWidth(Text) <= Width)
        return Text;
    const QString dots = QStringLiteral("...");
    for (qsizetype n = Text.size() - 1; n >= 1; --n) {
        const QString candidate = Text.left(n) + dots;
        if (Measure.TextWidth(candidate) <= Width)
            return candidate;
    }
    return Text;
}

void FitTextToLabel(QLabel* Label, const QString& Text, int Width) {
    if (!Label)
        return;
    Label->setText(FitTextToWidth(TFontMeasure(Label->font()), Text, Width));
}

QRect SetRectBounds(int Left, int Top, int Height, int Width) {
    return QRect(Left, Top, Width, Height);
}

bool IsDiagramVisible(const QWidget* Diagram) {
    return Diagram != nullptr && Diagram->isVisible() &&
           Diagram->testAttribute(Qt::WA_WState_Created);
}

void BeginArrangerUpdate(QWidget* Arranger, bool UpdateFirst) {
    if (!Arranger)
        return;
    if (UpdateFirst)
        Arranger->repaint();
    Arranger->setUpdatesEnabled(false);
}

void EndArrangerUpdate(QWidget* Arranger) {
    if (!Arranger)
        return;
    Arranger->setUpdatesEnabled(true);
    Arranger->update();
    for (QWidget* child : Arranger->findChildren<QWidget*>())
        child->update();
}

} // namespace korvex
