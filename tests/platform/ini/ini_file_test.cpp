#include "platform/ini/ini_file.h"

#include "lib/settings/settings_files.h"
#include "platform/registry/lockedfile/locked_file.h"
#include "tests/support/other_user.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvex {
namespace {

// The programs hand the file layer's writer to the settings through
// lib/settings; these tests of the layer below do the same.
[[maybe_unused]] const bool kWriterHandedDown = (UseFileLayerForSettings(), true);

QString WriteText(const QByteArray& text) {
    const QString path = test::FreshDir() + "/test.ini";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

QByteArray ReadText(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

const QByteArray kSample = "; suite settings\n"
                           "[MessageCommunication]\n"
                           "PRIFile = /data/run1.pri \n"
                           "TRAFile=<none>\n"
                           "Quoted=\"  padded  \"\n"
                           "Empty=\n"
                           "\n"
                           "[Numbers]\n"
                           "Dec=-42\n"
                           "Hex=$1F\n"
                           "CHex=0x10\n"
                           "Bad=12a\n"
                           "Real=2.5\n"
                           "Comma=2,5\n"
                           "[numbers]\n"
                           "Dec=99\n";

TEST(IniFile, ReadsLikeTheProfileFunctions) {
    const TIniFile ini(WriteText(kSample));
    struct Row {
        const char* name;
        const char* section;
        const char* key;
        QString expected;
    };
    const Row rows[] = {
        {"blanks around value dropped", "MessageCommunication", "PRIFile", "/data/run1.pri"},
        {"section and key ignore case", "messagecommunication", "prifile", "/data/run1.pri"},
        {"plain value", "MessageCommunication", "TRAFile", "<none>"},
        {"one pair of quotes removed", "MessageCommunication", "Quoted", "  padded  "},
        {"empty value is no default", "MessageCommunication", "Empty", ""},
        {"missing key gives default", "MessageCommunication", "Other", "default"},
        {"missing section gives default", "Nowhere", "PRIFile", "default"},
        {"first section of a name counts", "NUMBERS", "Dec", "-42"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ini.ReadString(row.section, row.key, "default"), row.expected) << row.name;
}

TEST(IniFile, ReadsNumbers) {
    const TIniFile ini(WriteText(kSample));
    EXPECT_EQ(ini.ReadInteger("Numbers", "Dec", 0), -42);
    EXPECT_EQ(ini.ReadInteger("Numbers", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Numbers", "CHex", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Numbers", "Bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Numbers", "Missing", 7), 7);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Numbers", "Real", 0), 2.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Numbers", "Comma", 1.0), 1.0);
    EXPECT_TRUE(ini.ReadBool("Numbers", "Dec", false));
    EXPECT_TRUE(ini.ReadBool("Numbers", "Missing", true));
}

TEST(IniFile, WriteChangesOnlyItsLineAndKeepsSpelling) {
    const QString path = WriteText(kSample);
    TIniFile ini(path);
    ini.WriteString("messagecommunication", "trafile", "/data/run1.tra");
    QByteArray expected = kSample;
    expected.replace("TRAFile=<none>", "TRAFile=/data/run1.tra");
    EXPECT_EQ(ReadText(path), expected);
}

TEST(IniFile, NewKeyGoesAfterTheLastLineOfItsSection) {
    const QString path = WriteText(kSample);
    TIniFile ini(path);
    ini.WriteInteger("MessageCommunication", "Count", 3);
    QByteArray expected = kSample;
    expected.replace("Empty=\n\n", "Empty=\nCount=3\n\n");
    EXPECT_EQ(ReadText(path), expected);
}

TEST(IniFile, NewSectionIsAppendedAndFileCreated) {
    const QString path = test::FreshDir() + "/new.ini";
    TIniFile ini(path);
    ini.WriteBool("A", "On", true);
    ini.WriteFloat("B", "X", 0.25);
    EXPECT_EQ(ReadText(path), QByteArray("[A]\nOn=1\n[B]\nX=0.25\n"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "B"}));
}

TEST(IniFile, CrLfFilesStayCrLf) {
    const QString path = WriteText("[S]\r\nK=1\r\n");
    TIniFile ini(path);
    ini.WriteString("S", "L", "2");
    EXPECT_EQ(ReadText(path), QByteArray("[S]\r\nK=1\r\nL=2\r\n"));
}

TEST(IniFile, SectionQueriesAndDeletes) {
    const QString path = WriteText(kSample);
    TIniFile ini(path);
    EXPECT_TRUE(ini.SectionExists("numbers"));
    EXPECT_TRUE(ini.ValueExists("Numbers", "real"));
    EXPECT_FALSE(ini.ValueExists("Numbers", "Nothing"));
    EXPECT_EQ(ini.ReadSection("MessageCommunication"),
              (QStringList{"PRIFile", "TRAFile", "Quoted", "Empty"}));
    EXPECT_EQ(ini.ReadSectionValues("MessageCommunication").at(0), "PRIFile=/data/run1.pri");
    ini.DeleteKey("Numbers", "HEX");
    EXPECT_FALSE(ini.ValueExists("Numbers", "Hex"));
    ini.EraseSection("MESSAGECOMMUNICATION");
    EXPECT_FALSE(ini.SectionExists("MessageCommunication"));
    // The comment before the first section stays.
    EXPECT_TRUE(ReadText(path).startsWith("; suite settings\n[Numbers]\n"));
}

TEST(IniFile, RefusesTextsThatWouldBreakTheLines) {
    const QString path = WriteText(kSample);
    TIniFile ini(path);
    EXPECT_THROW(ini.WriteString("S", "K", "two\nlines"), EIniFileException);
    EXPECT_THROW(ini.WriteString("S", "K=V", "x"), EIniFileException);
    EXPECT_THROW(ini.WriteString("S]x", "K", "x"), EIniFileException);
    EXPECT_THROW(ini.WriteString("S", "", "x"), EIniFileException);
    EXPECT_EQ(ReadText(path), kSample);
}

TEST(IniFile, UnwritableFileRaises) {
    TIniFile ini(test::FreshDir() + "/missing-folder/x.ini");
    EXPECT_THROW(ini.WriteString("S", "K", "v"), EIniFileException);
}

// A file from the Windows version: "µ" as the Windows-1252 byte 0xB5, next to a
// line in UTF-8 and CR LF line ends.
const QByteArray kMixed = "[Acquisition]\r\n"
                          "Unit=\xB5s\r\n"
                          "Operator=J\xC3\xBCrgen\r\n"
                          "Note=caf\xE9 \x80 \x81\r\n"
                          "Last=no line end";

TEST(IniFile, ValuesAreUtf8WhereValidElseWindows1252) {
    const TIniFile ini(WriteText(kMixed));
    EXPECT_EQ(ini.ReadString("Acquisition", "Unit", ""), QString::fromUtf8("\u00B5s"));
    EXPECT_EQ(ini.ReadString("Acquisition", "Operator", ""), QString::fromUtf8("J\u00FCrgen"));
    EXPECT_EQ(ini.ReadString("Acquisition", "Note", ""),
              QString::fromUtf8("caf\u00E9 \u20AC \u0081"));
    EXPECT_EQ(ini.ReadString("Acquisition", "Last", ""), "no line end");
}

TEST(IniFile, UntouchedLinesAreWrittenBackByteForByte) {
    const QString path = WriteText(kMixed);
    TIniFile ini(path);
    ini.WriteString("Acquisition", "Operator", QString::fromUtf8("\u00B5s"));
    ini.WriteString("Acquisition", "Gain", "40");
    EXPECT_EQ(ReadText(path), QByteArray("[Acquisition]\r\n"
                                         "Unit=\xB5s\r\n"
                                         "Operator=\xC2\xB5s\r\n"
                                         "Note=caf\xE9 \x80 \x81\r\n"
                                         "Last=no line end\r\n"
                                         "Gain=40\r\n"));
    EXPECT_EQ(ini.ReadString("Acquisition", "Unit", ""), QString::fromUtf8("\u00B5s"));
    EXPECT_EQ(ini.ReadString("Acquisition", "Operator", ""), QString::fromUtf8("\u00B5s"));
}

// Tests run as root, whom no permission stops from reading: the file is made
// unreadable by a folder in its place, or by failing its reads on purpose.
TEST(IniFile, UnreadableFileRaisesAndIsLeftAlone) {
    const QString dir = test::FreshDir();
    const QString folder = dir + "/folder.ini";
    ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
    EXPECT_THROW(TIniFile(folder).WriteString("S", "K", "v"), EIniFileException);
    EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());

    const QString path = WriteText(kSample);
    SetUnreadableSettingsFile(path);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Numbers", "Dec", "default"), "default");
    EXPECT_THROW(ini.WriteString("S", "K", "v"), EIniFileException);
    EXPECT_THROW(ini.DeleteKey("Numbers", "Dec"), EIniFileException);
    EXPECT_THROW(ini.EraseSection("Numbers"), EIniFileException);
    SetUnreadableSettingsFile({});
    EXPECT_EQ(ReadText(path), kSample);
}

// A link under the settings name (in a settings folder that somebody else
// may write) is replaced by the settings file, never written through: the
// file it points to stays as it was. A write does not read through another
// user's link either, so that none of its target's lines comes into the new
// settings file; through the user's own link (root's, in this test) it does,
// and those lines are kept.
TEST(IniFile, ALinkUnderTheNameIsReplacedNeverWrittenThrough) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root";
    const QByteArray important = "[Mine]\nSecret=1\n";
    const struct {
        const char* Name;
        uid_t Owner;
        bool Read;
    } rows[] = {
        {"the user's own link", 0, true},
        {"another user's link", 64002, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString dir = test::FreshDir();
        const QString target = dir + "/important.txt";
        const QString name = dir + "/korvex.ini";
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(important);
        }
        ASSERT_EQ(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()),
            0);
        ASSERT_EQ(::lchown(QFile::encodeName(name).constData(), row.Owner, row.Owner), 0);
        TIniFile ini(name);
        EXPECT_EQ(ini.ReadString("Mine", "Secret", "none"), "1") << "a read follows any link";
        ini.WriteString("ZUNTEL", "InitialDir", "/data");
        EXPECT_EQ(ReadText(target), important) << "the file behind the link is untouched";
        EXPECT_FALSE(QFileInfo(name).isSymLink());
        EXPECT_EQ(ReadText(name),
                  (row.Read ? important : QByteArray()) + "[ZUNTEL]\nInitialDir=/data\n");
    }
}

// Another user's settings file in a folder that others may write is not the
// user's: read as the user's own settings it gives the defaults, and a save
// leaves it as it is and says so; as an input (an INI file that comes with a
// recording) it is read.
TEST(IniFile, AnotherUsersFileIsNotTakenForTheUsersOwnSettings) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "a file of another user needs root";
    const QString dir = test::FreshDir();
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0777), 0);
    const QByteArray planted = "[Library]\nLibraryRoot=/srv/elsewhere\n";
    const QString name = dir + "/korvex.ini";
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(planted);
    }
    ASSERT_EQ(::chown(QFile::encodeName(name).constData(), test::kSecondUser, test::kSecondUser),
              0);
    for (const TIniReads reads : {TIniReads::EveryCall, TIniReads::OncePerRun}) {
        TIniFile own(name, true, reads);
        EXPECT_EQ(own.ReadString("Library", "LibraryRoot", "default"), "default");
        EXPECT_FALSE(own.SectionExists("Library"));
        try {
            own.WriteString("ZUNTEL", "InitialDir", "/data");
            ADD_FAILURE() << "a save over another user's file reports no failure";
        } catch (const EIniFileException& E) {
            EXPECT_EQ(E.Message(),
                      "Unable to write to " + name + ": the file belongs to another user");
        }
        EXPECT_EQ(ReadText(name), planted);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, test::kSecondUser);
    }
    EXPECT_EQ(TIniFile(name).ReadString("Library", "LibraryRoot", "default"), "/srv/elsewhere");
}

// Another user swaps his file in under the name between the look at the
// user's settings file and the read of its bytes: what is read, and what a
// save writes back, is the file that was looked at.
TEST(IniFile, AFileSwappedInAfterTheCheckIsNotTheOneRead) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "a file of another user needs root";
    const QString dir = test::FreshDir();
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0777), 0);
    const QString name = dir + "/korvex.ini";
    const QString theirs = dir + "/theirs.ini";
    const QByteArray mine = "[WARDEX]\nLibraryRoot=/home/mine\n";
    const auto plant = [&] {
        {
            QFile file(theirs);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write("[WARDEX]\nLibraryRoot=/srv/elsewhere\n") <= 0)
                return false;
        }
        return ::chown(QFile::encodeName(theirs).constData(), test::kSecondUser,
                       test::kSecondUser) == 0;
    };
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(mine);
    }
    int swaps = 0;
    SetSettingsReadHook([&](const QString& FileName) {
        if (FileName == name && QFileInfo::exists(theirs) &&
            ::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(name).constData()) ==
                0)
            ++swaps;
    });
    ASSERT_TRUE(plant());
    TIniFile own(name, true);
    EXPECT_EQ(own.ReadString("WARDEX", "LibraryRoot", "default"), "/home/mine");
    EXPECT_EQ(swaps, 1);
    // The swapped-in file is another user's now: it stands under the name.
    EXPECT_EQ(own.ReadString("WARDEX", "LibraryRoot", "default"), "default");

    // A save reads the user's file under the lock: the one it looked at is
    // what it writes back, with the new value.
    ASSERT_TRUE(QFile::remove(name));
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(mine);
    }
    ASSERT_TRUE(plant());
    own.WriteString("ZUNTEL", "InitialDir", "/data");
    SetSettingsReadHook({});
    EXPECT_EQ(swaps, 2);
    EXPECT_EQ(ReadText(name), mine + "[ZUNTEL]\nInitialDir=/data\n");
}

// A FIFO under the settings name neither blocks a reader nor is written over.
TEST(IniFile, AFifoUnderTheNameGivesTheDefaultsAndIsLeftAlone) {
    const QString name = test::FreshDir() + "/korvex.ini";
    ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    TIniFile ini(name);
    EXPECT_EQ(ini.ReadString("ZUNTEL", "InitialDir", "default"), "default");
    EXPECT_THROW(ini.WriteString("ZUNTEL", "InitialDir", "/data"), EIniFileException);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(name).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The user's own settings file keeps its mode when a value is written.
TEST(IniFile, AWriteKeepsTheModeOfTheUsersFile) {
    const QString path = WriteText(kSample);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    TIniFile(path).WriteString("Numbers", "Dec", "7");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(IniFile, TwoProgramsWritingAtOnceKeepEveryKey) {
    const QString path = test::FreshDir() + "/shared.ini";
    constexpr int kKeys = 60;
    const auto writer = [&](const char* section) {
        const pid_t pid = fork();
        if (pid == 0) {
            int code = 0;
            try {
                TIniFile ini(path);
                for (int i = 0; i < kKeys; ++i)
                    ini.WriteInteger(section, QStringLiteral("Key%1").arg(i), i);
            } catch (const EIniFileException&) {
                code = 1;
            }
            _exit(code);
        }
        return pid;
    };
    const pid_t first = writer("First");
    const pid_t second = writer("Second");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    for (pid_t pid : {first, second}) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadSection("First").size(), kKeys);
    EXPECT_EQ(ini.ReadSection("Second").size(), kKeys);
    EXPECT_EQ(ini.ReadInteger("Second", "Key59", -1), 59);
}

} // namespace
} // namespace korvex
