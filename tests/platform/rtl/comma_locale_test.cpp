// The formatter tables once more, with the process locale and Qt's default
// locale set to German (decimal comma, thousands dot): the formatter must give
// the same texts whatever locale the user runs under.
//
// The locale is taken from the system when it is installed; otherwise it is made
// with localedef from the system's locale sources into a folder of the build and
// found through LOCPATH. Where neither works, every test is skipped with the
// reason.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

namespace {

constexpr const char* kLocale = "de_DE.UTF-8";

bool CommaInForce() {
    const lconv* conv = std::localeconv();
    return conv && conv->decimal_point && std::string(conv->decimal_point) == ",";
}

// Makes the locale into Folder/de_DE.UTF-8 unless it is there; the result is
// moved in place whole, so test programs running at once never see half of it.
QString MakeLocale(const QString& folder) {
    const QString target = folder + '/' + kLocale;
    if (QFileInfo::exists(target + "/LC_NUMERIC"))
        return {};
    if (!QDir().mkpath(folder))
        return "the folder " + folder + " cannot be made";
    QTemporaryDir work(folder + "/make-XXXXXX");
    if (!work.isValid())
        return "no working folder in " + folder;
    QProcess localedef;
    localedef.setProcessChannelMode(QProcess::MergedChannels);
    localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", work.path() + '/' + kLocale});
    if (!localedef.waitForFinished(120000) || localedef.exitStatus() != QProcess::NormalExit)
        return "localedef did not run: " + localedef.errorString();
    // localedef warns with a non-zero status on some systems and still writes the
    // locale; what counts is the numeric part.
    if (!QFileInfo::exists(work.path() + '/' + kLocale + "/LC_NUMERIC"))
        return "localedef made no locale: " + QString::fromLocal8Bit(localedef.readAll()).trimmed();
    if (!QDir().rename(work.path() + '/' + kLocale, target) &&
        !QFileInfo::exists(target + "/LC_NUMERIC"))
        return "the locale cannot be moved to " + target;
    return {};
}

class TCommaLocale : public ::testing::Environment {
public:
    void SetUp() override {
        if (!std::setlocale(LC_ALL, kLocale)) {
            const QString why = MakeLocale(QStringLiteral(KORVEX_TEST_LOCALE_DIR));
            if (!why.isEmpty())
                GTEST_SKIP() << "no German locale: " << why.toStdString();
            qputenv("LOCPATH", KORVEX_TEST_LOCALE_DIR);
            if (!std::setlocale(LC_ALL, kLocale))
                GTEST_SKIP() << "no German locale: setlocale refuses the one made in "
                             << KORVEX_TEST_LOCALE_DIR;
        }
        if (!CommaInForce())
            GTEST_SKIP() << "the German locale has no decimal comma";
        qputenv("LC_ALL", kLocale);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, "C");
    }
};

const auto* const gCommaLocale = ::testing::AddGlobalTestEnvironment(new TCommaLocale);

TEST(CommaLocale, IsInForce) {
    EXPECT_TRUE(CommaInForce());
    EXPECT_EQ(QLocale().decimalPoint(), ",");
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), "1.234,5");
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", 0.5);
    EXPECT_STREQ(text, "0,5");
}

} // namespace
