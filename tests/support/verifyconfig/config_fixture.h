#pragma once

// Writer of configuration documents of a verification: the form fields and
// the Model and Channel tables as the operator fills them in. The defaults
// describe the system of the ideal recorded runs (tests/support/verifyrun):
// one rack at RAD address 0 with four parametric inputs, reference channel 1,
// and channel 1 as the run writer sets it up.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace korvex::test {

struct TConfigFixture {
    // Form fields in document order; drop "Q5Ver" for a document without it.
    QList<QPair<QString, QString>> Fields{
        {QStringLiteral("Q5Ver"), QStringLiteral("3.1")},
        {QStringLiteral("FGID"), QStringLiteral("FG-0815")},
        {QStringLiteral("FGCal"), QStringLiteral("K-12")},
        {QStringLiteral("FGCalDate"), QStringLiteral("01.02.2026")},
        {QStringLiteral("AGID"), QStringLiteral("AG-4711")},
        {QStringLiteral("AGCal"), QStringLiteral("K-13")},
        {QStringLiteral("AGCalDate"), QStringLiteral("03.04.2026")}};
    int ModelColumns = 6;
    // Model, system identity, RAD address, PAX count, reference board, reference channel.
    QList<QStringList> ModelRows{{QStringLiteral("KX-7"), QStringLiteral("SY-100"),
                                  QStringLiteral("0"), QStringLiteral("4"),
                                  QStringLiteral("PB-0001"), QStringLiteral("1")}};
    int ChannelColumns = 11;
    // Columns 1..11 of a channel row (shorter rows are filled with empty cells).
    // In a cell of either table a tab is a tab, and CR or LF parts paragraphs.
    QList<QStringList> ChannelRows{ChannelRow(QStringLiteral("1"), QStringLiteral("PB-0001"))};
    // 0, 1 or 2: the tables that the document has.
    int Tables = 2;
    // Channel rows shorter than the table are written with fewer cells when
    // false (a row whose cells cannot all be read).
    bool PadChannelRows = true;

    // A row for the channel of the run writer's default setup.
    static QStringList ChannelRow(const QString& AChNo, const QString& AIdNo);
    void SetField(const QString& AName, const QString& AValue);
    void RemoveField(const QString& AName);
};

// Writes the document as .docx; false when it cannot be written.
bool WriteConfigDocument(const QString& AFileName, const TConfigFixture& AFixture);

} // namespace korvex::test
