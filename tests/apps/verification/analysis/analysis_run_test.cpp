#include "apps/verification/analysis/analysis_run.h"
#include "apps/verification/analysis/dt_verify_pelkp.h"
#include "apps/verification/analysis/dt_verify_system.h"
#include "apps/verification/analysis/th_run_thread.h"
#include "lib/dataflow/sets/data_set_generic.h"
#include "lib/files/file.h"
#include "lib/model/attributes/attribute_format.h"
#include "lib/sources/primary_data_source.h"
#include "lib/ui/core/main_thread.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/rtl/format_settings.h"
#include "tests/apps/verification/failing_control.h"
#include "tests/apps/verification/pump_until.h"
#include "tests/support/test_env.h"
#include "tests/support/verifyrun/verification_run.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <QLocale>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace korvex {
namespace {

using dialogs::TMsgDlgType;

using test::PumpUntil;

QString ChannelRunFile() {
    const QString path = test::FreshDir() + "/channel.pri";
    test::TVerificationRunWriter w(path, {test::TVerifyChannelSetup{}});
    w.ChannelRun(1);
    EXPECT_TRUE(w.Finish());
    return path;
}

// The stages record what they did; the texts they see are read under a lock.
struct TStageLog {
    std::mutex Mutex;
    QStringList Calls;
    bool ConfigurationOnWorker = false;
    bool RunningInReport = false;
    void Add(const QString& ACall) {
        std::scoped_lock lock(Mutex);
        Calls << ACall;
    }
    QStringList Get() {
        std::scoped_lock lock(Mutex);
        return Calls;
    }
    void Clear() {
        std::scoped_lock lock(Mutex);
        Calls.clear();
    }
};

class AnalysisRun : public ::testing::Test {
protected:
    void SetUp() override { FResponder.SetDefaultAnswer(dialogs::mrOk); }

    void Chain(TAnalysisRun& ARun, int ARefChannel = 1) {
        ARun.SetConfigurationStage([this, ARefChannel](TAnalysisRun& r) {
            FLog.ConfigurationOnWorker = !IsMainThread();
            r.SetRefPelkpCh(ARefChannel);
            FLog.Add("configuration");
        });
        ARun.SetReportStage([this](TAnalysisRun& r) {
            FLog.RunningInReport = r.Running();
            if (auto* p = dynamic_cast<TDTVerifyPelkp*>(r.Processor())) {
                p->EvaluateTests();
                FLog.Add(p->TestData().ChannelData(1)->AllPassed ? "channel report: passed"
                                                                 : "channel report: failed");
            } else if (auto* s = dynamic_cast<TDTVerifySystem*>(r.Processor())) {
                s->EvaluateTests();
                FLog.Add(QStringLiteral("system report: reference %1 pulser %2")
                             .arg(s->SystemTestData().RefChannel)
                             .arg(s->SystemTestData().Test13[0].Result == trPassed ? "passed"
                                                                                   : "failed"));
            }
        });
    }

    dialogs::TScriptedResponder FResponder;
    dialogs::TScopedMessageService FService{FResponder};
    TStageLog FLog;
};

TEST_F(AnalysisRun, ChannelStartRunsConfigurationAnalysisAndReport) {
    TAnalysisRun run;
    Chain(run);
    int refreshes = 0;
    run.SetOnRefresh([&] { ++refreshes; });
    run.SetPelkpDataFileName(ChannelRunFile());
    run.Start(false);
    PumpUntil([&] { return run.CanClose(); });
    EXPECT_EQ(FLog.Get(), QStringList({"configuration", "channel report: passed"}));
    EXPECT_TRUE(FLog.ConfigurationOnWorker);
    EXPECT_TRUE(FLog.RunningInReport);
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(run.Error(), "");
    EXPECT_EQ(run.Status(), "Analysis execution finished.");
    EXPECT_TRUE(run.Statistics().Valid);
    EXPECT_EQ(run.Statistics().ProcessResult, prEndOfData);
    EXPECT_EQ(run.Statistics().SetsProcessed, run.DataSource()->SetsOnFile());
    EXPECT_GE(refreshes, 3); // configuration start, analysis end, report end
    EXPECT_EQ(FResponder.Count(), 0);
}

TEST_F(AnalysisRun, SystemStartUsesTheReferenceChannelOfTheConfiguration) {
    const QString path = test::FreshDir() + "/system.pri";
    test::TVerificationRunWriter w(path, {test::TVerifyChannelSetup{}, {.Channel = 2}}, 4);
    w.SystemRun(2);
    ASSERT_TRUE(w.Finish());
    TAnalysisRun run;
    Chain(run, 2);
    run.SetSysDataFileName(path);
    run.Start(true);
    PumpUntil([&] { return run.CanClose(); });
    EXPECT_TRUE(run.SystemTamsel());
    EXPECT_EQ(FLog.Get(),
              QStringList({"configuration", "system report: reference 2 pulser passed"}));
}

TEST_F(AnalysisRun, ConfigurationErrorEndsTheStartBeforeAnyFileIsOpened) {
    TAnalysisRun run;
    Chain(run);
    run.SetConfigurationStage(
        [](TAnalysisRun&) { throw std::runtime_error("Version field not found."); });
    run.SetPelkpDataFileName(ChannelRunFile());
    run.Start(false);
    PumpUntil([&] { return run.CanClose(); });
    EXPECT_EQ(run.Error(), "Configuration file problem: Version field not found.");
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Text, "Configuration file problem: Version field not found.");
    EXPECT_EQ(run.DataSource(), nullptr);
    EXPECT_TRUE(FLog.Get().isEmpty());
}

TEST_F(AnalysisRun, AFileNoSourceAcceptsIsRefused) {
    const QString missing = test::FreshDir() + "/missing.pri";
    // Another program rewrites this one in place: in use, not invalid.
    const QString held = ChannelRunFile();
    TFile holder(held);
    ASSERT_TRUE(holder.OpenWrite(fsNone));
    struct TRow {
        const char* Name;
        QString File;
        QString Text;
    };
    for (const TRow& row :
         {TRow{"missing", missing, "Invalid file " + missing + "!"},
          TRow{"in use", held, held + " is in use: another program is writing it."}}) {
        SCOPED_TRACE(row.Name);
        FResponder.Clear();
        FLog.Clear();
        TAnalysisRun run;
        Chain(run);
        run.SetPelkpDataFileName(row.File);
        run.Start(false);
        PumpUntil([&] { return run.CanClose(); });
        ASSERT_EQ(FResponder.Count(), 1);
        EXPECT_EQ(FResponder.Last().Type, TMsgDlgType::mtError);
        EXPECT_EQ(FResponder.Last().Text, row.Text);
        EXPECT_EQ(FLog.Get(), QStringList({"configuration"}));
    }
}

TEST_F(AnalysisRun, AReportErrorIsShownWhenTheReportEnds) {
    TAnalysisRun run;
    Chain(run);
    run.SetReportStage([](TAnalysisRun&) { throw std::runtime_error("Template not found."); });
    run.SetPelkpDataFileName(ChannelRunFile());
    run.Start(false);
    PumpUntil([&] { return run.CanClose(); });
    EXPECT_EQ(run.Error(), "Template not found.");
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Text, "Template not found.");
    EXPECT_FALSE(run.Running());
}

// A start while a worker exists does nothing, and the run cannot close.
TEST_F(AnalysisRun, StartDuringARunIsIgnored) {
    TAnalysisRun run;
    Chain(run);
    std::atomic<bool> inReport{false};
    std::atomic<bool> release{false};
    run.SetReportStage([&](TAnalysisRun&) {
        inReport = true;
        const QDeadlineTimer limit(60000);
        while (!release && !limit.hasExpired())
            QThread::msleep(1);
    });
    run.SetPelkpDataFileName(ChannelRunFile());
    run.Start(false);
    PumpUntil([&] { return inReport.load(); });
    EXPECT_TRUE(run.Running());
    EXPECT_FALSE(run.CanClose());
    TDataControl* processor = run.Processor();
    run.Start(false);
    run.Start(true);
    EXPECT_EQ(run.Processor(), processor);
    EXPECT_FALSE(run.SystemTamsel());
    release = true;
    PumpUntil([&] { return run.CanClose(); });
    EXPECT_EQ(FLog.Get(), QStringList({"configuration"}));
}

// A client of the run's source that holds the analysis thread in the
// hand-over of its first hit until the test opens it (at most kGateMS): the
// analysis is then under way, however fast or slow the machine is.
class TGate : public TDataControl {
public:
    static constexpr int kGateMS = 60000;
    TSetKindMask RequiredSetKinds() const override { return skmHit; }
    void OnHitData(TDataSetGeneric*) override {
        if (Reached.exchange(true))
            return;
        std::unique_lock lock(FMutex);
        FOpened.wait_for(lock, std::chrono::milliseconds(kGateMS), [this] { return FOpen; });
    }
    void Open() {
        {
            std::scoped_lock lock(FMutex);
            FOpen = true;
        }
        FOpened.notify_all();
    }
    std::atomic<bool> Reached{false};

private:
    std::mutex FMutex;
    std::condition_variable FOpened;
    bool FOpen = false;
};

// Stop ends the analysis thread and skips the report; the run can close only
// once the thread is gone.
TEST_F(AnalysisRun, StopEndsTheAnalysisAndSkipsTheReport) {
    const QString path = test::FreshDir() + "/long.pri";
    test::TPriGenerateOptions o;
    o.Sets = 60000;
    o.KeepManifest = false;
    ASSERT_TRUE(test::GeneratePriFile(path, o));
    TAnalysisRun run;
    Chain(run);
    run.SetPelkpDataFileName(path);
    run.Start(false);
    // The analysis thread waits until the window thread has taken its start:
    // the gate joins the source before the first step.
    ASSERT_NE(run.DataSource(), nullptr);
    auto* gate = TDataControl::New<TGate>();
    gate->SetDataServer(run.DataSource());
    run.DataSource()->BuildClientLists();
    PumpUntil([&] { return run.Running() && gate->Reached.load(); });
    run.Stop();
    gate->Open();
    EXPECT_FALSE(run.Running());
    EXPECT_FALSE(run.CanClose());
    PumpUntil([&] { return run.CanClose(); });
    EXPECT_EQ(FLog.Get(), QStringList({"configuration"}));
    EXPECT_TRUE(run.Statistics().Valid);
    EXPECT_EQ(run.Statistics().ProcessResult, prUserBreak);
    EXPECT_LT(run.Statistics().SetsProcessed, 60000);
    EXPECT_EQ(FResponder.Count(), 0);
    // Said as stopped, never as finished.
    ASSERT_GE(run.DataSource()->LastSetNo(), 1);
    EXPECT_EQ(run.Status(), "Analysis stopped after set " +
                                FormatWithThousands(run.DataSource()->LastSetNo()) +
                                ": no report written");
}

// A client of the run's source that, at its first hit, writes the bytes of
// another PRI file over the recording in place, without cutting it.
class TWriteOver : public TDataControl {
public:
    TWriteOver(QString APath, QByteArray ABytes)
        : FPath(std::move(APath)), FBytes(std::move(ABytes)) {}
    TSetKindMask RequiredSetKinds() const override { return skmHit; }
    void OnHitData(TDataSetGeneric*) override {
        if (!Written.exchange(true))
            WriteOk = test::WriteOverInPlace(FPath, FBytes);
    }
    std::atomic<bool> Written{false};
    std::atomic<bool> WriteOk{false};

private:
    QString FPath;
    QByteArray FBytes;
};

// Another recording written over the PRI file while the analysis reads it:
// the analysis ends with the box and the status saying so, and no report is
// made of what was read. The same recording grown meanwhile (more sets
// behind those it had, its header counting them) is no other recording, but
// no whole one either: the analysis reads what it had, and its end says
// that the header changed, without a report.
TEST_F(AnalysisRun, APriFileWrittenOverDuringTheAnalysisEndsItWithoutAReport) {
    struct TRow {
        const char* Name;
        uint32_t Seed; // of the file written over it: 1 is the recording's own
        int64_t Sets;  // of that file
        bool Changed;
    };
    for (const TRow& row :
         {TRow{"another recording", 2, 60000, true}, TRow{"merely grown", 1, 62000, false}}) {
        SCOPED_TRACE(row.Name);
        FLog.Clear();
        FResponder.Clear();
        const QString dir = test::FreshDir();
        const QString path = dir + "/run.pri";
        const QString other = dir + "/other.pri";
        test::TPriGenerateOptions o;
        o.Sets = 60000;
        o.KeepManifest = false;
        ASSERT_TRUE(test::GeneratePriFile(path, o));
        o.Seed = row.Seed;
        o.Sets = row.Sets;
        ASSERT_TRUE(test::GeneratePriFile(other, o));
        QFile otherFile(other);
        ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
        TAnalysisRun run;
        Chain(run);
        run.SetPelkpDataFileName(path);
        run.Start(false);
        // The writer joins the source before the first step, as the gate does.
        ASSERT_NE(run.DataSource(), nullptr);
        auto* writer = TDataControl::New<TWriteOver>(path, otherFile.readAll());
        writer->SetDataServer(run.DataSource());
        run.DataSource()->BuildClientLists();
        PumpUntil([&] { return run.CanClose(); });
        EXPECT_TRUE(writer->WriteOk);
        if (!row.Changed) {
            EXPECT_EQ(FLog.Get(), QStringList({"configuration"}));
            EXPECT_EQ(run.Statistics().ProcessResult, prErrorBreak);
            EXPECT_EQ(run.Statistics().SetsProcessed, 60000);
            ASSERT_EQ(FResponder.Count(), 1);
            EXPECT_EQ(FResponder.Last().Type, TMsgDlgType::mtWarning);
            EXPECT_EQ(FResponder.Last().Text.toStdString(),
                      ("The header of the file '" + path +
                       "' changed while it was read: it counted 60000 sets, and counts 62000 "
                       "now.\rAnalysis processing aborted after set " +
                       FormatWithThousands(60000))
                          .toStdString());
            EXPECT_EQ(run.Status().toStdString(),
                      ("Analysis aborted after set " + FormatWithThousands(60000) +
                       ": the recording holds more sets than its header counts: it may still be "
                       "being written; no report written")
                          .toStdString());
            continue;
        }
        const QString text = "The file '" + path +
                             "' was changed while it was read: the analysis is incomplete, and "
                             "no report is written.";
        EXPECT_EQ(FLog.Get(), QStringList({"configuration"}));
        EXPECT_EQ(run.Statistics().ProcessResult, prErrorBreak);
        EXPECT_LT(run.Statistics().SetsProcessed, 60000);
        ASSERT_EQ(FResponder.Count(), 1);
        EXPECT_EQ(FResponder.Last().Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(FResponder.Last().Text, text);
        EXPECT_EQ(run.Status(), text);
    }
}

TEST(AnalysisProgress, TextWithThousandsSeparators) {
    const rtl::TScopedUserFormatSettings english(
        rtl::FormatSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_EQ(AnalysisProgressText(1, 12345, 20000, false),
              "Analysis: Processing from set 1, currently at set 12,345 of 20,000");
    EXPECT_EQ(AnalysisProgressText(1000, 1234567, 1234567, true),
              "Analysis: Processing from set 1,000, currently at set 1,234,567 of 1,234,567 "
              "(online)");
}

// Runs the analysis thread on Source until it has ended and is gone.
TRunStatistics RunToTheEnd(TFileDataSource& Source) {
    auto* thread = new TThRunThread(pmRun, &Source);
    std::atomic<bool> done{false};
    TRunStatistics statistics;
    thread->SetOnEndExecute(
        [&](QObject* t) { statistics = static_cast<TThRunThread*>(t)->Statistics(); });
    thread->SetOnTerminate([&](QObject*) { done = true; });
    bool destroyed = false;
    QObject::connect(thread, &QObject::destroyed, [&] { destroyed = true; });
    thread->Start();
    PumpUntil([&] { return done.load() && destroyed; });
    return statistics;
}

TEST_F(AnalysisRun, AnExceptionInTheAnalysisNamesTheSetWithThousandsSeparators) {
    const rtl::TScopedUserFormatSettings english(
        rtl::FormatSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
    const QString path = test::FreshDir() + "/fails.pri";
    test::TPriGenerateOptions o;
    o.Sets = 13000;
    o.KeepManifest = false;
    ASSERT_TRUE(test::GeneratePriFile(path, o));
    bool exists = false;
    auto source = OpenPrimaryDataSource(path, exists);
    ASSERT_TRUE(source);
    TDataControl::New<test::TFailingControl>(12345)->SetDataServer(source.get());
    source->BuildClientLists();
    source->Reset();
    const TRunStatistics statistics = RunToTheEnd(*source);
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(FResponder.Last().Text, "Unexpected Error occurred.\rDivision by zero\r"
                                      "Analysis processing aborted after set 12,345");
    EXPECT_EQ(statistics.ProcessResult, prErrorBreak);
    EXPECT_TRUE(statistics.Valid);
}

// A recording cut short: the set after the cut cannot be read, and the
// analysis ends with the set number, the reason and the last set analysed.
TEST_F(AnalysisRun, ARecordingCutShortEndsTheAnalysisWithTheSetNumber) {
    const QString path = test::FreshDir() + "/cut.pri";
    test::TPriGenerateOptions o;
    o.Sets = 3000;
    o.KeepManifest = false;
    ASSERT_TRUE(test::GeneratePriFile(path, o));
    ASSERT_TRUE(QFile::resize(path, 40000));
    bool exists = false;
    auto source = OpenPrimaryDataSource(path, exists);
    ASSERT_TRUE(source);
    const TRunStatistics statistics = RunToTheEnd(*source);
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(FResponder.Last().Text,
              "Set 513 of the file '" + path +
                  "' cannot be read: the file ends after 40000 bytes, before the end of the page "
                  "that holds it (the file has been cut short).\rAnalysis processing aborted "
                  "after set 512");
    EXPECT_EQ(statistics.ProcessResult, prErrorBreak);
}

} // namespace
} // namespace korvex
