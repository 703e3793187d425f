// Shared main of the test programs.
//
// Every test program gets its own temporary HOME with XDG_CONFIG_HOME,
// XDG_DATA_HOME and XDG_RUNTIME_DIR below it, so that no test touches the real
// user's settings, and a QApplication on the offscreen platform, so that window
// tests run without a display.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

namespace korvex::test {
void SetTestHome(const QString& home);
}

int main(int argc, char** argv) {
    // The folder must exist before Qt looks at the environment.
    QTemporaryDir home(QDir::tempPath() + "/korvex-test-XXXXXX");
    if (!home.isValid())
        return 2;
    const QByteArray base = QFile::encodeName(home.path());
    QDir().mkpath(home.path() + "/config");
    QDir().mkpath(home.path() + "/data");
    QDir().mkpath(home.path() + "/runtime");
    QFile::setPermissions(home.path() + "/runtime",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", base);
    qputenv("XDG_CONFIG_HOME", base + "/config");
    qputenv("XDG_DATA_HOME", base + "/data");
    qputenv("XDG_RUNTIME_DIR", base + "/runtime");
    qputenv("TMPDIR", base);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    korvex::test::SetTestHome(home.path());

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // Texts inside files never depend on the user's locale; tests that need a
    // locale set it themselves.
    std::setlocale(LC_ALL, "C");
    return RUN_ALL_TESTS();
}
