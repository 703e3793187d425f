#include "lib/settings/user_registry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvex {
namespace {

class UserRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh user account: no store at all.
        QDir(QFileInfo(TRegistry::StorePath()).path()).removeRecursively();
        TRegistry::SetReadOnly(false);
        QCoreApplication::setApplicationName("Wardex");
    }
    void TearDown() override { TRegistry::SetReadOnly(false); }

    static bool KeyExists(const QString& path) {
        TRegistry reg(KEY_READ);
        return reg.KeyExists("\\" + path);
    }
};

TEST_F(UserRegistry, EmptyApplicationNameIsTheApplicationTitle) {
    EXPECT_EQ(TUserRegistry().Application(), "Wardex");
    EXPECT_EQ(TUserRegistry::CreateApp()->Application(), "Wardex");
    EXPECT_EQ(TUserRegistry::CreateEx("Quorrel")->Application(), "Quorrel");
    EXPECT_EQ(TUserRegistry().Company(), "Korvex-Tamlin");
    EXPECT_FALSE(TUserRegistry().HasCurrentKey());
}

TEST_F(UserRegistry, GeneralSubKeys) {
    EXPECT_EQ(TUserRegistry::GeneralSubKey(TUserRegistry::TGeneralSubKey::kPrint),
              "General Settings\\Print Settings");
    EXPECT_EQ(TUserRegistry::GeneralSubKey(TUserRegistry::TGeneralSubKey::kAcq),
              "General Settings\\Acquisition Settings");
}

TEST_F(UserRegistry, ReadOpenOnFreshAccountCreatesNothing) {
    TUserRegistry reg("Wardex");
    EXPECT_FALSE(reg.OpenApplicationKey(false));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(TRegistry::StorePath()).path()));
}

TEST_F(UserRegistry, WriteOpenCreatesTheKeyChain) {
    TUserRegistry reg("Wardex");
    ASSERT_TRUE(reg.OpenApplicationKey(true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Korvex-Tamlin\\Wardex");
    EXPECT_EQ(reg.Access(), 0x2001Fu);
    EXPECT_TRUE(KeyExists("Software\\Korvex-Tamlin\\Wardex"));
    // Opening again for reading now works.
    TUserRegistry reader("wardex");
    EXPECT_TRUE(reader.OpenApplicationKey(false));
    EXPECT_EQ(reader.Access(), uint32_t(KEY_READ));
}

TEST_F(UserRegistry, GeneralSettingsSubKey) {
    auto reg = TUserRegistry::CreateGeneral("Print Settings", true);
    EXPECT_EQ(reg->CurrentPath(), "Software\\Korvex-Tamlin\\General Settings\\Print Settings");
    TUserRegistry acq("General Settings");
    EXPECT_FALSE(acq.OpenApplicationSubKey(TUserRegistry::TGeneralSubKey::kAcq, false));
    // A failed read open stays on the last key it could open.
    EXPECT_EQ(acq.CurrentPath(), "Software\\Korvex-Tamlin\\General Settings");
    EXPECT_TRUE(acq.OpenApplicationSubKey(TUserRegistry::TGeneralSubKey::kAcq, true));
}

TEST_F(UserRegistry, DefReadsGiveTheDefaultOnlyForMissingValues) {
    TUserRegistry reg("Wardex");
    ASSERT_TRUE(reg.OpenApplicationKey(true));
    reg.WriteInteger("Count", 5);
    reg.WriteFloat("Ratio", 1.5);
    reg.WriteBool("Flag", false);
    reg.WriteString("Dir", "/data");
    EXPECT_EQ(reg.DefReadInteger("Count", 9), 5);
    EXPECT_EQ(reg.DefReadInteger("Other", 9), 9);
    EXPECT_EQ(reg.DefReadFloat("Ratio", 2.0), 1.5);
    EXPECT_EQ(reg.DefReadFloat("Other", 2.0), 2.0);
    EXPECT_FALSE(reg.DefReadBool("Flag", true));
    EXPECT_TRUE(reg.DefReadBool("Other", true));
    EXPECT_EQ(reg.DefReadString("Dir", "x"), "/data");
    EXPECT_EQ(reg.DefReadString("Other", "x"), "x");
    // A value of the wrong type is an error, not the default.
    EXPECT_THROW(reg.DefReadInteger("Dir", 0), ERegistryException);
}

TEST_F(UserRegistry, DeleteLastApplicationKeyRemovesTheCompanyKey) {
    ASSERT_TRUE(TUserRegistry("Wardex").OpenApplicationKey(true));
    TUserRegistry reg("Wardex");
    EXPECT_TRUE(reg.DeleteApplicationKey());
    EXPECT_FALSE(KeyExists("Software\\Korvex-Tamlin"));
    EXPECT_TRUE(KeyExists("Software"));
}

TEST_F(UserRegistry, DeleteApplicationKeyKeepsASiblingProgram) {
    ASSERT_TRUE(TUserRegistry("Wardex").OpenApplicationKey(true));
    ASSERT_TRUE(TUserRegistry("Quorrel").OpenApplicationKey(true));
    EXPECT_TRUE(TUserRegistry("Wardex").DeleteApplicationKey());
    EXPECT_FALSE(KeyExists("Software\\Korvex-Tamlin\\Wardex"));
    EXPECT_TRUE(KeyExists("Software\\Korvex-Tamlin\\Quorrel"));
}

TEST_F(UserRegistry, DeleteMissingApplicationKeyFails) {
    EXPECT_FALSE(TUserRegistry("Wardex").DeleteApplicationKey());
    ASSERT_TRUE(TUserRegistry("Quorrel").OpenApplicationKey(true));
    EXPECT_FALSE(TUserRegistry("Wardex").DeleteApplicationKey());
}

TEST_F(UserRegistry, ReadOnlyAccountCannotWrite) {
    TRegistry::SetReadOnly(true);
    EXPECT_FALSE(TUserRegistry("Wardex").OpenApplicationKey(true));
    EXPECT_FALSE(WriteApplicationString("Wardex", "Dir", "/data"));
    EXPECT_FALSE(QFileInfo::exists(TRegistry::StorePath()));
}

TEST_F(UserRegistry, ApplicationStringHelpers) {
    QString value = "stale";
    EXPECT_FALSE(ReadApplicationString("Brevik", "LastDir", value));
    EXPECT_EQ(value, "");
    EXPECT_EQ(ReadApplicationStringDef("Brevik", "LastDir", "/home"), "/home");
    ASSERT_TRUE(WriteApplicationString("Brevik", "LastDir", "/data/runs"));
    EXPECT_TRUE(ReadApplicationString("Brevik", "lastdir", value));
    EXPECT_EQ(value, "/data/runs");
    EXPECT_EQ(ReadApplicationStringDef("Brevik", "LastDir", "/home"), "/data/runs");
    EXPECT_FALSE(ReadApplicationString("Brevik", "Other", value));
}

TEST_F(UserRegistry, ApplicationStringOfAnotherTypeIsNoString) {
    TUserRegistry reg("Brevik");
    ASSERT_TRUE(reg.OpenApplicationKey(true));
    reg.WriteInteger("SystemType", 3);
    QString value = "stale";
    EXPECT_FALSE(ReadApplicationString("Brevik", "SystemType", value));
    EXPECT_EQ(value, "");
}

} // namespace
} // namespace korvex
