#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace korvex::test {

namespace {
QString& HomeStore() {
    static QString home;
    return home;
}
} // namespace

void SetTestHome(const QString& home) { HomeStore() = home; }

QString TestHome() { return HomeStore(); }

QString FreshDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = info ? QString::fromUtf8(info->test_suite_name()) + "." +
                              QString::fromUtf8(info->name())
                        : QStringLiteral("global");
    name.replace('/', '_');
    QDir dir(TestHome() + "/work/" + name);
    dir.removeRecursively();
    QDir().mkpath(dir.path());
    return dir.path();
}

QString TestOutputDir() {
    const QString dir = QStringLiteral(KORVEX_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

QString SaveTestImage(const QImage& image, const QString& name) {
    const QString path = TestOutputDir() + "/" + name + (name.endsWith(".png") ? "" : ".png");
    image.save(path, "PNG");
    return path;
}

QString SaveWidgetImage(QWidget& widget, const QString& name) {
    return SaveTestImage(widget.grab().toImage(), name);
}

} // namespace korvex::test
