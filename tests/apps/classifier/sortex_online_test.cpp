// Sortex beside an acquisition program that is alive but answers nothing (its
// scheduler's process stopped): the window starts, takes a file and closes
// after one bounded wait, not one at each step.

#include "apps/classifier/main_form_sortex.h"
#include "lib/online/user_messager.h"
#include "lib/settings/korvex_ini_file.h"
#include "lib/ui/parts/group_button.h"
#include "platform/dialogs/scripted_responder.h"
#include "tests/support/acqsim/stopped_scheduler.h"
#include "tests/support/classifier/sortex_sample.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

namespace korvex {
namespace {

TEST(SortexOnline, AHungSchedulerFreezesTheWindowForOneBoundAtMost) {
    QCoreApplication::setApplicationName(QStringLiteral("Korvex Classifier"));
    TKorvexIniFile ini;
    for (const char* key : {"InitialSCFDir", "InitialTRADir", "LastSCFFile", "LastTRAFile"})
        ini.WriteString(QStringLiteral("Vurivuv"), QLatin1String(key), QStringLiteral("<none>"));
    const QString dir = test::FreshDir();
    const QString scf = dir + QStringLiteral("/tones.scf");
    const QString tra = dir + QStringLiteral("/tones.tra");
    ASSERT_TRUE(test::WriteScf(scf, test::SortexSampleScf()));
    ASSERT_TRUE(test::WriteTraFixture(tra, test::SortexSampleTra(3)));
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService boxService{boxes};

    test::TStoppedScheduler scheduler(QStringLiteral(ACQSIM_SCHEDULER_PATH));
    ASSERT_NE(scheduler.Handle(), 0);
    ASSERT_TRUE(scheduler.Stop());

    QElapsedTimer elapsed;
    elapsed.start();
    {
        auto form = std::make_unique<TMainFormSortex>();
        form->SetClassifierChooser([&scf](QWidget*) { return scf; });
        form->SetTraChooser([&tra](QWidget*) { return tra; });
        form->show();
        QTest::mouseClick(form->GrpClass()->Button(), Qt::LeftButton);
        QTest::mouseClick(form->GrpTRAFile()->Button(), Qt::LeftButton);
        EXPECT_EQ(form->TraFile(), tra);
        EXPECT_EQ(form->StatusText(), QStringLiteral("Press Start Button to start."));
        form->close();
    }
    // The registration at start waited for the bound; the file choice (a
    // status request) and the close (the unregistration) did not wait. Before,
    // each of the three took 5 s; the limit stays below one of those.
    EXPECT_LT(elapsed.elapsed(), TUserMessager::SchedulerSendTimeoutMS + 3500);
    EXPECT_TRUE(boxes.Records().isEmpty());
}

} // namespace
} // namespace korvex
