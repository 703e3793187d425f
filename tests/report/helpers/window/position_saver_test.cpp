#include "report/helpers/window/position_saver.h"

#include "lib/settings/user_registry.h"
#include "platform/dialogs/messages/scripted_responder.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace korvex {
namespace {

TEST(PositionSaver, KeyNames) {
    const struct {
        const char* name;
        const char* id;
        const char* key;
    } rows[] = {
        {"empty ID", "", "Position"},
        {"plain ID", "PrintPreview", "Position-PrintPreview"},
        {"sub-path", "Dialogs\\Print", "Dialogs\\Position-Print"},
        {"two levels", "A\\B\\Print", "A\\B\\Position-Print"},
        {"leading application title", "Wardex\\Dialogs\\Print", "Dialogs\\Position-Print"},
        {"title only in the middle", "Dialogs\\Wardex\\Print", "Dialogs\\Wardex\\Position-Print"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PositionKeyName(row.id, "Wardex"), row.key) << row.name;
}

TEST(PositionSaver, ShiftIntoDesktop) {
    const QRect desktop(0, 0, 1920, 1080);
    const struct {
        const char* name;
        QRect stored;
        QRect expected;
    } rows[] = {
        {"inside stays", {100, 50, 600, 400}, {100, 50, 600, 400}},
        {"removed left monitor", {-1500, 200, 600, 400}, {0, 200, 600, 400}},
        {"above the top", {100, -30, 600, 400}, {100, 0, 600, 400}},
        {"beyond right and bottom", {1800, 1000, 600, 400}, {1320, 680, 600, 400}},
        {"larger than the desktop", {-10, -10, 2000, 1200}, {-80, -120, 2000, 1200}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ShiftIntoDesktop(row.stored, desktop), row.expected) << row.name;
}

TEST(PositionSaver, CentredWithoutStoredPosition) {
    EXPECT_EQ(CenteredFormRect({1920, 1080}, {600, 400}), QRect(660, 340, 601, 400));
}

TEST(PositionSaver, SavesAndLoadsUnderItsKey) {
    QWidget saved;
    saved.setGeometry(40, 30, 300, 200);
    SaveFormPosition(saved, "PrintPreview");

    TUserRegistry reg;
    ASSERT_TRUE(reg.OpenApplicationKey(false));
    ASSERT_TRUE(reg.OpenKey("Position-PrintPreview", false));
    EXPECT_EQ(reg.ReadInteger("Maximized"), 0);
    EXPECT_EQ(reg.ReadInteger("Left"), 40);
    EXPECT_EQ(reg.ReadInteger("Top"), 30);
    EXPECT_EQ(reg.ReadInteger("Width"), 300);
    EXPECT_EQ(reg.ReadInteger("Height"), 200);

    QWidget loaded;
    loaded.resize(100, 100);
    LoadFormPosition(loaded, "PrintPreview");
    EXPECT_EQ(loaded.geometry(), QRect(40, 30, 300, 200));
    EXPECT_FALSE(loaded.windowState() & Qt::WindowMaximized);

    TUserRegistry writer;
    ASSERT_TRUE(writer.OpenApplicationKey(true));
    ASSERT_TRUE(writer.OpenKey("Position-PrintPreview", false));
    writer.WriteInteger("Maximized", 1);
    LoadFormPosition(loaded, "PrintPreview");
    EXPECT_TRUE(loaded.windowState() & Qt::WindowMaximized);
}

TEST(PositionSaver, MissingPositionCentresOnThePrimaryScreen) {
    TUserRegistry reg;
    ASSERT_TRUE(reg.OpenApplicationKey(true));
    QWidget form;
    form.resize(200, 100);
    LoadFormPosition(form, "NeverStored");
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(form.geometry(), CenteredFormRect(screen, {200, 100}));
}

TEST(PositionSaver, AccessWarningShownOncePerRun) {
    dialogs::TScriptedResponder responder;
    dialogs::TScopedMessageService scope(responder);
    responder.SetDefaultAnswer(dialogs::mrOk);
    const bool shownBefore = RegistryAccessWarningShown();
    TRegistry::SetReadOnly(true);
    QWidget form;
    SaveFormPosition(form, "ReadOnly");
    SaveFormPosition(form, "ReadOnly");
    TRegistry::SetReadOnly(false);
    EXPECT_TRUE(RegistryAccessWarningShown());
    ASSERT_EQ(responder.Count(), shownBefore ? 0 : 1);
    if (!shownBefore) {
        EXPECT_EQ(responder.Last().Type, dialogs::TMsgDlgType::mtWarning);
        EXPECT_TRUE(responder.Last().Text.startsWith(
            "You do not have the necessary user access rights for write access in "
            "HKEY_CURRENT_USER/Software.\r"));
    }
}

} // namespace
} // namespace korvex
