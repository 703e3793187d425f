#include "tests/support/drive/drive_output.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace korvex::test {

namespace {

QString AnswerName(dialogs::TModalResult Answer) {
    switch (Answer) {
    case dialogs::mrOk:
        return QStringLiteral("OK");
    case dialogs::mrCancel:
        return QStringLiteral("Cancel");
    case dialogs::mrYes:
        return QStringLiteral("Yes");
    case dialogs::mrNo:
        return QStringLiteral("No");
    default:
        return QString::number(Answer);
    }
}

// The arguments of a driver (without the program): the positional ones and
// the PNG file of "--screenshot=PNG"; False for any other "--" option.
bool SplitDriveArguments(const QStringList& Arguments, QStringList& Positional, QString& Shot,
                         QString* WriteOver) {
    const QString shotOption = QStringLiteral("--screenshot=");
    const QString writeOverOption = QStringLiteral("--write-over=");
    for (const QString& argument : Arguments) {
        if (argument.startsWith(shotOption))
            Shot = argument.mid(shotOption.size());
        else if (WriteOver && argument.startsWith(writeOverOption))
            *WriteOver = argument.mid(writeOverOption.size());
        else if (!argument.startsWith(QStringLiteral("--")))
            Positional << argument;
        else
            return false;
    }
    return true;
}

} // namespace

void PutLine(const QString& Line) {
    const QByteArray bytes = Line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void PutBoxes(const dialogs::TScriptedResponder& Boxes) {
    for (const auto& box : Boxes.Records())
        // A line break inside a box's text stays inside its output line.
        PutLine(QStringLiteral("box: ") +
                QString(box.Text).replace(QLatin1Char('\r'), QLatin1Char(' ')) +
                QStringLiteral(" -> ") + AnswerName(box.Answer));
}

bool DriveArguments(qsizetype Count, QStringList& Positional, QString& Shot,
                    QString* WriteOver) {
    return SplitDriveArguments(QCoreApplication::arguments().mid(1), Positional, Shot,
                               WriteOver) &&
           Positional.size() == Count;
}

bool ShowDrivenWindow(QWidget& Window, const char* Tool) {
    Window.show();
    if (QTest::qWaitForWindowExposed(&Window))
        return true;
    std::fprintf(stderr, "%s: the window was not shown\n", Tool);
    return false;
}

bool SaveDrivenWindow(QWidget& Window, const QString& Path, const char* Tool) {
    if (Path.isEmpty())
        return true;
    QCoreApplication::processEvents();
    if (Window.grab().save(Path, "PNG"))
        return true;
    std::fprintf(stderr, "%s: could not save the window to %s\n", Tool, qPrintable(Path));
    return false;
}

} // namespace korvex::test
