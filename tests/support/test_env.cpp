#include "tests/support/test_env.h"

#include "tests/support/other_user.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <grp.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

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

int BecomeAnotherUser() {
    constexpr uid_t kOther = 65534;
    if (::prctl(PR_SET_KEEPCAPS, 1L, 0L, 0L, 0L) != 0 || !ChangeToUser(kOther))
        return 3;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    data[0].effective = data[0].permitted = 1u << CAP_DAC_OVERRIDE;
    if (::syscall(SYS_capset, &header, data) != 0)
        return 4;
    return 0;
}

bool WriteOverInPlace(const QString& APath, const QByteArray& ABytes) {
    QFile file(APath);
    return file.open(QIODevice::ReadWrite) && file.write(ABytes) == ABytes.size() && file.flush();
}

} // namespace korvex::test
