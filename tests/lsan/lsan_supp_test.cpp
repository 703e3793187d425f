// tests/lsan.supp lets the leaks of the suite's own code through, those made
// in main and those made in a handler that Qt's event loop runs.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecker = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecker = true;
#else
constexpr bool kLeakChecker = false;
#endif
#else
constexpr bool kLeakChecker = false;
#endif

TEST(LeakSuppressions, LeaksInMainAndInAnEventHandlerAreBothReported) {
    if (!kLeakChecker)
        GTEST_SKIP() << "a build without AddressSanitizer has no leak checker";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0");
    environment.insert("LSAN_OPTIONS",
                       "suppressions=" KORVEX_LSAN_SUPPRESSIONS ":print_suppressions=0");
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(KORVEX_LSAN_PROBE, {});
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(probe.readAll());
    EXPECT_NE(probe.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("1234 byte(s)")) << output.toStdString();
    EXPECT_TRUE(output.contains("4321 byte(s)")) << output.toStdString();
}

} // namespace
