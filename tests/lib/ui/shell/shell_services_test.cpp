#include "lib/ui/shell/shell_services.h"

#include "lib/settings/korvex_ini_file.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/shell/desktop/dde_client.h"
#include "platform/shell/desktop/launcher.h"
#include "platform/shell/desktop/watched_process.h"
#include "tests/support/shellfake/shell_fakes.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace korvex {
namespace {

using dialogs::TMsgDlgBtn;
using dialogs::TMsgDlgType;

constexpr int kLimitMs = 20000;

// Until every program started so far (the desktop's tools, the viewers) has
// ended and its end has been told.
void Settle() {
    EXPECT_TRUE(QTest::qWaitFor([] { return WatchedProcessCount() == 0; }, kLimitMs));
}

// The text editor's command once it is known.
QStringList TextEditorNow() {
    const auto command = std::make_shared<std::optional<QStringList>>();
    TextEditorCommand(nullptr, [command](const QStringList& Command) { *command = Command; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return command->has_value(); }, kLimitMs));
    return command->value_or(QStringList{"(no answer)"});
}

const QString kNotepadQuestion =
    "The system seems not to configured to open this file properly.\r"
    "The system reported error: %1\r\rDo you want to open this file with Notepad?";

// A search path holding the desktop's opener only (no desktop entries).
class WithOpener {
public:
    WithOpener() : FBin(test::FreshDir() + "/bin") {
        QDir().mkpath(FBin);
        test::WriteScript(FBin + "/xdg-open", "exit 0\n");
    }

private:
    QString FBin;
    test::TScopedPath FPath{{FBin}};
};

// One row of the decision table of ShellOpenFile.
struct OpenRow {
    const char* name;
    QString file;
    QStringList params;
    bool ask;
    QList<int> codes;             // launcher answers, in turn
    dialogs::TModalResult answer; // answer to a question box
    bool result;
    // The boxes shown: type and text (empty: none).
    QList<QPair<TMsgDlgType, QString>> boxes;
    int requests; // launcher requests made
};

class ShellOpenFileTable : public ::testing::TestWithParam<OpenRow> {};

TEST_P(ShellOpenFileTable, Decides) {
    const OpenRow& row = GetParam();
    WithOpener opener;
    TRecordingLauncher launcher;
    TScopedShellLauncher launcherScope(launcher);
    for (int code : row.codes)
        launcher.Push(code);
    dialogs::TScriptedResponder responder;
    dialogs::TScopedMessageService boxScope(responder);
    responder.SetDefaultAnswer(row.answer);

    EXPECT_EQ(ShellOpenFile(nullptr, row.file, row.params, row.ask), row.result);
    ASSERT_EQ(responder.Count(), row.boxes.size());
    for (int i = 0; i < responder.Count(); ++i) {
        const auto& box = responder.Records()[i];
        EXPECT_EQ(box.Type, row.boxes[i].first);
        EXPECT_EQ(box.Text, row.boxes[i].second);
        if (box.Type == TMsgDlgType::mtError) {
            EXPECT_EQ(box.Caption, "Error");
            EXPECT_EQ(box.Buttons, dialogs::TMsgDlgButtons{TMsgDlgBtn::mbOK});
            EXPECT_EQ(box.ButtonCaptions.value(TMsgDlgBtn::mbOK), "&OK");
        } else {
            EXPECT_EQ(box.Caption, "Confirm");
            EXPECT_EQ(box.Buttons, dialogs::mbYesNo);
        }
    }
    ASSERT_EQ(launcher.Requests().size(), row.requests);
    const TShellRequest& first = launcher.Requests()[0];
    EXPECT_EQ(first.Operation, "open");
    EXPECT_EQ(first.FileName, row.file);
    EXPECT_EQ(first.Arguments, row.params);
    EXPECT_EQ(first.ShowCommand, SW_SHOWNORMAL);
}

const QString kDoc = "/data/report.xyz";

INSTANTIATE_TEST_SUITE_P(
    Rows, ShellOpenFileTable,
    ::testing::Values(
        OpenRow{"opened", kDoc, {}, true, {42}, dialogs::mrNone, true, {}, 1},
        OpenRow{"not found",
                "/data/gone.pri",
                {},
                true,
                {SE_ERR_FNF},
                dialogs::mrOk,
                false,
                {{TMsgDlgType::mtError, "File \"/data/gone.pri\" not found."}},
                1},
        OpenRow{"program fails",
                "/opt/tool.EXE",
                {},
                true,
                {SE_ERR_ACCESSDENIED},
                dialogs::mrOk,
                false,
                {{TMsgDlgType::mtError, "ShellExecute Error: Access is denied."}},
                1},
        OpenRow{"no extension",
                "/opt/tool",
                {},
                true,
                {SE_ERR_NOASSOC},
                dialogs::mrOk,
                false,
                {{TMsgDlgType::mtError,
                  "ShellExecute Error: A device attached to the system is not functioning."}},
                1},
        OpenRow{"with parameters",
                kDoc,
                {"-x"},
                true,
                {SE_ERR_NOASSOC},
                dialogs::mrOk,
                false,
                {{TMsgDlgType::mtError,
                  "ShellExecute Error: A device attached to the system is not functioning."}},
                1},
        OpenRow{"no association, no question",
                kDoc,
                {},
                false,
                {SE_ERR_NOASSOC},
                dialogs::mrNone,
                false,
                {},
                1},
        OpenRow{"no association, answered No",
                kDoc,
                {},
                true,
                {SE_ERR_NOASSOC},
                dialogs::mrNo,
                false,
                {{TMsgDlgType::mtConfirmation, kNotepadQuestion.arg("Generic failure")}},
                1},
        OpenRow{"no association, answered Yes",
                kDoc,
                {},
                true,
                {SE_ERR_NOASSOC, 42},
                dialogs::mrYes,
                true,
                {{TMsgDlgType::mtConfirmation, kNotepadQuestion.arg("Generic failure")}},
                2},
        OpenRow{"other document failure asks too",
                kDoc,
                {},
                false,
                {SE_ERR_ACCESSDENIED},
                dialogs::mrNo,
                false,
                {{TMsgDlgType::mtConfirmation, kNotepadQuestion.arg("Access is denied.")}},
                1}),
    [](const ::testing::TestParamInfo<OpenRow>& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return name.toStdString();
    });

TEST(ShellOpenFile, NotepadFallbackHandsTheNameAsArgument) {
    WithOpener opener;
    TRecordingLauncher launcher;
    TScopedShellLauncher launcherScope(launcher);
    launcher.Push(SE_ERR_NOASSOC);
    dialogs::TScriptedResponder responder;
    dialogs::TScopedMessageService boxScope(responder);
    responder.Push(dialogs::mrYes);
    const QString odd = "/data/my \"odd\" name; rm -rf x.xyz";
    EXPECT_TRUE(ShellOpenFile(nullptr, odd, {}, true));
    ASSERT_EQ(launcher.Requests().size(), 2);
    EXPECT_EQ(launcher.Requests()[1].FileName, TextEditorNow().front());
    EXPECT_EQ(launcher.Requests()[1].Arguments, QStringList{odd});
}

// A started program (the image viewer) that fails after ShellOpenFile has
// answered gets the box the same answer would have had at once, once, and
// none once its window has gone.
TEST(ShellOpenFile, AFailureThatShowsLaterGetsItsBoxOnce) {
    TRecordingLauncher launcher;
    TScopedShellLauncher launcherScope(launcher);
    dialogs::TScriptedResponder responder;
    responder.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService boxScope(responder);
    QWidget parent;
    EXPECT_TRUE(ShellOpenFile(&parent, "/opt/imvora/imvora", {"/data/plot 1.png"}, false));
    EXPECT_EQ(responder.Count(), 0);
    launcher.FailLate(0, SE_ERR_NOASSOC);
    launcher.FailLate(0, SE_ERR_NOASSOC);
    ASSERT_EQ(responder.Count(), 1);
    EXPECT_EQ(responder.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(responder.Last().Text,
              "ShellExecute Error: A device attached to the system is not functioning.");
    {
        QWidget gone;
        EXPECT_TRUE(ShellOpenFile(&gone, "/opt/imvora/imvora", {"-paste"}, false));
    }
    launcher.FailLate(1, SE_ERR_NOASSOC);
    EXPECT_EQ(responder.Count(), 1);
}

TEST(OpenWithNotepad, NameCannotPassForAnOption) {
    WithOpener opener;
    TRecordingLauncher launcher;
    TScopedShellLauncher launcherScope(launcher);
    EXPECT_TRUE(OpenWithNotepad(nullptr, "--help"));
    ASSERT_EQ(launcher.Requests().size(), 1);
    EXPECT_EQ(launcher.Requests()[0].Arguments, QStringList{QDir::currentPath() + "/--help"});
}

// The real launcher on a desktop that has a program for plain text only.
class DesktopOpen : public ::testing::Test {
protected:
    void SetUp() override {
        FDir = test::FreshDir();
        FPath = std::make_unique<test::TScopedPath>(
            QStringList{test::FakeXdgMime(FDir + "/bin", {{"text/plain", "editor.desktop"}})});
        FDocument = FDir + "/capture.xyz";
        QFile file(FDocument);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x00\x01\x02\xFF", 4));
    }
    void TearDown() override {
        TKorvexIniFile().DeleteKey(ShellSettingsSection, TextEditorSetting);
    }
    QString FDir;
    QString FDocument;
    std::unique_ptr<test::TScopedPath> FPath;
    test::TRecordedDesktop FDesktop;
    TDesktopLauncher FLauncher{FDesktop.Hooks()};
    TScopedShellLauncher FScope{FLauncher};
    dialogs::TScriptedResponder FResponder;
    dialogs::TScopedMessageService FBoxes{FResponder};
};

// The desktop is asked without waiting: the file is handed on at once, and
// the question comes when the desktop has said that no program opens it.
TEST_F(DesktopOpen, DocumentThatNoProgramOpensAsksForTheTextEditor) {
    FResponder.Push(dialogs::mrNo);
    EXPECT_TRUE(ShellOpenFile(nullptr, FDocument, {}, true));
    EXPECT_EQ(FResponder.Count(), 0);
    Settle();
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Text, kNotepadQuestion.arg("Generic failure"));
    EXPECT_TRUE(ShellOpenFile(nullptr, FDocument, {}, false));
    Settle();
    EXPECT_EQ(FResponder.Count(), 1);
    EXPECT_TRUE(FDesktop.Opened.isEmpty());
    EXPECT_TRUE(FDesktop.Started.isEmpty());
}

TEST_F(DesktopOpen, TextEditorIsASettingOfTheSuiteIniFile) {
    const QString editor = FDir + "/bin/my-editor";
    test::WriteScript(editor, "exit 0\n");
    TKorvexIniFile().WriteString(ShellSettingsSection, TextEditorSetting, editor);
    FResponder.Push(dialogs::mrYes);
    EXPECT_TRUE(ShellOpenFile(nullptr, FDocument, {}, true));
    Settle();
    ASSERT_EQ(FDesktop.Started.size(), 1);
    EXPECT_EQ(FDesktop.Started[0], (QStringList{editor, FDocument, FDir + "/bin"}));
    // A name alone is a program on the search path.
    TKorvexIniFile().WriteString(ShellSettingsSection, TextEditorSetting, "my-editor");
    EXPECT_EQ(TextEditorNow(), QStringList{"my-editor"});
    FResponder.Push(dialogs::mrYes);
    EXPECT_TRUE(ShellOpenFile(nullptr, FDocument, {}, true));
    Settle();
    ASSERT_EQ(FDesktop.Started.size(), 2);
    EXPECT_EQ(FDesktop.Started[1].front(), editor);
}

TEST_F(DesktopOpen, FallbackNeverRunsAnOpenerOfTheCurrentFolder) {
    // No setting and no desktop entry for plain text: the fallback is the
    // desktop opener, which the unpacked archive of the current folder also holds.
    const QString unpacked = FDir + "/unpacked";
    QDir().mkpath(unpacked);
    test::WriteScript(unpacked + "/xdg-open", "exit 0\n");
    test::TScopedCurrentFolder here(unpacked);
    EXPECT_TRUE(TextEditorNow().isEmpty());
    FResponder.Push(dialogs::mrYes);
    EXPECT_TRUE(ShellOpenFile(nullptr, FDocument, {}, true));
    Settle();
    EXPECT_TRUE(FDesktop.Started.isEmpty());
    ASSERT_EQ(FResponder.Count(), 2);
    EXPECT_EQ(FResponder.Last().Text,
              "No program is available to show the file \"" + FDocument + "\".");
    test::WriteScript(FDir + "/bin/xdg-open", "exit 0\n");
    EXPECT_EQ(TextEditorNow(), QStringList{"xdg-open"});
    FResponder.Push(dialogs::mrYes);
    EXPECT_TRUE(ShellOpenFile(nullptr, FDocument, {}, true));
    Settle();
    ASSERT_EQ(FDesktop.Started.size(), 1);
    EXPECT_EQ(FDesktop.Started[0].front(), FDir + "/bin/xdg-open");
}

// Without xdg-open on the search path a link has no program to open it: the
// box says so, and no look-up of another kind finds the opener that an
// unpacked archive in the current folder holds through the relative entry
// "." of the search path.
TEST(OpenLinkOrTell, WithoutTheOpenerOnTheSearchPathNoProgramOfTheCurrentFolderRuns) {
    const QString dir = test::FreshDir();
    const QString unpacked = dir + "/unpacked";
    QDir().mkpath(unpacked);
    QDir().mkpath(dir + "/empty");
    test::WriteScript(unpacked + "/xdg-open", ": > \"" + QFile::encodeName(unpacked) + "/ran\"\n");
    test::TScopedCurrentFolder here(unpacked);
    test::TScopedPath path({".", dir + "/empty"});
    TDesktopLauncher launcher;
    TScopedShellLauncher scope(launcher);
    dialogs::TScriptedResponder responder;
    dialogs::TScopedMessageService boxes(responder);
    const struct {
        const char* Name;
        std::function<bool()> Open;
        QString Box;
    } rows[] = {
        {"a web page",
         [] {
             return OpenLinkOrTell(nullptr, "https://example.invalid/korvex",
                                   "https://example.invalid/korvex");
         },
         "No program is available to open the link \"https://example.invalid/korvex\"."},
        {"a mail",
         [] {
             SendMailto("support@korvex.example", "Subject", "Body");
             return false;
         },
         "No program is available to open the link \"mailto:support@korvex.example\"."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        responder.Clear();
        EXPECT_FALSE(row.Open());
        ASSERT_EQ(responder.Count(), 1);
        EXPECT_EQ(responder.Last().Type, TMsgDlgType::mtError);
        EXPECT_EQ(responder.Last().Text, row.Box);
    }
    Settle();
    EXPECT_FALSE(QFile::exists(unpacked + "/ran"));
}

// Without a program of its own for plain text the file goes to the desktop's
// opener, the real launcher watches it, and the box says that nothing can
// show the file exactly when the opener found no program (3).
TEST(OpenWithNotepad, AnOpenerThatFoundNoProgramIsTold) {
    struct Row {
        const char* name;
        int exit;
        bool shown;
    };
    const Row rows[] = {
        {"no method available", 3, false},
        {"a program shows it", 0, true},
    };
    for (const Row& row : rows) {
        const QString dir = test::FreshDir() + "/" + QString::number(row.exit);
        const QString log = dir + "/opened.txt";
        const QString report = test::WriteDocument(dir + "/report.txt", "Hits in class 1: 4\r\n");
        test::TScopedPath path({test::FakeXdgOpen(dir + "/bin", row.exit, log)});
        TDesktopLauncher launcher;
        TScopedShellLauncher launcherScope(launcher);
        dialogs::TScriptedResponder responder;
        responder.SetDefaultAnswer(dialogs::mrOk);
        dialogs::TScopedMessageService boxes{responder};
        EXPECT_TRUE(OpenWithNotepad(nullptr, report)) << row.name;
        EXPECT_EQ(responder.Count(), 0) << row.name;
        Settle();
        EXPECT_TRUE(QFile::exists(log)) << row.name;
        if (row.shown) {
            EXPECT_EQ(responder.Count(), 0) << row.name;
            continue;
        }
        ASSERT_EQ(responder.Count(), 1) << row.name;
        EXPECT_EQ(responder.Last().Type, TMsgDlgType::mtError);
        EXPECT_EQ(responder.Last().Text,
                  "No program is available to show the file \"" + report + "\".");
    }
}

// The desktop's editor for plain text is a terminal program (Terminal=true,
// as vim's entry): it runs inside the terminal emulator, else the desktop's
// opener takes the file, else the box says that nothing can show it.
TEST(OpenWithNotepad, TerminalEditorRunsInTheTerminalEmulator) {
    const QString dir = test::FreshDir();
    const QString bin = test::FakeXdgMime(dir + "/bin", {{"text/plain", "vim.desktop"}});
    test::WriteScript(bin + "/vim", "exit 0\n");
    const QString entry = test::WriteDesktopEntry(
        "vim.desktop", "[Desktop Entry]\nName=Vim\nExec=vim %F\nTerminal=true\nType=Application\n");
    const QString report = dir + "/run 1.rpt";
    test::TScopedPath path({bin});
    struct Row {
        const char* name;
        const char* terminal; // the stand-in of the terminal emulator put on the path
        bool opener;          // xdg-open on the path
        QStringList started;  // program and arguments (the working folder left out)
    };
    const Row rows[] = {
        {"the desktop's terminal",
         "x-terminal-emulator",
         true,
         {bin + "/x-terminal-emulator", "-e", bin + "/vim", report}},
        {"xterm when there is no alternative",
         "xterm",
         false,
         {bin + "/xterm", "-e", bin + "/vim", report}},
        {"no terminal: the opener", nullptr, true, {bin + "/xdg-open", report}},
        {"nothing", nullptr, false, {}},
    };
    for (const Row& row : rows) {
        for (const char* name : {"x-terminal-emulator", "xterm", "xdg-open"})
            QFile::remove(bin + "/" + name);
        if (row.terminal)
            test::WriteScript(bin + "/" + row.terminal, "exit 0\n");
        if (row.opener)
            test::WriteScript(bin + "/xdg-open", "exit 0\n");
        test::TRecordedDesktop desktop;
        TDesktopLauncher launcher(desktop.Hooks());
        TScopedShellLauncher scope(launcher);
        dialogs::TScriptedResponder responder;
        dialogs::TScopedMessageService boxes(responder);
        // The desktop's editor is asked without waiting: the answer comes later.
        EXPECT_TRUE(OpenWithNotepad(nullptr, report)) << row.name;
        Settle();
        if (row.started.isEmpty()) {
            EXPECT_TRUE(desktop.Started.isEmpty()) << row.name;
            ASSERT_EQ(responder.Count(), 1) << row.name;
            EXPECT_EQ(responder.Last().Type, TMsgDlgType::mtError);
            EXPECT_EQ(responder.Last().Text,
                      "No program is available to show the file \"" + report + "\".");
            continue;
        }
        ASSERT_EQ(desktop.Started.size(), 1) << row.name;
        EXPECT_EQ(desktop.Started[0].mid(0, desktop.Started[0].size() - 1), row.started)
            << row.name;
        EXPECT_EQ(responder.Count(), 0) << row.name;
    }
    QFile::remove(entry);
}

// The terminal stand-in really runs the editor's command, word by word.
TEST(OpenWithNotepad, TerminalStandInRunsTheEditor) {
    const QString dir = test::FreshDir();
    const QString bin = test::FakeXdgMime(dir + "/bin", {{"text/plain", "vi-like.desktop"}});
    // Only the shell's own commands: the search path holds the fakes alone.
    test::WriteScript(bin + "/vi-like", "printf '%s\\n' \"$@\" > \"$1.seen\"\n: > \"$1.done\"\n");
    // "-e" and the program, then its arguments: run them as they stand.
    test::WriteScript(bin + "/x-terminal-emulator",
                      "[ \"$1\" = -e ] || exit 2\nshift\nexec \"$@\"\n");
    const QString entry = test::WriteDesktopEntry(
        "vi-like.desktop", "[Desktop Entry]\nExec=vi-like %F\nTerminal=true\n");
    const QString report = dir + "/classes report.txt";
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    test::TScopedPath path({bin});
    dialogs::TScriptedResponder responder;
    dialogs::TScopedMessageService boxes(responder);
    EXPECT_TRUE(OpenWithNotepad(nullptr, report));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(report + ".done"); }, 10000));
    QFile seen(report + ".seen");
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(seen.readAll()), report + "\n");
    EXPECT_EQ(responder.Count(), 0);
    QFile::remove(entry);
}

class RecordingDde : public IDdeClient {
public:
    bool Execute(const QString& Service, const QString& Topic, const QByteArray& Command) override {
        Calls.append({Service, Topic, Command});
        return Answer;
    }
    struct Call {
        QString Service;
        QString Topic;
        QByteArray Command;
    };
    QList<Call> Calls;
    bool Answer = true;
};

class Dde : public ::testing::Test {
protected:
    void SetUp() override { SetDdeClient(&FClient); }
    void TearDown() override { SetDdeClient(nullptr); }
    RecordingDde FClient;
};

TEST_F(Dde, FileOpenUsesTheProgramNameAsService) {
    EXPECT_EQ(DdeServiceName("C:\\Tools\\Imvora.exe"), "Imvora");
    EXPECT_EQ(DdeServiceName("/home/u/korvex/imvora/imvora"), "imvora");
    EXPECT_TRUE(DdeFileOpen("C:\\Tools\\Imvora.exe", "/data/pic 1.png"));
    ASSERT_EQ(FClient.Calls.size(), 1);
    EXPECT_EQ(FClient.Calls[0].Service, "Imvora");
    EXPECT_EQ(FClient.Calls[0].Topic, "System");
    EXPECT_EQ(FClient.Calls[0].Command, QByteArray("[FileOpen(\"/data/pic 1.png\")]"));
    EXPECT_TRUE(DdePaste("/opt/imvora/Imvora.exe"));
    EXPECT_EQ(FClient.Calls[1].Command, QByteArray("[Paste]"));
}

TEST_F(Dde, MacroConvertsToTheAnsiCodePage) {
    EXPECT_TRUE(DdeFileOpen("Imvora.exe", "/data/\u00E9t\u00E9.png"));
    EXPECT_EQ(FClient.Calls[0].Command, QByteArray("[FileOpen(\"/data/\xE9t\xE9.png\")]"));
}

TEST_F(Dde, NamesThatWouldChangeTheMacroAreRefused) {
    // A quote would end the file name and let the rest act as macro text.
    EXPECT_FALSE(DdeFileOpen("Imvora.exe", "/data/x\")][Exit(\".png"));
    // A name the ANSI code page cannot hold would name another file.
    EXPECT_FALSE(DdeFileOpen("Imvora.exe", "/data/\u4E2D.png"));
    EXPECT_TRUE(FClient.Calls.isEmpty());
}

TEST(DdeDefault, NoServerAnswers) {
    EXPECT_FALSE(DdeExecuteMacro("Imvora", "[Paste]"));
    EXPECT_FALSE(DdeFileOpen("Imvora.exe", "/data/a.png"));
}

TEST(Mailto, EscapeAsTheSupportMailExpects) {
    EXPECT_EQ(MailtoEscape("50% & more\r\nnext"), "50%25 %26 more%0Anext");
    EXPECT_EQ(MailtoEscape("%26"), "%2526");
}

TEST(Mailto, SendHandsAFullyEncodedLinkToTheDesktop) {
    TRecordingLauncher launcher;
    TScopedShellLauncher scope(launcher);
    SendMailto("support@korvex.example", "A & B", "50%\r\n#2");
    ASSERT_EQ(launcher.Requests().size(), 1);
    EXPECT_EQ(launcher.Requests()[0].Operation, "open");
    EXPECT_EQ(launcher.Requests()[0].ShowCommand, SW_HIDE);
    EXPECT_EQ(launcher.Requests()[0].FileName,
              "mailto:support@korvex.example?subject=A%20%26%20B&body=50%25%0D%0A%232");
}

} // namespace
} // namespace korvex
