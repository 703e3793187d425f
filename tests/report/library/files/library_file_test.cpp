#include "report/library/files/library_file.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <cstring>

namespace korvex {
namespace {

QByteArray ReadAll(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& Path, const QByteArray& Bytes) {
    QDir().mkpath(Path.left(Path.lastIndexOf('/')));
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// A payload of Bytes written at the file's position.
TLoadSaveProc Writes(const QByteArray& Bytes) {
    return [Bytes](TFile& F) { return F.WriteString(Bytes); };
}

TEST(LibraryFile, GoldenHeaderBytes) {
    const QString path = test::FreshDir() + "/e.kfl";
    TLibraryFile entry(rKFL, path);
    ASSERT_TRUE(entry.Save("Nm", "Au", Writes("xyz"), 3));
    const QByteArray bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 1027);
    // Identification, CR LF 0x1A, zero padding to 32; version 256, header size
    // 1024, total 1027, payload 3, kind 4.
    const QByteArray head =
        QByteArray::fromHex("4b6f72766578205265706f7369746f727920456e7472790d0a1a0000000000"
                            "00"
                            "0001"
                            "0004"
                            "03040000"
                            "03000000"
                            "04");
    EXPECT_EQ(bytes.left(45).toHex(), head.toHex());
    EXPECT_EQ(bytes.mid(45, 211), QByteArray(211, '\0'));
    EXPECT_EQ(bytes.mid(256, 3), QByteArray("Nm\0", 3));
    EXPECT_EQ(bytes.mid(259, 253), QByteArray(253, '\0'));
    EXPECT_EQ(bytes.mid(512, 3), QByteArray("Au\0", 3));
    EXPECT_EQ(bytes.mid(515, 509), QByteArray(509, '\0'));
    EXPECT_EQ(bytes.mid(1024), QByteArray("xyz"));
}

TEST(LibraryFile, RoundTripPerKindAndKindMismatch) {
    const QString dir = test::FreshDir();
    for (int k = 0; k < LibraryTypeCount; ++k) {
        const auto kind = TLibraryType(k);
        const QString path = dir + "/sub/e" + LibraryKinds(kind).Ext;
        TLibraryFile saved(kind, path);
        ASSERT_TRUE(saved.Save(QString::fromUtf8("Näme %1").arg(k), "author", Writes("payload"), 7))
            << k;
        EXPECT_TRUE(saved.Name().isEmpty()) << "Save keeps the object's fields";
        for (int other = 0; other < LibraryTypeCount; ++other) {
            TLibraryFile reader(TLibraryType(other), path);
            QByteArray payload;
            const bool loaded = reader.Load([&payload](TFile& F) {
                payload.resize(7);
                return F.Read(payload.data(), 7);
            });
            EXPECT_EQ(loaded, other == k) << k << " read as " << other;
            EXPECT_FALSE(reader.IsOpen());
            if (other == k) {
                EXPECT_EQ(reader.Name(), QString::fromUtf8("Näme %1").arg(k));
                EXPECT_EQ(reader.Author(), "author");
                EXPECT_EQ(payload, "payload");
            } else {
                EXPECT_TRUE(reader.Name().isEmpty());
            }
        }
    }
}

TEST(LibraryFile, HeaderValidity) {
    const QString dir = test::FreshDir();
    const std::vector<uint8_t> good = MakeLibraryHeader(rKLC, "n", "a", 0);
    const QByteArray base(reinterpret_cast<const char*>(good.data()), int(good.size()));
    const struct {
        const char* name;
        int at;   // -1: no change
        int size; // bytes of the file
        uint16_t value;
        bool valid;
    } rows[] = {
        {"as written", -1, 1024, 0, true},     {"version 255", 32, 1024, 255, true},
        {"version 257", 32, 1024, 257, false}, {"header size 512", 34, 1024, 512, false},
        {"short file", -1, 1023, 0, false},    {"identification changed", 0, 1024, 0x6b, false},
    };
    for (const auto& row : rows) {
        QByteArray bytes = base.left(row.size);
        if (row.at >= 0) {
            bytes[row.at] = char(row.value & 0xff);
            if (row.at != 0)
                bytes[row.at + 1] = char(row.value >> 8);
        }
        const QString path = dir + "/" + row.name + ".klc";
        WriteAll(path, bytes);
        TLibraryFile entry(rKLC, path);
        EXPECT_EQ(entry.ReadHeader(true), row.valid) << row.name;
        EXPECT_EQ(entry.Name(), row.valid ? "n" : "") << row.name;
    }
    TLibraryFile missing(rKLC, dir + "/missing.klc");
    EXPECT_FALSE(missing.ReadHeader(true));
}

TEST(LibraryFile, NameCutAtWholeCharacter) {
    const QString dir = test::FreshDir();
    const struct {
        const char* name;
        QString text;
        QString stored;
    } rows[] = {
        {"300 ASCII characters", QString(300, 'a'), QString(255, 'a')},
        // 254 ASCII bytes, then a two-byte character that would end at byte 256.
        {"multi-byte at byte 255", QString(254, 'b') + QString::fromUtf8("é") + "c",
         QString(254, 'b')},
    };
    for (const auto& row : rows) {
        const QString path = dir + "/" + row.name + ".k2d";
        ASSERT_TRUE(TLibraryFile(rK2D, path).Save(row.text, row.text, Writes(""), 0));
        TLibraryFile entry(rK2D, path);
        ASSERT_TRUE(entry.ReadHeader(true)) << row.name;
        EXPECT_EQ(entry.Name(), row.stored) << row.name;
        EXPECT_EQ(entry.Author(), row.stored) << row.name;
    }
}

TEST(LibraryFile, RewriteHeaderKeepsOtherBytes) {
    const QString dir = test::FreshDir();
    const QString path = dir + "/e.kls";
    ASSERT_TRUE(TLibraryFile(rKLS, path).Save(QString(40, 'x'), "old author", Writes("body"), 4));
    // A byte unknown to this version, in a reserved area: it must survive.
    QByteArray bytes = ReadAll(path);
    bytes[100] = 'R';
    WriteAll(path, bytes);

    TLibraryFile entry(rKLS, path);
    ASSERT_TRUE(entry.ReadHeader(true));
    entry.SetName("new");
    entry.SetAuthor("me");
    ASSERT_TRUE(entry.RewriteHeader());
    EXPECT_FALSE(entry.IsOpen());
    QByteArray expected = bytes;
    std::memset(expected.data() + 256, 0, 256);
    std::memset(expected.data() + 512, 0, 256);
    std::memcpy(expected.data() + 256, "new", 3);
    std::memcpy(expected.data() + 512, "me", 2);
    EXPECT_EQ(ReadAll(path), expected);

    const QString other = dir + "/notes.kls";
    const QByteArray text = QByteArray(1500, 'q');
    WriteAll(other, text);
    TLibraryFile stranger(rKLS, other);
    stranger.SetName("x");
    EXPECT_FALSE(stranger.RewriteHeader());
    EXPECT_EQ(ReadAll(other), text);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"e.kls", "notes.kls"}))
        << "no temporary left";
}

TEST(LibraryFile, FailingPayloadWriterKeepsOldEntry) {
    const QString dir = test::FreshDir();
    const QString path = dir + "/e.kcl";
    ASSERT_TRUE(TLibraryFile(rKCL, path).Save("old", "a", Writes("old payload"), 11));
    const QByteArray before = ReadAll(path);
    TLibraryFile entry(rKCL, path);
    EXPECT_FALSE(entry.Save(
        "new", "a", [](TFile& F) { return F.WriteString(QByteArray("half")) && false; }, 4));
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"e.kcl"})
        << "no temporary left";
}

TEST(LibraryFile, NewEntriesFollowTheUmask) {
    const QString dir = test::FreshDir();
    const QString path = dir + "/entry.kfl";
    const mode_t old = ::umask(077);
    const bool saved = TLibraryFile(rKCL, path).Save("private", "a", Writes("body"), 4);
    ::umask(old);
    ASSERT_TRUE(saved);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 1) << "no file left beside";
}

TEST(LibraryFile, NewNameRule) {
    const QString root = test::FreshDir() + "/Library";
    SetLibraryRoot(root);
    ASSERT_TRUE(CreateLibraryRoot());
    EXPECT_EQ(LibraryKinds(rK3D).Path, root + "/k3d");
    EXPECT_EQ(NewLibraryFileName(rK3D, ""), root + "/k3d/klib0000.k3d");

    WriteAll(root + "/klc/klib0000.klc", "x");
    WriteAll(root + "/k2d/deep/klib0002.k2d", "x");
    EXPECT_EQ(NewLibraryFileName(rKFL, ""), root + "/kfl/klib0001.kfl") << "a gap is filled";
    WriteAll(root + "/kfl/klib0001.kfl", "x");
    WriteAll(root + "/other/KLIB0003.TXT", "x");
    EXPECT_EQ(NewLibraryFileName(rKFL, root + "/kfl/mine"), root + "/kfl/mine/klib0004.kfl")
        << "any file of any case blocks a number";
}

TEST(LibraryFile, NewNameNeverReusesAnEntry) {
    const QString root = test::FreshDir() + "/Library";
    SetLibraryRoot(root);
    QDir().mkpath(root + "/klc");
    for (int n = 0; n <= 9999; ++n) {
        QFile f(root + "/klc/" + QStringLiteral("klib%1.klc").arg(n, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(NewLibraryFileName(rKLC, ""), "");
    SetLibraryRoot(DefaultLibraryRoot());
}

TEST(LibraryFileList, OneBasedAccess) {
    TLibraryFileList list;
    list.Add(std::make_unique<TLibraryFile>(rKLC, "a"));
    list.Add(std::make_unique<TLibraryFile>(rKLC, "b"));
    EXPECT_EQ(list.GetLibraryFile(0), nullptr);
    EXPECT_EQ(list.GetLibraryFile(1)->FileName(), "a");
    EXPECT_EQ(list.GetLibraryFile(2)->FileName(), "b");
    EXPECT_EQ(list.GetLibraryFile(3), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
} // namespace korvex
