#pragma once

// One PDF page as a printer gets it, and that page turned back into pixels by
// pdftoppm (poppler-utils) without antialiasing, so that a test can compare
// paper with an image pixel by pixel.

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <functional>

namespace korvex::test {

// The pdftoppm program, or an empty text when it is not installed.
inline QString Pdftoppm() {
    return QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
}

// Writes a PDF of one page, Pixels device pixels at Dpi without margins, drawn
// by Draw on the printer's painter.
inline void WritePdfPage(const QString& File, QSize Pixels, int Dpi,
                         const std::function<void(QPrinter&, QPainter&)>& Draw) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(File);
    printer.setResolution(Dpi);
    printer.setPageSize(QPageSize(
        QSizeF(double(Pixels.width()) / Dpi, double(Pixels.height()) / Dpi), QPageSize::Inch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setFullPage(true);
    QPainter painter(&printer);
    Draw(printer, painter);
}

// The first page of Pdf rendered by pdftoppm with the size options Size,
// every pixel in or out of a figure; a null image when pdftoppm fails (its
// message in Error).
inline QImage RasterisePdfWith(const QString& Pdf, const QStringList& Size, QString& Error) {
    const QString prefix = QFileInfo(Pdf).absolutePath() + QStringLiteral("/page");
    QProcess process;
    process.start(Pdftoppm(),
                  Size + QStringList{QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                     QStringLiteral("-aa"), QStringLiteral("no"),
                                     QStringLiteral("-aaVector"), QStringLiteral("no"), Pdf,
                                     prefix});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        Error = QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The first page of Pdf at Dpi.
inline QImage RasterisePdf(const QString& Pdf, int Dpi, QString& Error) {
    return RasterisePdfWith(Pdf, {QStringLiteral("-r"), QString::number(Dpi)}, Error);
}

// The first page of Pdf scaled to Pixels (the size of a preview picture).
inline QImage RasterisePdf(const QString& Pdf, QSize Pixels, QString& Error) {
    return RasterisePdfWith(Pdf,
                            {QStringLiteral("-scale-to-x"), QString::number(Pixels.width()),
                             QStringLiteral("-scale-to-y"), QString::number(Pixels.height())},
                            Error);
}

} // namespace korvex::test
