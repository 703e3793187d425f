#include "lib/files/file.h"

#include "lib/files/file_utils.h"
#include "lib/files/memory_stream.h"
#include "lib/files/open_refusal.h"
#include "platform/fileopen/input_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/other_user.h"
#include "tests/support/planted_file.h"
#include "tests/support/posix_acl.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace korvex {
namespace {

QString MakeFile(const QString& name, const QByteArray& content) {
    const QString path = test::FreshDir() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kSharingText = QStringLiteral(
    "The process cannot access the file because it is being used by another process.");

TEST(File, OpenOfNoFileFailsWithoutAnError) {
    const QString folder = test::FreshDir();
    const QString fifo = folder + "/fifo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A missing file leaves FError alone; a name that holds something that is
    // no regular file is refused at once, without blocking, and says so.
    const struct {
        const char* Name;
        QString File;
        int Error;
    } rows[] = {
        {"no name", QString(), 0},
        {"the placeholder", QStringLiteral("<none>"), 0},
        {"a missing file", folder + "/missing.pri", 0},
        {"a folder", folder, EISDIR},
        {"a FIFO", fifo, kErrorNotRegularFile},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TFile file(row.File);
        EXPECT_FALSE(file.OpenRead(fsReadWrite));
        EXPECT_EQ(file.Error(), row.Error);
        TFile writer(row.File);
        EXPECT_FALSE(writer.OpenWrite(fsRead));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_EQ(writer.Error(), row.Error);
    }
    EXPECT_EQ(OpenRefusalText(fifo, kErrorNotRegularFile), fifo + " is not a regular file.");
    TFile none(QStringLiteral("<none>"));
    EXPECT_FALSE(none.OpenCreate()) << "the placeholder is never created as a file";
    EXPECT_EQ(none.Error(), ENOENT);
}

TEST(File, ReadAtReadsAtItsPositionAndLeavesTheFilePosition) {
    TFile file(MakeFile("at.bin", "0123456789"));
    ASSERT_TRUE(file.OpenRead(fsRead));
    ASSERT_TRUE(file.Seek(2, soBeginning));
    char bytes[4] = {};
    ASSERT_TRUE(file.ReadAt(6, bytes, 4));
    EXPECT_EQ(QByteArray(bytes, 4), QByteArray("6789"));
    EXPECT_EQ(file.FilePos(), 2);
    // Beyond the end: no system error.
    EXPECT_FALSE(file.ReadAt(8, bytes, 4));
    EXPECT_EQ(file.Error(), 0);
    ASSERT_TRUE(file.Read(bytes, 3));
    EXPECT_EQ(QByteArray(bytes, 3), QByteArray("234"));
}

TEST(File, FailedWriteKeepsTheSystemReason) {
    const QString path = MakeFile(QStringLiteral("full.bin"), QByteArray(100, 'a'));
    TFile file(path);
    ASSERT_TRUE(file.OpenWrite(fsNone));
    ASSERT_EQ(file.Error(), 0);
    const QByteArray page(64, 'b');
    {
        test::TFileSizeLimit full(80);
        ASSERT_TRUE(full.Active());
        ASSERT_TRUE(file.Write(page.constData(), page.size())) << "within the room left";
        EXPECT_EQ(file.Error(), 0);
        EXPECT_FALSE(file.Write(page.constData(), page.size()));
    }
    EXPECT_EQ(file.Error(), EFBIG);
    EXPECT_EQ(file.GetErrorMessage(), QStringLiteral("File too large"));
    // Reaching the end of the file is no system error: the reason stays.
    char rest[64];
    ASSERT_TRUE(file.Seek(0, soEnd));
    EXPECT_FALSE(file.Read(rest, sizeof rest));
    EXPECT_EQ(file.Error(), EFBIG);
    EXPECT_FALSE(file.Seek(-1, soBeginning));
    EXPECT_EQ(file.Error(), EINVAL);
}

TEST(File, RefusedOpenKeepsTheSystemReason) {
    // A running program may not be opened for writing, not even by root.
    TFile file(QCoreApplication::applicationFilePath());
    ASSERT_FALSE(file.OpenWrite(fsReadWrite));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Error(), ETXTBSY);
    EXPECT_EQ(file.GetErrorMessage(), QStringLiteral("Text file busy"));
    // A later successful open clears it.
    ASSERT_TRUE(file.OpenRead(fsReadWrite));
    EXPECT_EQ(file.Error(), 0);
}

// Two opens of one file in this process: the second sees the share mode of
// the first as it would on a system with mandatory sharing.
struct TShareCase {
    const char* Name;
    bool FirstWrites;
    TFileShare FirstShare;
    bool SecondWrites;
    TFileShare SecondShare;
    bool Granted;
};

class FileSharing : public ::testing::TestWithParam<TShareCase> {};

TEST_P(FileSharing, SecondOpen) {
    const TShareCase& c = GetParam();
    const QString path = MakeFile("shared.pri", "0123456789");
    TFile first(path);
    ASSERT_TRUE(c.FirstWrites ? first.OpenWrite(c.FirstShare) : first.OpenRead(c.FirstShare));
    TFile second(path);
    const bool granted =
        c.SecondWrites ? second.OpenWrite(c.SecondShare) : second.OpenRead(c.SecondShare);
    EXPECT_EQ(granted, c.Granted);
    EXPECT_EQ(second.IsOpen(), c.Granted);
    if (!c.Granted) {
        EXPECT_EQ(second.Error(), kErrorSharingViolation);
        EXPECT_EQ(second.GetErrorMessage(), kSharingText);
        first.Close();
        EXPECT_TRUE(c.SecondWrites ? second.OpenWrite(c.SecondShare)
                                   : second.OpenRead(c.SecondShare))
            << "granted once the first is closed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    File, FileSharing,
    ::testing::Values(
        TShareCase{"exclusive_reader_blocks_readers", false, fsNone, false, fsReadWrite, false},
        TShareCase{"readers_sharing_reads", false, fsRead, false, fsRead, true},
        TShareCase{"deny_write_blocks_a_writer", false, fsRead, true, fsReadWrite, false},
        TShareCase{"writer_blocks_a_deny_write_reader", true, fsReadWrite, false, fsRead, false},
        TShareCase{"writer_sharing_all_admits_a_reader", true, fsReadWrite, false, fsReadWrite,
                   true},
        TShareCase{"write_only_sharing_blocks_readers", false, fsWrite, false, fsReadWrite, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(File, FileHeldByAnotherProcessWithoutSharing) {
    const QString path = MakeFile("held.pri", "data");
    QProcess holder;
    holder.start(QStringLiteral(KORVEX_FILES_HOLDER),
                 {QStringLiteral("hold"), path, QStringLiteral("none")});
    ASSERT_TRUE(holder.waitForStarted(10000));
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("ready"));

    TFile file(path);
    EXPECT_FALSE(file.OpenReadShareDenyNone());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetErrorMessage(), kSharingText);
    EXPECT_FALSE(file.OpenCreate()) << "a held file is neither deleted nor emptied";
    EXPECT_EQ(ReadAll(path), QByteArray("data"));

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(holder.exitCode(), 0);
    EXPECT_TRUE(file.OpenReadShareDenyNone())
        << "the lock goes with the other process's descriptor";
}

TEST(File, ReadPastTheEndFailsAndConsumesWhatWasThere) {
    const QString path = MakeFile("short.bin", QByteArray(200, 'x'));
    TFile file(path);
    ASSERT_TRUE(file.OpenRead(fsRead));
    ASSERT_TRUE(file.Seek(160, soBeginning));
    char buffer[100];
    EXPECT_FALSE(file.Read(buffer, 100));
    EXPECT_EQ(file.FilePos(), 200);
    EXPECT_FALSE(file.Seek(-1, soBeginning));
    EXPECT_TRUE(file.Seek(-10, soEnd));
    EXPECT_TRUE(file.Read(buffer, 10));
    EXPECT_FALSE(file.Write("y", 1)) << "opened for reading only";
}

TEST(File, OpenCreateOfAnExistingFileLeavesItEmpty) {
    const QString path = MakeFile("old.bin", QByteArray(50, 'x'));
    TFile file(path);
    ASSERT_TRUE(file.OpenCreate());
    EXPECT_EQ(file.Size(), 0);
    EXPECT_TRUE(file.WriteString(QByteArray("ab")));
    EXPECT_TRUE(file.WriteString(QStringLiteral("Ω")));
    EXPECT_TRUE(file.WriteBytes({1, 2}));
    EXPECT_EQ(file.Size(), 6);
    file.Close();
    EXPECT_EQ(ReadAll(path), QByteArray("ab\xA9\x03\x01\x02", 6))
        << "UTF-16 little-endian, no terminator";

    // Another open that shares everything: the file is emptied in place.
    TFile reader(path);
    ASSERT_TRUE(reader.OpenReadShareDenyNone());
    ASSERT_TRUE(file.OpenCreate());
    EXPECT_EQ(reader.Size(), 0);
}

// A shared folder (world-writable with the sticky bit, like the temporary
// folder): another user pre-makes the output's name as a file everybody may
// write, or as a link to a file of theirs. The user's create never writes
// through either; it fails with the system's reason and both stay as they were.
TEST(File, OpenCreateInASharedFolderNeverWritesIntoAnotherUsersFile) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "a second user needs root";
    const test::TSharedFolder shared;
    ASSERT_FALSE(shared.Path().isEmpty());
    const QString dir = shared.Path();
    const QByteArray report = QFile::encodeName(dir + "/run.txt");
    const QByteArray link = QFile::encodeName(dir + "/run.trf");
    const QByteArray target = QFile::encodeName(dir + "/theirs.dat");
    ASSERT_EQ(
        test::RunAsUser(test::kSecondUser,
                        [&] {
                            ::umask(0);
                            for (const QByteArray& name : {report, target}) {
                                const int fd = ::open(name.constData(), O_WRONLY | O_CREAT, 0666);
                                if (fd < 0 || ::write(fd, "theirs", 6) != 6)
                                    return 1;
                                ::close(fd);
                            }
                            return ::symlink(target.constData(), link.constData()) == 0 ? 0 : 2;
                        }),
        0);

    const int result = test::RunAsUser(test::kFirstUser, [&] {
        int failures = 0;
        for (const QByteArray& name : {report, link}) {
            TFile file(QFile::decodeName(name));
            if (file.OpenCreate()) {
                file.WriteString(QByteArray("mine"));
                ++failures;
            } else if (file.Error() != EPERM && file.Error() != EACCES) {
                failures += 10;
            }
        }
        return failures;
    });
    EXPECT_EQ(result, 0) << "1 or 2: a create went through; 10 or more: another reason";
    EXPECT_EQ(ReadAll(QFile::decodeName(report)), QByteArray("theirs"));
    EXPECT_EQ(ReadAll(QFile::decodeName(target)), QByteArray("theirs"));
}

// Any user who may read a file can hold a lock byte on it, as a program of the
// suite holds a file it has open. Another user plants a file everybody may
// write under the output's name and holds it so: in a shared folder (sticky)
// and in a folder open to all without the sticky bit, the user's create is
// refused and the file is never written.
TEST(File, OpenCreateNeverWritesIntoAFileThatAnotherUserHolds) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "a second user needs root";
    for (const mode_t folderMode : {mode_t(01777), mode_t(0777)}) {
        SCOPED_TRACE(folderMode);
        const test::TSharedFolder shared;
        ASSERT_FALSE(shared.Path().isEmpty());
        ASSERT_EQ(::chmod(QFile::encodeName(shared.Path()).constData(), folderMode), 0);
        const QString planted = shared.Path() + "/run.dat";
        const auto holder = test::PlantHeldFile(test::kSecondUser, planted, "theirs");
        ASSERT_TRUE(holder->Ready());

        const int result = test::RunAsUser(test::kFirstUser, [&] {
            TFile file(planted);
            if (file.OpenCreate()) {
                file.WriteString(QByteArray("mine"));
                return 1;
            }
            return file.Error() == EACCES ? 0 : 10;
        });
        EXPECT_EQ(result, 0) << "1: the create went through; 10: another reason";
        EXPECT_EQ(ReadAll(planted), QByteArray("theirs"));
        EXPECT_EQ(holder->Release(), 0);
    }
}

// The user's own file that another open holds is emptied in place (the same
// file, which the holder goes on reading); a name that is a link to such a
// file is replaced, and the file behind the link keeps its data.
TEST(File, OpenCreateEmptiesOnlyTheUsersOwnHeldFileInPlace) {
    const QString path = MakeFile("held.dat", "old data");
    TFile reader(path);
    ASSERT_TRUE(reader.OpenReadShareDenyNone());
    struct stat before {};
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    {
        TFile file(path);
        ASSERT_TRUE(file.OpenCreate());
        EXPECT_TRUE(file.WriteString(QByteArray("new")));
    }
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(reader.Size(), 3);

    const QString link = QFileInfo(path).absolutePath() + "/link.dat";
    ASSERT_TRUE(QFile::link(path, link));
    TFile file(link);
    ASSERT_TRUE(file.OpenCreate());
    EXPECT_TRUE(file.WriteString(QByteArray("through")));
    file.Close();
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(link), QByteArray("through"));
    EXPECT_EQ(ReadAll(path), QByteArray("new")) << "never written through the link";
}

// A read-only mark of the user's protects an old result, also for root; a
// replaced result keeps its mode whatever the umask says.
TEST(File, OpenCreateKeepsAReadOnlyResultAndTheModeOfAReplacedOne) {
    const QString dir = test::FreshDir();
    const QByteArray keep = QFile::encodeName(MakeFile("keep.dat", "result"));
    ASSERT_EQ(::chmod(keep.constData(), 0444), 0);
    TFile file(QFile::decodeName(keep));
    EXPECT_FALSE(file.OpenCreate());
    EXPECT_EQ(file.Error(), EACCES);
    EXPECT_EQ(file.GetErrorMessage(), QStringLiteral("Permission denied"));
    EXPECT_EQ(ReadAll(QFile::decodeName(keep)), QByteArray("result"));
    struct stat st {};
    ASSERT_EQ(::stat(keep.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);

    struct TRow {
        mode_t Old;
        mode_t Umask;
    };
    for (const TRow row : {TRow{0600, 022}, TRow{0640, 077}, TRow{0664, 022}}) {
        const QByteArray name = QFile::encodeName(MakeFile("mode.dat", "old"));
        ASSERT_EQ(::chmod(name.constData(), row.Old), 0);
        const mode_t previous = ::umask(row.Umask);
        TFile out(QFile::decodeName(name));
        const bool created = out.OpenCreate();
        ::umask(previous);
        ASSERT_TRUE(created);
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, row.Old);
        EXPECT_EQ(out.Size(), 0);
        EXPECT_EQ(QDir(QFileInfo(QFile::decodeName(name)).absolutePath())
                      .entryList(QDir::Files | QDir::Hidden),
                  QStringList{"mode.dat"})
            << "no temporary file is left beside it";
    }
    // Another user's file that the user may replace gives the new file
    // nothing of its own: not its mode (everybody may write it), nor its owner.
    if (test::CanChangeUser()) {
        const QByteArray theirs = QFile::encodeName(MakeFile("theirs.dat", "old"));
        ASSERT_EQ(::chmod(theirs.constData(), 0666), 0);
        ASSERT_EQ(::chown(theirs.constData(), test::kSecondUser, test::kSecondUser), 0);
        const mode_t previous = ::umask(022);
        TFile out(QFile::decodeName(theirs));
        const bool created = out.OpenCreate();
        ::umask(previous);
        ASSERT_TRUE(created);
        ASSERT_EQ(::stat(theirs.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        EXPECT_EQ(st.st_uid, ::geteuid());
    }

    // A name as long as the system allows is replaced as well.
    const QString longName = MakeFile(QString(250, u'n') + ".dat", "old");
    TFile longFile(longName);
    EXPECT_TRUE(longFile.OpenCreate()) << longFile.GetErrorMessage().toStdString();
    EXPECT_EQ(longFile.Size(), 0);

    // A new name gets the umask's mode.
    const mode_t previous = ::umask(027);
    TFile fresh(dir + "/fresh.dat");
    const bool created = fresh.OpenCreate();
    ::umask(previous);
    ASSERT_TRUE(created);
    ASSERT_EQ(::stat(QFile::encodeName(dir + "/fresh.dat").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The user's own old file whose group the user is no longer a member of: the
// new file cannot take that group, so its group (the user's own) gets none of
// the old group's rights; owner and others keep theirs.
TEST(File, OpenCreateGivesNoRightsToAGroupItCannotPassOn) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "a second user needs root";
    const test::TSharedFolder shared;
    ASSERT_FALSE(shared.Path().isEmpty());
    const QByteArray name = QFile::encodeName(shared.Path() + "/result.txt");
    {
        QFile f(QFile::decodeName(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    constexpr gid_t kFormerGroup = 64010;
    ASSERT_EQ(::chown(name.constData(), test::kFirstUser, kFormerGroup), 0);
    ASSERT_EQ(::chmod(name.constData(), 0664), 0);
    {
        test::TActAsUser user(test::kFirstUser);
        ASSERT_TRUE(user.Active());
        TFile out(QFile::decodeName(name));
        EXPECT_TRUE(out.OpenCreate()) << out.GetErrorMessage().toStdString();
    }
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_gid, test::kFirstUser);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// A colleague named in the old file's ACL keeps the right to write the new
// one when the file's group cannot be passed on: only the owning group's entry
// loses its rights, and the mask is made anew from the named entries. The
// same for a whole file replaced and for an output that grows.
TEST(File, AGroupThatCannotBePassedOnKeepsTheNamedEntriesOfTheAcl) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "a second user needs root";
    const test::TSharedFolder shared;
    ASSERT_FALSE(shared.Path().isEmpty());
    constexpr gid_t kFormerGroup = 64010;
    constexpr uint32_t kColleague = 64020;
    constexpr uint32_t kTeam = 64030;
    using test::TAclEntry;
    const std::vector<TAclEntry> old = {
        {test::kAclUserObj, 6, test::kAclNoId},  {test::kAclUser, 6, kColleague},
        {test::kAclGroupObj, 6, test::kAclNoId}, {test::kAclGroup, 4, kTeam},
        {test::kAclMask, 6, test::kAclNoId},     {test::kAclOther, 4, test::kAclNoId}};
    const std::vector<TAclEntry> kept = {
        {test::kAclUserObj, 6, test::kAclNoId},  {test::kAclUser, 6, kColleague},
        {test::kAclGroupObj, 0, test::kAclNoId}, {test::kAclGroup, 4, kTeam},
        {test::kAclMask, 6, test::kAclNoId},     {test::kAclOther, 4, test::kAclNoId}};
    const struct {
        const char* Name;
        std::function<bool(const QString&)> Replace;
    } rows[] = {
        {"a file made as it grows",
         [](const QString& Name) {
             TFile out(Name);
             return out.OpenCreate() && out.WriteString(QByteArray("new"));
         }},
        {"a whole file", [](const QString& Name) { return WriteWholeFile(Name, "new"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString file = shared.Path() + "/result.txt";
        const QByteArray name = QFile::encodeName(file);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        ASSERT_EQ(::chown(name.constData(), test::kFirstUser, kFormerGroup), 0);
        if (const int error = test::SetAccessAcl(file, old))
            GTEST_SKIP() << "the file system has no ACLs: " << std::strerror(error);
        {
            test::TActAsUser user(test::kFirstUser);
            ASSERT_TRUE(user.Active());
            EXPECT_TRUE(row.Replace(file));
        }
        struct stat st {};
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        EXPECT_EQ(st.st_gid, test::kFirstUser) << "the group of the folder's new file";
        EXPECT_EQ(st.st_mode & 07777, 0664u) << "the group bits show the mask";
        EXPECT_EQ(test::AccessAcl(file), test::AclBytes(kept));
        ASSERT_EQ(::unlink(name.constData()), 0);
    }
}

// In a folder of the user's own, an old file or a link under the name is
// replaced by a new file: the link's target is left alone.
TEST(File, OpenCreateReplacesALinkInsteadOfFollowingIt) {
    const QString dir = test::FreshDir();
    const QString target = MakeFile("elsewhere.dat", "keep");
    const QString name = dir + "/out.dat";
    ASSERT_TRUE(QFile::link(target, name));
    TFile file(name);
    ASSERT_TRUE(file.OpenCreate());
    EXPECT_TRUE(file.WriteString(QByteArray("new")));
    file.Close();
    EXPECT_EQ(ReadAll(target), QByteArray("keep"));
    EXPECT_EQ(ReadAll(name), QByteArray("new"));
    EXPECT_FALSE(QFileInfo(name).isSymLink());
}

TEST(File, OperationsOfAClosedFile) {
    TFile file(QStringLiteral("/nonexistent/x"));
    char c = 0;
    EXPECT_FALSE(file.Read(&c, 1));
    EXPECT_FALSE(file.Write(&c, 1));
    EXPECT_FALSE(file.Seek(0, soBeginning));
    EXPECT_FALSE(file.TruncateFile());
    EXPECT_FALSE(file.FlushFileBuffers());
    EXPECT_FALSE(file.SetDate(0x21));
    EXPECT_EQ(file.Size(), 0);
    EXPECT_EQ(file.FilePos(), 0);
    EXPECT_EQ(file.Date(), 0);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.OpenCreate()) << "the folder does not exist";
    EXPECT_EQ(file.Error(), ENOENT);
}

TEST(File, ResetTruncateDateAndInfo) {
    const QString path = MakeFile("work.bin", "0123456789");
    TFile file(path);
    ASSERT_TRUE(file.Reset()) << "a closed file opens for writing";
    ASSERT_TRUE(file.Seek(4, soBeginning));
    EXPECT_TRUE(file.TruncateFile());
    EXPECT_EQ(file.Size(), 4);
    ASSERT_TRUE(file.Reset());
    EXPECT_EQ(file.FilePos(), 0);
    EXPECT_TRUE(file.FlushFileBuffers());

    // 2013-05-17 14:30:20 as DOS date-time.
    const int32_t dos =
        int32_t(((2013 - 1980) << 9 | 5 << 5 | 17) << 16 | (14 << 11 | 30 << 5 | 10));
    EXPECT_TRUE(file.SetDate(dos));
    EXPECT_EQ(file.Date(), dos);
    EXPECT_FALSE(file.SetDate(int32_t(((2013 - 1980) << 9 | 2 << 5 | 30) << 16))) << "30 February";

    TFileInfo info;
    ASSERT_TRUE(file.GetFileInfo(info));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(info.Size, 4);
    EXPECT_EQ(info.Inode, uint64_t(st.st_ino));
    EXPECT_EQ(info.NumberOfLinks, 1u);
}

TEST(File, StreamCopiesWithCountZeroTakeEverything) {
    const QString path = MakeFile("copy.bin", "");
    TFile file(path);
    ASSERT_TRUE(file.OpenCreate());
    TMemoryStream source;
    source.WriteBuffer("abcdef", 6);
    source.SetPosition(3);
    EXPECT_EQ(file.StreamToFile(source, 0), 6) << "Count 0: all of the source from its beginning";
    EXPECT_EQ(file.StreamToFile(source, 0), 6);
    TMemoryStream target;
    EXPECT_EQ(file.FileToStream(target, 0), 12);
    EXPECT_EQ(QByteArray(static_cast<const char*>(target.Memory()), 12),
              QByteArray("abcdefabcdef"));
    ASSERT_TRUE(file.Seek(2, soBeginning));
    TMemoryStream part;
    EXPECT_EQ(file.FileToStream(part, 3), 3);
    EXPECT_EQ(QByteArray(static_cast<const char*>(part.Memory()), 3), QByteArray("cde"));
}

} // namespace
} // namespace korvex
