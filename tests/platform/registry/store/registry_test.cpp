#include "platform/registry/store/registry.h"

#include "lib/settings/settings_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace korvex {
namespace {

// The programs hand the file layer's writer to the settings through
// lib/settings; these tests of the layer below do the same.
[[maybe_unused]] const bool kWriterHandedDown = (UseFileLayerForSettings(), true);

class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(TRegistry::StorePath());
        TRegistry::SetReadOnly(false);
    }
    void TearDown() override { TRegistry::SetReadOnly(false); }
};

TEST_F(RegistryStore, LivesBelowXdgConfigHome) {
    EXPECT_EQ(TRegistry::StorePath(),
              QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/Korvex-Tamlin/registry.json");
}

TEST_F(RegistryStore, ReadOpenOfMissingKeyFailsAndWritesNothing) {
    TRegistry reg(KEY_READ);
    EXPECT_FALSE(reg.OpenKey("Software\\Nobody", false));
    EXPECT_FALSE(reg.HasCurrentKey());
    EXPECT_FALSE(QFile::exists(TRegistry::StorePath()));
}

TEST_F(RegistryStore, CreateOpenMakesTheWholeChainAndKeysIgnoreCase) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Acme\\Tool", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Acme\\Tool");
    TRegistry other(KEY_READ);
    ASSERT_TRUE(other.OpenKey("\\SOFTWARE\\acme", false));
    // The stored spelling is kept.
    EXPECT_EQ(other.CurrentPath(), "Software\\Acme");
    EXPECT_TRUE(other.HasSubKeys());
    EXPECT_EQ(other.GetKeyNames(), QStringList{"Tool"});
    EXPECT_TRUE(other.KeyExists("TOOL"));
    // Relative opens go below the open key.
    EXPECT_TRUE(other.OpenKey("tool", false));
    EXPECT_EQ(other.CurrentPath(), "Software\\Acme\\Tool");
}

TEST_F(RegistryStore, FailedOpenKeepsTheLastKey) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Acme", true));
    EXPECT_FALSE(reg.OpenKey("Missing", false));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Acme");
}

TEST_F(RegistryStore, TypedValuesRoundTrip) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Acme", true));
    reg.WriteString("Name", "Tamlin");
    reg.WriteInteger("Count", -7);
    reg.WriteFloat("Ratio", 0.1);
    reg.WriteBool("Flag", true);
    reg.WriteBinaryData("Raw", QByteArray("\x00\x01\xFF", 3));

    TRegistry r(KEY_READ);
    ASSERT_TRUE(r.OpenKey("Software\\Acme", false));
    EXPECT_EQ(r.ReadString("name"), "Tamlin");
    EXPECT_EQ(r.ReadInteger("COUNT"), -7);
    EXPECT_EQ(r.ReadFloat("Ratio"), 0.1);
    EXPECT_TRUE(r.ReadBool("Flag"));
    EXPECT_EQ(r.ReadBinaryData("Raw"), QByteArray("\x00\x01\xFF", 3));
    EXPECT_EQ(r.GetDataType("Count"), rdInteger);
    EXPECT_EQ(r.GetDataType("Ratio"), rdBinary);
    EXPECT_EQ(r.GetDataType("None"), rdUnknown);
    EXPECT_TRUE(r.ValueExists("flag"));
    EXPECT_FALSE(r.ValueExists("None"));
    // A missing string reads as empty.
    EXPECT_EQ(r.ReadString("None"), "");
}

TEST_F(RegistryStore, WrongTypeReadRaises) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Acme", true));
    reg.WriteString("Text", "12");
    reg.WriteInteger("Number", 12);
    EXPECT_THROW(reg.ReadInteger("Text"), ERegistryException);
    EXPECT_THROW(reg.ReadFloat("Number"), ERegistryException);
    EXPECT_THROW(reg.ReadString("Number"), ERegistryException);
    EXPECT_THROW(reg.ReadBool("Text"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
}

TEST_F(RegistryStore, DeleteKeyIsRecursive) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Acme\\A\\B", true));
    reg.WriteInteger("X", 1);
    ASSERT_TRUE(reg.OpenKey("\\Software", false));
    EXPECT_TRUE(reg.DeleteKey("acme"));
    EXPECT_FALSE(reg.KeyExists("Acme"));
    EXPECT_FALSE(reg.HasSubKeys());
    EXPECT_FALSE(reg.DeleteKey("Acme"));
}

TEST_F(RegistryStore, DeleteValue) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Acme", true));
    reg.WriteInteger("X", 1);
    EXPECT_TRUE(reg.DeleteValue("x"));
    EXPECT_FALSE(reg.ValueExists("X"));
    EXPECT_FALSE(reg.DeleteValue("X"));
}

TEST_F(RegistryStore, ReadOnlyModeRefusesWriteAccess) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Acme", true));
        reg.WriteInteger("X", 1);
    }
    TRegistry::SetReadOnly(true);
    TRegistry writer;
    EXPECT_FALSE(writer.OpenKey("Software\\Acme", false));
    EXPECT_FALSE(writer.OpenKey("Software\\Other", true));
    TRegistry reader(KEY_READ);
    ASSERT_TRUE(reader.OpenKey("Software\\Acme", false));
    EXPECT_EQ(reader.ReadInteger("X"), 1);
    EXPECT_THROW(reader.WriteInteger("X", 2), ERegistryException);
    EXPECT_FALSE(reader.DeleteKey("\\Software\\Acme"));
}

TEST_F(RegistryStore, KeyOpenedForReadingRefusesWrites) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Acme", true));
    }
    TRegistry reader(KEY_READ);
    ASSERT_TRUE(reader.OpenKey("Software\\Acme", false));
    EXPECT_THROW(reader.WriteString("X", "y"), ERegistryException);
}

TEST_F(RegistryStore, CorruptStoreIsNeitherReadNorOverwritten) {
    QDir().mkpath(QFileInfo(TRegistry::StorePath()).path());
    QFile file(TRegistry::StorePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("Software\\Acme", true));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{ not json"));
}

// A link that another user put under the store's name (in a settings folder
// that somebody else may write) is replaced by the store, never written
// through or read: the file it points to stays as it was.
TEST_F(RegistryStore, ALinkUnderTheStoresNameIsReplacedNeverWrittenThrough) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root";
    const QString store = TRegistry::StorePath();
    QDir().mkpath(QFileInfo(store).path());
    const QString target = QFileInfo(store).path() + "/important.txt";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    ASSERT_TRUE(QFile::link(target, store));
    ASSERT_EQ(::lchown(QFile::encodeName(store).constData(), 64002, 64002), 0);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Acme", true));
    reg.WriteString("Name", "value");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(store).isSymLink());
    TRegistry reader(KEY_READ);
    ASSERT_TRUE(reader.OpenKey("Software\\Acme", false));
    EXPECT_EQ(reader.ReadString("Name"), "value");
    QFile::remove(target);
}

// Another user's store, planted under the name in a settings folder that
// others may write, is neither read nor replaced: the settings have their
// defaults, and the file stays another user's with its content.
TEST_F(RegistryStore, AnotherUsersStoreIsNeitherReadNorReplaced) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user needs root";
    const QString store = TRegistry::StorePath();
    QDir().mkpath(QFileInfo(store).path());
    const QByteArray planted =
        R"({"keys":{"Software":{"keys":{"Acme":{"data":{"Name":"planted"}}}}}})";
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(planted);
    }
    ASSERT_TRUE(TRegistry(KEY_READ).OpenKey("Software\\Acme", false)) << "the user's own store";
    ASSERT_EQ(::chown(QFile::encodeName(store).constData(), 64002, 64002), 0);
    TRegistry reader(KEY_READ);
    EXPECT_FALSE(reader.OpenKey("Software\\Acme", false)) << "the planted key is not taken";
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("Software\\Acme", true));
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), planted);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(store).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 64002u);
    QFile::remove(store);
}

} // namespace
} // namespace korvex
