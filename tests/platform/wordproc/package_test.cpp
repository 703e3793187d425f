#include "platform/wordproc/docx_package.h"

#include "lib/files/file_utils.h"
#include "platform/wordproc/relationships.h"
#include "platform/wordproc/word_document.h"
#include "platform/wordproc/word_error.h"
#include "tests/platform/wordproc/word_fixture.h"
#include "tests/support/docxcheck/docx_check.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace korvex {
namespace {

using test::RawZip;

TEST(DocxPackage, RoundTripKeepsPartsWithContentTypesFirst) {
    TDocxPackage package = test::MakePackage("<w:p><w:r><w:t>Hello</w:t></w:r></w:p>");
    package.SetPart("word/media/image1.png", QByteArray("\x89PNG\0\1\2", 7));
    const QString file = QDir(test::FreshDir()).filePath("round.docx");
    package.SaveToFile(file, &ReplaceFileThroughDevice);
    test::ExpectSoundDocx(file);

    const TDocxPackage read = TDocxPackage::FromFile(file);
    EXPECT_EQ(read.PartNames().first(), "[Content_Types].xml");
    EXPECT_EQ(read.PartNames().size(), package.PartNames().size());
    for (const QString& name : package.PartNames()) {
        EXPECT_EQ(read.Part(name), package.Part(name)) << name.toStdString();
    }
    EXPECT_EQ(read.ContentType("word/document.xml"),
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    EXPECT_EQ(read.ContentType("word/media/image1.png"), "image/png");
}

// Every entry's MS-DOS time and date (local headers and central directory).
QList<QPair<int, int>> EntryDosTimes(const QByteArray& Zip) {
    QList<QPair<int, int>> times;
    const auto word = [&Zip](qsizetype At) {
        return int(uchar(Zip[At])) | (int(uchar(Zip[At + 1])) << 8);
    };
    for (qsizetype at = 0; at + 16 <= Zip.size(); ++at) {
        if (Zip.mid(at, 4) == QByteArray("PK\x03\x04", 4))
            times.append({word(at + 10), word(at + 12)});
        else if (Zip.mid(at, 4) == QByteArray("PK\x01\x02", 4))
            times.append({word(at + 12), word(at + 14)});
    }
    return times;
}

// A fixed entry time makes the container the same bytes whenever it is made:
// the time stands in every header as that UTC time.
TEST(DocxPackage, FixedEntryTimeGivesTheSameBytes) {
    TDocxPackage package;
    package.SetPart("[Content_Types].xml", "<Types/>");
    package.SetPart("word/document.xml", "<w:document/>");
    const struct {
        const char* name;
        qint64 seconds;
        int time; // hours << 11 | minutes << 5 | seconds / 2
        int date; // (year - 1980) << 9 | month << 5 | day
    } rows[] = {
        {"16 December 2026, 12:00:01 UTC", 1797422401, 12 << 11, 46 << 9 | 12 << 5 | 16},
        {"before 1980: its first day", 0, 0, 1 << 5 | 1},
    };
    for (const auto& row : rows) {
        package.SetEntryTime(row.seconds);
        const QByteArray bytes = package.ToBytes();
        const QList<QPair<int, int>> times = EntryDosTimes(bytes);
        ASSERT_EQ(times.size(), 4) << row.name;
        for (const auto& [time, date] : times) {
            EXPECT_EQ(time, row.time) << row.name;
            EXPECT_EQ(date, row.date) << row.name;
        }
        EXPECT_EQ(package.ToBytes(), bytes) << row.name;
        EXPECT_EQ(TDocxPackage::FromBytes(bytes, "fixed.docx").Part("word/document.xml"),
                  QByteArray("<w:document/>"));
    }
}

// New names and ids take the first number not in use, also after one was
// freed; names are told apart without regard to case.
TEST(DocxPackage, NewPartNamesAndRelationshipIdsTakeTheFirstFreeNumber) {
    TDocxPackage package;
    EXPECT_EQ(package.UniquePartName("word/media", "image", "png"), "word/media/image1.png");
    for (int i = 1; i <= 3; ++i)
        package.SetPart(package.UniquePartName("word/media", "image", "png"), "x");
    EXPECT_EQ(package.UniquePartName("word/media", "image", "png"), "word/media/image4.png");
    package.RemovePart("word/media/image2.png");
    EXPECT_EQ(package.UniquePartName("word/media", "image", "png"), "word/media/image2.png");
    package.SetPart("WORD/media/IMAGE2.PNG", "y");
    EXPECT_EQ(package.UniquePartName("word/media", "image", "png"), "word/media/image4.png");
    EXPECT_EQ(package.Part("word/media/image2.png"), "y");

    TRelationships rels;
    for (const char* expected : {"rId1", "rId2", "rId3"})
        EXPECT_EQ(rels.Add("t", "a"), expected);
    rels.Remove("rId2");
    EXPECT_EQ(rels.Add("t", "b"), "rId2");
    EXPECT_EQ(rels.Add("t", "c"), "rId4");
    rels.Insert({"rId5", "t", "d", false});
    EXPECT_EQ(rels.Add("t", "e"), "rId6");
    const TRelationships parsed = TRelationships::Parse(rels.Serialize(), "rels");
    TRelationships again = parsed;
    EXPECT_EQ(again.Add("t", "f"), "rId7");
}

TEST(DocxPackage, RefusesUnsafeEntryNames) {
    const struct {
        const char* Case;
        QByteArray Name;
    } rows[] = {
        {"absolute path", "/etc/passwd"},       {"parent folder", "word/../../evil.xml"},
        {"parent at the start", "../evil.xml"}, {"drive letter", "C:/evil.xml"},
        {"backslash", "word\\evil.xml"},        {"empty segment", "word//evil.xml"},
        {"current folder", "./word/evil.xml"},
    };
    for (const auto& row : rows) {
        const QByteArray bytes =
            RawZip({{"[Content_Types].xml", test::ContentTypes}, {row.Name, "x"}});
        try {
            TDocxPackage::FromBytes(bytes, "evil.docx");
            ADD_FAILURE() << row.Case << " accepted";
        } catch (const EWordError& error) {
            EXPECT_TRUE(error.Message().contains("is not accepted")) << row.Case;
        }
    }
}

TEST(DocxPackage, RefusesNamesThatDifferOnlyInCase) {
    const QByteArray bytes = RawZip({{"[Content_Types].xml", test::ContentTypes},
                                     {"word/document.xml", "<a/>"},
                                     {"Word/Document.xml", "<b/>"}});
    EXPECT_THROW(TDocxPackage::FromBytes(bytes, "twice.docx"), EWordError);
}

TEST(DocxPackage, LimitsTheEntriesTheirSizesAndTheExpansion) {
    const QByteArray types = test::ContentTypes;
    // 4 MiB of zeros deflate to a few kilobytes: far more than 100 times.
    const QByteArray zeros(4 << 20, '\0');
    TPackageLimits few;
    few.MaxEntries = 3;
    TPackageLimits small;
    small.MaxEntryBytes = 1000;
    TPackageLimits tight;
    tight.MaxTotalBytes = 600;
    const struct {
        const char* Case;
        QByteArray Bytes;
        TPackageLimits Limits;
        const char* Expected;
    } rows[] = {
        {"too many entries",
         RawZip({{"[Content_Types].xml", types}, {"a", "1"}, {"b", "2"}, {"c", "3"}}), few,
         "more than 3 entries"},
        {"one entry too large",
         RawZip({{"[Content_Types].xml", types}, {"big", QByteArray(1001, 'x')}}), small,
         "larger than 1000 bytes"},
        {"all entries too large",
         RawZip({{"[Content_Types].xml", types}, {"a", QByteArray(400, 'x')}}), tight, "together"},
        {"expands too much",
         RawZip({{"[Content_Types].xml", types}, {"bomb", zeros}}),
         {},
         "expands more than 100 times"},
    };
    for (const auto& row : rows) {
        try {
            TDocxPackage::FromBytes(row.Bytes, "limits.docx", row.Limits);
            ADD_FAILURE() << row.Case << " accepted";
        } catch (const EWordError& error) {
            EXPECT_TRUE(error.Message().contains(row.Expected))
                << row.Case << ": " << error.Message().toStdString();
        }
    }
}

// The default bound takes the largest package the suite writes, a channel
// report of every logical channel, and still refuses one entry past it.
TEST(DocxPackage, TheDefaultEntryBoundTakesTheLargestReport) {
    const TPackageLimits limits;
    EXPECT_GE(limits.MaxEntries, TPackageLimits::LargestReportEntries);
    auto package = [](int Entries) {
        std::vector<std::pair<QByteArray, QByteArray>> entries{
            {"[Content_Types].xml", test::ContentTypes}};
        for (int i = 1; i < Entries; ++i) {
            entries.push_back({"word/media/image" + QByteArray::number(i) + ".png", "x"});
        }
        return RawZip(entries);
    };
    EXPECT_EQ(TDocxPackage::FromBytes(package(limits.MaxEntries), "bound.docx").PartNames().size(),
              limits.MaxEntries);
    try {
        TDocxPackage::FromBytes(package(limits.MaxEntries + 1), "past.docx");
        ADD_FAILURE() << "one entry past the bound accepted";
    } catch (const EWordError& error) {
        EXPECT_TRUE(
            error.Message().contains(QStringLiteral("more than %1 entries").arg(limits.MaxEntries)))
            << error.Message().toStdString();
    }
}

TEST(DocxPackage, RefusesLegacyAndDamagedFiles) {
    QByteArray legacy("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    legacy.append(QByteArray(504, '\0'));
    try {
        TDocxPackage::FromBytes(legacy, "old.doc");
        ADD_FAILURE() << "legacy document accepted";
    } catch (const EWordError& error) {
        EXPECT_EQ(error.Kind(), EWordError::TKind::LegacyFormat);
        EXPECT_EQ(error.Message(), "The document \"old.doc\" is a Word 97-2003 document (.doc); "
                                   "only Word documents (.docx) can be read.");
    }
    const QByteArray good = test::MakePackage("<w:p/>").ToBytes();
    EXPECT_THROW(TDocxPackage::FromBytes(good.left(good.size() / 2), "cut.docx"), EWordError);
    EXPECT_THROW(TDocxPackage::FromBytes("plain text", "text.docx"), EWordError);
}

TEST(DocxPackage, DocumentTypeDeclarationsAreRefused) {
    // An entity that would read a local file if it were expanded.
    TDocxPackage package = test::MakePackage("");
    package.SetPart("word/document.xml",
                    "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY x SYSTEM "
                    "\"file:///etc/passwd\">]><w:document xmlns:w=\"http://schemas.openxmlformats."
                    "org/wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>&x;</w:t></w:r></w:p>"
                    "</w:body></w:document>");
    try {
        TWordDocument document(package, "entity.docx");
        ADD_FAILURE() << "document type accepted";
    } catch (const EWordError& error) {
        EXPECT_TRUE(error.Message().contains("document type declaration"))
            << error.Message().toStdString();
    }
}

TEST(DocxPackage, DeeplyNestedPartsAreRefused) {
    const QByteArray deep =
        QByteArray("<w:r>").repeated(5000) + QByteArray("</w:r>").repeated(5000);
    try {
        TWordDocument document(test::MakePackage("<w:p>" + deep + "</w:p>"), "deep.docx");
        ADD_FAILURE() << "nesting accepted";
    } catch (const EWordError& error) {
        EXPECT_TRUE(error.Message().contains("nested more than 256 deep"))
            << error.Message().toStdString();
    }
}

TEST(DocxPackage, MacrosAreDroppedOnReading) {
    TDocxPackage package = test::MakePackage(
        "<w:p/>", "<Relationship Id=\"rId9\" Type=\"http://schemas.microsoft.com/office/2006/"
                  "relationships/vbaProject\" Target=\"vbaProject.bin\"/>");
    package.SetPart("word/vbaProject.bin", "Sub AutoOpen()");
    package.SetOverrideContentType("word/vbaProject.bin", "application/vnd.ms-office.vbaProject");
    package.SetOverrideContentType("word/document.xml",
                                   "application/vnd.ms-word.document.macroEnabled.main+xml");

    const TDocxPackage read = TDocxPackage::FromBytes(package.ToBytes(), "macro.docm");
    EXPECT_FALSE(read.HasPart("word/vbaProject.bin"));
    EXPECT_FALSE(read.Part("word/_rels/document.xml.rels").contains("vbaProject"));
    EXPECT_FALSE(read.Part("[Content_Types].xml").contains("vbaProject"));
    EXPECT_EQ(read.ContentType("word/document.xml"),
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
}

// A disk that fills in the middle of the document takes the first part of the
// write without an error: the save still fails with the system's reason
// (here "File too large", as "No space left on device" on a full disk), and
// the earlier document keeps its name and its bytes.
TEST(DocxPackage, ASaveOnADiskThatFillsNamesTheReasonAndKeepsTheEarlierFile) {
    TDocxPackage package = test::MakePackage("<w:p><w:r><w:t>Hello</w:t></w:r></w:p>");
    QByteArray picture(200000, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(picture.data()),
                                  picture.size() / int(sizeof(quint32)));
    package.SetPart("word/media/image1.png", picture);
    const QString file = QDir(test::FreshDir()).filePath("full.docx");
    test::MakePackage("<w:p/>").SaveToFile(file, &ReplaceFileThroughDevice);
    QFile earlier(file);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray earlierBytes = earlier.readAll();
    earlier.close();
    QString message;
    {
        test::TFileSizeLimit limit(50000);
        ASSERT_TRUE(limit.Active());
        try {
            package.SaveToFile(file, &ReplaceFileThroughDevice);
            ADD_FAILURE() << "saved beyond the limit";
        } catch (const EWordError& error) {
            message = error.Message();
        }
    }
    EXPECT_EQ(message.toStdString(),
              ("The document \"" + file + "\" cannot be saved: File too large").toStdString());
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), earlierBytes);
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files), QStringList{"full.docx"});
}

} // namespace
} // namespace korvex
