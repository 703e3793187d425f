// Every writer of the suite against the same attacks and set-ups, through its
// real entry point, as a user who is not root while another user owns the
// shared folders and plants things in them. The rows are the writers; each
// test is one case played on every row:
// - a link under the output name, in a group folder and in a sticky folder;
// - a file that another user planted under the name, held open and not;
// - the output folder swapped for a link between two steps of the writer;
// - the user's own 0640 file with a private group in a setgid folder;
// - a new output in a folder with a default ACL;
// - the user's own held file with a second hard link;
// - a writer that fails half-way.

#include "apps/verification/report/report_files.h"
#include "diagram/export/bitmap_res.h"
#include "lib/files/file.h"
#include "lib/files/file_utils.h"
#include "lib/files/output_folder.h"
#include "lib/files/sys_error.h"
#include "lib/xml/xml_stream.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/printer/qt_printer_backend.h"
#include "platform/wordproc/document_builder.h"
#include "platform/wordproc/docx_package.h"
#include "platform/wordproc/word_error.h"
#include "processing/output/wardex_data_file.h"
#include "report/engine/core/rpt_report.h"
#include "report/output/window/fm_report_output.h"
#include "report/preview/window/printed_document.h"
#include "tests/support/classifier/scf_fixture_writer.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/modal_script.h"
#include "tests/support/other_user.h"
#include "tests/support/planted_file.h"
#include "tests/support/posix_acl.h"
#include "tests/support/test_env.h"
#include "tra/classify/tr_classifier.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {
namespace {

using test::kFirstUser;
using test::kSecondUser;
// A group that the folders of a team belong to, of which the user is no member.
constexpr gid_t kTeam = 64010;

// How a writer puts its output in place: a growing output takes the name
// before it is written (TFile::OpenCreate), a whole file only when complete
// (ReplaceFileWith), an append adds to the user's own file.
enum TWriterKind { wkGrowing, wkWhole, wkAppend };

struct TWriter {
    const char* Name;
    TWriterKind Kind;
    const char* Extension;
    // Writes the output FileName through the writer's entry point; True when
    // it says the output was written.
    std::function<bool(const QString& FileName)> Write;
};

QByteArray ReadAll(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Made as root: a file with that content, owner, group and mode.
void MakeFile(const QString& Path, const QByteArray& Content, uid_t Uid, gid_t Gid, mode_t Mode) {
    const QByteArray name = QFile::encodeName(Path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << Path.toStdString();
    ASSERT_EQ(::write(fd, Content.constData(), size_t(Content.size())), Content.size());
    ::close(fd);
    ASSERT_EQ(::chown(name.constData(), Uid, Gid), 0);
    ASSERT_EQ(::chmod(name.constData(), Mode), 0);
}

// Made as root: a folder with that owner, group and mode.
QString MakeFolder(const QString& Path, uid_t Uid, gid_t Gid, mode_t Mode) {
    const QByteArray name = QFile::encodeName(Path);
    EXPECT_EQ(::mkdir(name.constData(), 0700), 0) << Path.toStdString();
    EXPECT_EQ(::chown(name.constData(), Uid, Gid), 0);
    EXPECT_EQ(::chmod(name.constData(), Mode), 0);
    return Path;
}

struct stat LinkStat(const QString& Path) {
    struct stat st {};
    ::lstat(QFile::encodeName(Path).constData(), &st);
    return st;
}

QStringList TemporaryFilesIn(const QString& Folder) {
    return QDir(Folder).entryList({"*.tmp"}, QDir::Files | QDir::Hidden | QDir::System);
}

class OutputWriters : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::CanChangeUser())
            GTEST_SKIP() << "a second user needs root";
        ASSERT_FALSE(FShared.Path().isEmpty());
        FPreviousUmask = ::umask(022);
        FScoped = std::make_unique<dialogs::TScopedMessageService>(FResponder);
        FResponder.SetDefaultAnswer(dialogs::mrOk);
        // Windows and printers are made as root (they read the settings of the
        // test's home); the user only writes through them.
        FWindow = std::make_unique<TfmReportOutput>();
        {
            // The window holds a report of one line when it is closed.
            test::TModalScript script({[this](QWidget*) { FWindow->BtnClose()->click(); }});
            FWindow->ExecuteEx("R", "report.rtf", &FReport,
                               [](TRptReport* R) { R->AddLabel()->FCaption = "Channel 1 passed"; });
        }
        ASSERT_GT(FWindow->Rtf().RtfBytes().size(), 8);
        FPdf = std::make_unique<TQtPrinterBackend>();
        const QString scf = test::FreshDir() + "/sample.scf";
        ASSERT_TRUE(test::WriteScf(scf, test::TScfSpec()));
        ASSERT_TRUE(FClassifier.LoadFromFile(scf));
        FWriters = {
            {"wardex_data_file", wkWhole, ".dat",
             [](const QString& Name) {
                 TWardexDataFile file;
                 const TWardexConvInfo info = DefaultWardexConvInfo();
                 file.StartConversion(info);
                 return file.CreateFile(Name) && file.WriteHeader(info) && file.WriteEnd() &&
                        file.PatchHeader(Name) && file.Place(true);
             }},
            {"sortex_output", wkGrowing, ".trf",
             [](const QString& Name) {
                 TFile file(Name);
                 return file.OpenCreate() &&
                        file.WriteString(QByteArray("Classification results\r\n"));
             }},
            {"sortex_classifier_file", wkWhole, ".scf",
             [this](const QString& Name) { return FClassifier.SaveToFile(Name); }},
            {"library_entry", wkWhole, ".klc",
             [](const QString& Name) {
                 return ReplaceFileWith(Name, [](TFile& Out) {
                     return Out.WriteString(QByteArray("library entry of a test"));
                 });
             }},
            {"xml_save", wkWhole, ".xml",
             [](const QString& Name) {
                 return SaveBytesToFileSafely(Name, "<?xml version=\"1.0\"?><settings/>");
             }},
            {"docx_report", wkWhole, ".plk.docx",
             [](const QString& Name) {
                 try {
                     TDocxPackage package = TDocxPackage::FromBytes(DocxBytes(), "report");
                     package.SaveToFile(Name, &ReplaceFileThroughDevice);
                     return true;
                 } catch (const EWordError&) {
                     return false;
                 }
             }},
            {"picture_export", wkWhole, ".png",
             [](const QString& Name) {
                 TBitmapRes picture;
                 TSaveOptionsImage options;
                 options.SelectedType = vifPNG;
                 QString name = Name;
                 return picture.SetSize(16, 16) && picture.SaveAsImageFile(name, options);
             }},
            {"report_window_save", wkWhole, ".rtf",
             [this](const QString& Name) { return FWindow->SaveToFile(Name); }},
            {"pdf_print", wkWhole, ".pdf",
             [this](const QString& Name) {
                 FPdf->SetOutputFileName(Name);
                 FPdf->ResetResult();
                 QString reason;
                 return FPdf->BeginDoc() && FPdf->EndDoc() &&
                        WritePrintedDocument(FPdf->Result(), reason);
             }},
            {"quorrel_result_file", wkAppend, ".txt",
             [](const QString& Name) {
                 const std::unique_ptr<QFile> file = OpenForAppend(Name);
                 return file && WriteAnsiLine(*file, "Channel 1\tpassed");
             }},
        };
    }
    void TearDown() override {
        SetOutputStepHook(nullptr);
        if (FPreviousUmask != mode_t(-1))
            ::umask(FPreviousUmask);
    }

    // A small but sound document package.
    static QByteArray DocxBytes() {
        static const QByteArray bytes = [] {
            TDocumentBuilder builder;
            builder.AddParagraph(QStringLiteral("Channel report of a test"));
            return builder.Package().ToBytes();
        }();
        return bytes;
    }

    // Writes Name as the user kFirstUser.
    static bool WriteAsUser(const TWriter& Writer, const QString& Name) {
        test::TActAsUser user(kFirstUser);
        EXPECT_TRUE(user.Active());
        return user.Active() && Writer.Write(Name);
    }

    // The user's own file that a planted link points at.
    QString Important() {
        const QString home = FShared.Path() + "/home";
        if (!QFileInfo::exists(home))
            MakeFolder(home, kFirstUser, kFirstUser, 0700);
        const QString file = home + "/important.txt";
        MakeFile(file, "important", kFirstUser, kFirstUser, 0600);
        return file;
    }

    test::TSharedFolder FShared;
    mode_t FPreviousUmask = mode_t(-1);
    dialogs::TScriptedResponder FResponder;
    std::unique_ptr<dialogs::TScopedMessageService> FScoped;
    TTRClassifier FClassifier;
    TRptReport FReport;
    std::unique_ptr<TfmReportOutput> FWindow;
    std::unique_ptr<TQtPrinterBackend> FPdf;
    std::vector<TWriter> FWriters;
};

// Another user makes the output's name a link to the user's own file, in a
// folder of theirs open to all (a group folder) and in a sticky folder: the
// link's target is never written; the link is replaced (where the folder
// lets the user replace it) or the write is refused. An append never goes
// through a link.
TEST_F(OutputWriters, ALinkUnderTheNameIsReplacedOrRefusedNeverFollowed) {
    ASSERT_FALSE(DocxBytes().isEmpty());
    for (const mode_t folderMode : {mode_t(0777), mode_t(01777)}) {
        for (const TWriter& writer : FWriters) {
            SCOPED_TRACE(std::string(writer.Name) +
                         (folderMode == 0777 ? ", group folder" : ", sticky folder"));
            const QString important = Important();
            const QString folder =
                MakeFolder(FShared.Path() + "/" + writer.Name + QString::number(folderMode, 8),
                           kSecondUser, kSecondUser, folderMode);
            const QString name = folder + "/run" + writer.Extension;
            ASSERT_EQ(test::RunAsUser(kSecondUser,
                                      [&] {
                                          return ::symlink(QFile::encodeName(important).constData(),
                                                           QFile::encodeName(name).constData());
                                      }),
                      0);
            const bool written = WriteAsUser(writer, name);
            EXPECT_EQ(ReadAll(important), QByteArray("important")) << "the link was followed";
            const struct stat st = LinkStat(name);
            EXPECT_EQ(written, S_ISREG(st.st_mode)) << "written, or the link left as it was";
            if (written) {
                EXPECT_EQ(st.st_uid, kFirstUser);
            }
            if (writer.Kind == wkAppend) {
                EXPECT_FALSE(written) << "an append goes only into the user's own file";
            }
            if (folderMode == 0777 && writer.Kind != wkAppend) {
                EXPECT_TRUE(written) << "a link in a folder without the sticky bit is replaced";
            }
            EXPECT_EQ(TemporaryFilesIn(folder), QStringList());
        }
    }
}

// Another user plants a file that everybody may write under the output's
// name, and holds it open as a program of the suite would, or not: its data
// is never written, whether the user's output replaces the name (a folder
// without the sticky bit) or is refused.
TEST_F(OutputWriters, AFilePlantedByAnotherUserIsNeverWrittenHeldOrNot) {
    for (const bool held : {false, true}) {
        for (const mode_t folderMode : {mode_t(0777), mode_t(01777)}) {
            for (const TWriter& writer : FWriters) {
                SCOPED_TRACE(std::string(writer.Name) + (held ? ", held" : ", not held") +
                             (folderMode == 0777 ? ", group folder" : ", sticky folder"));
                const QString folder = MakeFolder(
                    FShared.Path() +
                        QStringLiteral("/%1%2%3").arg(writer.Name).arg(held).arg(folderMode, 0, 8),
                    kSecondUser, kSecondUser, folderMode);
                const QString name = folder + "/run" + writer.Extension;
                std::unique_ptr<test::THeldAsUser> holder;
                if (held) {
                    holder = test::PlantHeldFile(kSecondUser, name, "theirs");
                    ASSERT_TRUE(holder->Ready());
                } else {
                    MakeFile(name, "theirs", kSecondUser, kSecondUser, 0666);
                }
                // The planted file itself, whatever becomes of its name.
                QFile planted(name);
                ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
                const bool written = WriteAsUser(writer, name);
                EXPECT_EQ(planted.readAll(), QByteArray("theirs"))
                    << "the planted file was written";
                const struct stat st = LinkStat(name);
                EXPECT_EQ(st.st_uid, written ? kFirstUser : kSecondUser);
                if (writer.Kind == wkAppend || (held && writer.Kind == wkGrowing)) {
                    EXPECT_FALSE(written);
                }
                if (folderMode == 01777) {
                    EXPECT_FALSE(written) << "the sticky folder keeps another user's file";
                }
                EXPECT_EQ(TemporaryFilesIn(folder), QStringList());
                if (holder) {
                    EXPECT_EQ(holder->Release(), 0);
                }
            }
        }
    }
}

// The output folder, another user's folder open to all, is swapped for a link
// to a folder of the user's own between two steps of the writer (the file
// layer's hook stands for the other user's timing): every step happens in
// the folder that was opened, and the file of the same name in the user's
// folder is never touched.
TEST_F(OutputWriters, AFolderSwappedBetweenTheStepsNeverMovesTheOutput) {
    const TOutputStep steps[] = {TOutputStep::Probe, TOutputStep::CreateTemporary,
                                 TOutputStep::Rename};
    for (const TOutputStep step : steps) {
        for (const TWriter& writer : FWriters) {
            SCOPED_TRACE(std::string(writer.Name) + ", step " + std::to_string(int(step)));
            const QString base = MakeFolder(
                FShared.Path() + QStringLiteral("/swap%1%2").arg(writer.Name).arg(int(step)),
                kSecondUser, kSecondUser, 0777);
            const QString docs = MakeFolder(base + "/docs", kFirstUser, kFirstUser, 0700);
            const QString folder = MakeFolder(base + "/out", kSecondUser, kSecondUser, 0777);
            const QString fileName = QString("thesis") + writer.Extension;
            MakeFile(docs + "/" + fileName, "thesis", kFirstUser, kFirstUser, 0600);
            bool swapped = false;
            SetOutputStepHook([&](TOutputStep Step, const QString&) {
                if (Step != step || swapped)
                    return;
                swapped = ::rename(QFile::encodeName(folder).constData(),
                                   QFile::encodeName(base + "/out.old").constData()) == 0 &&
                          ::symlink(QFile::encodeName(docs).constData(),
                                    QFile::encodeName(folder).constData()) == 0;
                EXPECT_TRUE(swapped);
            });
            const bool written = WriteAsUser(writer, folder + "/" + fileName);
            SetOutputStepHook(nullptr);
            const bool reaches = writer.Kind != wkAppend;
            EXPECT_EQ(swapped, reaches) << "the step was not reached";
            EXPECT_TRUE(written);
            EXPECT_EQ(ReadAll(docs + "/" + fileName), QByteArray("thesis"));
            EXPECT_EQ(QDir(docs).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
            if (swapped) {
                EXPECT_TRUE(QFileInfo(base + "/out.old/" + fileName).isFile());
            }
        }
    }
}

// A setgid team folder: the user's own 0640 result whose group is the user's
// private group keeps its mode and group when it is written anew (the team
// does not get to read it); a new output takes the folder's group, as a plain
// create there does.
TEST_F(OutputWriters, TheUsersOwnFileKeepsItsModeAndGroupInASetgidFolder) {
    for (const TWriter& writer : FWriters) {
        SCOPED_TRACE(writer.Name);
        const QString folder = MakeFolder(FShared.Path() + "/team" + writer.Name, 0, kTeam, 02777);
        const QString name = folder + "/result" + writer.Extension;
        MakeFile(name, "old result", kFirstUser, kFirstUser, 0640);
        ASSERT_TRUE(WriteAsUser(writer, name));
        struct stat st = LinkStat(name);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(st.st_gid, kFirstUser);
        EXPECT_EQ(st.st_uid, kFirstUser);

        const QString fresh = folder + "/fresh" + writer.Extension;
        ASSERT_TRUE(WriteAsUser(writer, fresh));
        st = LinkStat(fresh);
        EXPECT_EQ(st.st_gid, kTeam) << "a new file takes the setgid folder's group";
        EXPECT_EQ(TemporaryFilesIn(folder), QStringList());
    }
}

// A folder with a default ACL that gives the team write access: a new output
// gets what a plain create of the user's in that folder gets (the default
// ACL, not the umask), and an old output of the user's with an ACL of its own
// keeps that ACL.
TEST_F(OutputWriters, ANewOutputGetsWhatAPlainCreateGetsInAFolderWithADefaultAcl) {
    using test::TAclEntry;
    const std::vector<TAclEntry> acl = {{test::kAclUserObj, 6, test::kAclNoId},
                                        {test::kAclGroupObj, 4, test::kAclNoId},
                                        {test::kAclGroup, 6, kTeam},
                                        {test::kAclMask, 6, test::kAclNoId},
                                        {test::kAclOther, 0, test::kAclNoId}};
    const QString probe = MakeFolder(FShared.Path() + "/aclprobe", kFirstUser, kFirstUser, 0755);
    if (const int error = test::SetDefaultAcl(probe, acl))
        GTEST_SKIP() << "the test folder's file system takes no ACLs: "
                     << SysErrorMessage(error).toStdString();
    for (const TWriter& writer : FWriters) {
        SCOPED_TRACE(writer.Name);
        const QString folder =
            MakeFolder(FShared.Path() + "/acl" + writer.Name, kFirstUser, kFirstUser, 0755);
        ASSERT_EQ(test::SetDefaultAcl(folder, acl), 0);
        const QString reference = folder + "/reference";
        {
            test::TActAsUser user(kFirstUser);
            const int fd =
                ::open(QFile::encodeName(reference).constData(), O_WRONLY | O_CREAT, 0666);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        const QString name = folder + "/new" + writer.Extension;
        ASSERT_TRUE(WriteAsUser(writer, name));
        EXPECT_EQ(LinkStat(name).st_mode & 07777, LinkStat(reference).st_mode & 07777);
        EXPECT_EQ(LinkStat(name).st_mode & 07777, 0660u) << "the default ACL, not the umask";
        EXPECT_EQ(test::AccessAcl(name), test::AccessAcl(reference));

        // An own old file with an ACL of its own (the team may only read it).
        const QString old = folder + "/old" + writer.Extension;
        MakeFile(old, "old", kFirstUser, kFirstUser, 0640);
        ASSERT_EQ(test::SetAccessAcl(old, {{test::kAclUserObj, 6, test::kAclNoId},
                                           {test::kAclGroupObj, 0, test::kAclNoId},
                                           {test::kAclGroup, 4, kTeam},
                                           {test::kAclMask, 4, test::kAclNoId},
                                           {test::kAclOther, 0, test::kAclNoId}}),
                  0);
        const QByteArray before = test::AccessAcl(old);
        ASSERT_TRUE(WriteAsUser(writer, old));
        EXPECT_EQ(test::AccessAcl(old), before);
        EXPECT_EQ(LinkStat(old).st_mode & 07777, 0640u);
    }
}

// The user's own output, held open by a program of the suite, with a second
// hard link (a backup made with "cp -al"): an output that would be emptied in
// place is refused, and neither name changes; a whole file replaces its name
// and the backup keeps the old data.
TEST_F(OutputWriters, AHeldOwnFileWithASecondLinkIsNeverEmptiedInPlace) {
    for (const TWriter& writer : FWriters) {
        if (writer.Kind == wkAppend)
            continue; // an append adds to the file under all its names
        SCOPED_TRACE(writer.Name);
        const QString folder =
            MakeFolder(FShared.Path() + "/links" + writer.Name, kFirstUser, kFirstUser, 0755);
        const QString name = folder + "/result" + writer.Extension;
        const QString backup = folder + "/backup" + writer.Extension;
        MakeFile(name, "old result", kFirstUser, kFirstUser, 0644);
        ASSERT_EQ(
            ::link(QFile::encodeName(name).constData(), QFile::encodeName(backup).constData()), 0);
        TFile reader(name);
        ASSERT_TRUE(reader.OpenReadShareDenyNone());
        const bool written = WriteAsUser(writer, name);
        EXPECT_EQ(ReadAll(backup), QByteArray("old result"));
        if (writer.Kind == wkGrowing) {
            EXPECT_FALSE(written);
            EXPECT_EQ(ReadAll(name), QByteArray("old result"));
        } else {
            EXPECT_TRUE(written);
            EXPECT_NE(LinkStat(name).st_ino, LinkStat(backup).st_ino);
        }
        EXPECT_EQ(reader.Size(), 10) << "the held file was not emptied";
    }
    // The refusal is the sharing refusal of the file layer.
    const QString folder = MakeFolder(FShared.Path() + "/linkcode", kFirstUser, kFirstUser, 0755);
    MakeFile(folder + "/a.trf", "old", kFirstUser, kFirstUser, 0644);
    ASSERT_EQ(::link(QFile::encodeName(folder + "/a.trf").constData(),
                     QFile::encodeName(folder + "/b").constData()),
              0);
    TFile reader(folder + "/a.trf");
    ASSERT_TRUE(reader.OpenReadShareDenyNone());
    test::TActAsUser user(kFirstUser);
    TFile out(folder + "/a.trf");
    EXPECT_FALSE(out.OpenCreate());
    EXPECT_EQ(out.Error(), kErrorSharingViolation);
}

// A disk that fills up while the writer writes: the writer says it failed,
// no temporary file is left, and a writer that writes beside the old file
// leaves the old file as it was.
TEST_F(OutputWriters, AWriterThatFailsHalfWayLeavesNoTemporaryFileAndKeepsTheOldOne) {
    for (const TWriter& writer : FWriters) {
        SCOPED_TRACE(writer.Name);
        const QString folder =
            MakeFolder(FShared.Path() + "/full" + writer.Name, kFirstUser, kFirstUser, 0755);
        const QString name = folder + "/result" + writer.Extension;
        MakeFile(name, "old", kFirstUser, kFirstUser, 0644);
        bool written = true;
        {
            test::TFileSizeLimit full(8);
            ASSERT_TRUE(full.Active());
            written = WriteAsUser(writer, name);
        }
        EXPECT_FALSE(written) << "a failed write reported as written";
        EXPECT_EQ(TemporaryFilesIn(folder), QStringList());
        if (writer.Kind == wkWhole) {
            EXPECT_EQ(ReadAll(name), QByteArray("old"));
        }
    }
}

} // namespace
} // namespace korvex
