// Shared main of the test programs.
//
// Every test program gets its own temporary HOME with XDG_CONFIG_HOME,
// XDG_DATA_HOME and XDG_RUNTIME_DIR below it, so that no test touches the real
// user's settings, and a QApplication on the offscreen platform, so that window
// tests run without a display.
//
// QTest keeps the mouse buttons it has pressed from one call to the next, so a
// test that ends with a button held changes every later mouse test of the
// program. Such a test fails here, and the buttons are released for the next.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdlib>

namespace korvex::test {
void SetTestHome(const QString& home);

namespace {

class TInputStateCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (QTestPrivate::qtestMouseButtons == Qt::NoButton)
            return;
        ADD_FAILURE() << "the test ends with mouse buttons pressed ("
                      << int(QTestPrivate::qtestMouseButtons) << "); release them before it ends";
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
    }
};

} // namespace
} // namespace korvex::test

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
    ::testing::UnitTest::GetInstance()->listeners().Append(new korvex::test::TInputStateCheck);
    QApplication app(argc, argv);
    // Texts inside files never depend on the user's locale; tests that need a
    // locale set it themselves.
    std::setlocale(LC_ALL, "C");
    return RUN_ALL_TESTS();
}
