// The classifier file on fixtures written from its byte layout: the round
// trip, the rejected versions, the class blocks that are missing, and counts
// and sizes that do not fit the file or each other.

#include "lib/xml/xml_nodes.h"
#include "platform/rtl/binary.h"
#include "platform/rtl/string_list.h"
#include "tra/classify/classifier.h"
#include "tra/classify/tr_classifier.h"

#include "tests/support/classifier/scf_fixture_writer.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace korvex {
namespace {

QString Fixture(const test::TScfSpec& spec,
                const QString& name = QStringLiteral("classifier.scf")) {
    const QString path = test::FreshDir() + "/" + name;
    EXPECT_TRUE(test::WriteScf(path, spec));
    return path;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

TEST(ClassifierFile, LoadsAConsistentFileAndSkipsTheParameterArea) {
    test::TScfSpec spec;
    spec.ParameterArea = QByteArray(512, '\x5a');
    TTRClassifier classifier;
    const QString path = Fixture(spec);
    ASSERT_TRUE(classifier.LoadFromFile(path)) << qPrintable(classifier.LoadError());
    EXPECT_EQ(classifier.ClassifierFile(), path);
    EXPECT_TRUE(classifier.Valid());
    EXPECT_EQ(classifier.SampleRate(), 2500000);
    EXPECT_EQ(classifier.NoOfClasses(), 2);
    EXPECT_EQ(classifier.NormalizeBy(), nbRMS);
    EXPECT_EQ(classifier.TriggerOffset(), -4);
    EXPECT_TRUE(classifier.IsLDATrafo());
    EXPECT_EQ(classifier.CutLDAMatrix().GetElement(2, 3), -0.5);
    EXPECT_EQ(classifier.CutIndexVector().GetElement(3), 5);
    EXPECT_EQ(classifier.ClassDistances().GetElement(2), 3.5);
    ASSERT_EQ(classifier.ClfDataList().Count(), 2);
    const TSortexData& beta = classifier.ClfDataList()[2];
    EXPECT_EQ(beta.Caption(), QByteArray("Beta"));
    EXPECT_EQ(beta.Averages()->GetElement(1), -1);
    EXPECT_EQ(beta.Averages()->IDIndex(), 2);

    // A class built from the loaded record judges by its inverse.
    TMahalanobisClassifier alpha(classifier.PostDimensions());
    alpha.SetAverages(*classifier.ClfDataList()[1].Averages());
    EXPECT_TRUE(alpha.SetCovarianceMatrix(*classifier.ClfDataList()[1].CovMatrix()));
    TVector v(2);
    v.SetElement(1, 3);
    v.SetElement(2, 5);
    EXPECT_NEAR(alpha.GetDistance(v), std::sqrt(2.0), 1e-12);
}

TEST(ClassifierFile, SaveAndLoadReproduceEverything) {
    TTRClassifier original;
    ASSERT_TRUE(original.LoadFromFile(Fixture(test::TScfSpec())));
    const QString copy = test::FreshDir() + "/copy.scf";
    ASSERT_TRUE(original.SaveToFile(copy));

    const QByteArray bytes = ReadAll(copy);
    test::TScfSpec expected;
    EXPECT_EQ(bytes, test::BuildScf(expected)) << "the writer's bytes are those of the layout";
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    EXPECT_EQ(rtl::GetU16(b + 66), 1024);
    EXPECT_EQ(rtl::GetU16(b + 68), 512);
    EXPECT_EQ(rtl::GetU16(b + 70), test::TransformationBytes(expected));
    EXPECT_EQ(rtl::GetU16(b + 72), 8 + 32 + 8 + 16);
    EXPECT_EQ(bytes.mid(78, 2), QByteArray(2, '\0'));
    EXPECT_EQ(bytes.mid(112, 1536 - 112), QByteArray(1536 - 112, '\0'));

    TTRClassifier back;
    ASSERT_TRUE(back.LoadFromFile(copy));
    rtl::TStringList a, c;
    original.ShowData(a);
    back.ShowData(c);
    EXPECT_EQ(a.Text(), c.Text());
}

// A new classifier file follows the umask (0600 under 077); a file that is
// replaced keeps its own mode.
TEST(ClassifierFile, SavedFilesFollowTheUmaskOrKeepTheOldMode) {
    TTRClassifier classifier;
    ASSERT_TRUE(classifier.LoadFromFile(Fixture(test::TScfSpec())));
    const QString path = test::FreshDir() + "/new.scf";
    const mode_t old = ::umask(077);
    const bool saved = classifier.SaveToFile(path);
    ::umask(old);
    ASSERT_TRUE(saved);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(classifier.SaveToFile(path));
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ClassifierFile, AFailedSaveLeavesTheOldFile) {
    TTRClassifier classifier;
    const QString path = Fixture(test::TScfSpec());
    ASSERT_TRUE(classifier.LoadFromFile(path));
    const QByteArray before = ReadAll(path);
    {
        test::TFileSizeLimit full(1200); // the disk is full inside the parameter area
        ASSERT_TRUE(full.Active());
        EXPECT_FALSE(classifier.SaveToFile(path));
    }
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1)
        << "no partial file left";
}

TEST(ClassifierFile, RejectedFiles) {
    struct TRow {
        const char* Name;
        std::function<void(test::TScfSpec&)> Change;
        int Records; // class records in the list afterwards: all declared, once the blocks are
                     // reached
    };
    const TRow rows[] = {
        {"version 260", [](test::TScfSpec& s) { s.Version = 260; }, 0},
        {"version 262", [](test::TScfSpec& s) { s.Version = 262; }, 0},
        {"other identification",
         [](test::TScfSpec& s) { s.Identification = "Korvex Classifier File!"; }, 0},
        {"3 classes, 2 blocks",
         [](test::TScfSpec& s) {
             s.NoOfClasses = 3;
             s.Distances.push_back(1);
         },
         3},
        {"no classes", [](test::TScfSpec& s) { s.NoOfClasses = 0; }, 0},
        {"negative classes", [](test::TScfSpec& s) { s.NoOfClasses = -2; }, 0},
        {"LDA lines huge", [](test::TScfSpec& s) { s.LdaLines = 0x7fffffff; }, 0},
        {"LDA negative",
         [](test::TScfSpec& s) {
             s.LdaLines = -1;
             s.LdaColumns = -1;
         },
         0},
        {"cut count beyond the file", [](test::TScfSpec& s) { s.CutCount = 1 << 30; }, 0},
        {"distances count beyond the file", [](test::TScfSpec& s) { s.DistancesCount = 1 << 28; },
         0},
        {"fewer distances than classes", [](test::TScfSpec& s) { s.Distances.pop_back(); }, 0},
        {"columns not the cut count", [](test::TScfSpec& s) { s.CutIndex.pop_back(); }, 0},
        {"cut position 0", [](test::TScfSpec& s) { s.CutIndex[0] = 0; }, 0},
        {"cut position beyond the features", [](test::TScfSpec& s) { s.CutIndex[2] = 6; }, 0},
        {"too few basic features", [](test::TScfSpec& s) { s.PreDimensions = 4; }, 0},
        {"lines beyond the transform",
         [](test::TScfSpec& s) {
             s.HighFFT = 5;
             s.PreDimensions = 11;
         },
         0},
        {"window size 0", [](test::TScfSpec& s) { s.WindowSize = 0; }, 0},
        {"no LDA, cut not the dimension", [](test::TScfSpec& s) { s.IsLDATrafo = 0; }, 0},
        {"transformation size wrong", [](test::TScfSpec& s) { s.TransformationSize = 40; }, 0},
        {"header sizes beyond the file", [](test::TScfSpec& s) { s.HeaderSize = 65535; }, 0},
        {"class matrix huge", [](test::TScfSpec& s) { s.Classes[1].Dimension = 0x40000000; }, 2},
        {"class matrix counts differ", [](test::TScfSpec& s) { s.Classes[0].SecondDimension = 1; },
         2},
        {"class of another dimension",
         [](test::TScfSpec& s) {
             s.Classes[1].Dimension = 1;
             s.Classes[1].CovMatrix = {1};
             s.Classes[1].Means = {1};
         },
         2},
        {"means count beyond the file",
         [](test::TScfSpec& s) { s.Classes[1].MeansCount = 1 << 29; }, 2},
        {"caption length 32", [](test::TScfSpec& s) { s.Classes[0].CaptionLengthByte = 32; }, 2},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        test::TScfSpec spec;
        row.Change(spec);
        TTRClassifier classifier;
        EXPECT_FALSE(classifier.LoadFromFile(Fixture(spec)));
        EXPECT_TRUE(classifier.ClassifierFile().isEmpty());
        EXPECT_FALSE(classifier.LoadError().isEmpty());
        EXPECT_EQ(classifier.ClfDataList().Count(), row.Records);
    }

    // The reason names the file, the byte, what was expected and found.
    test::TScfSpec spec;
    spec.CutIndex[2] = 6;
    TTRClassifier classifier;
    const QString path = Fixture(spec);
    EXPECT_FALSE(classifier.LoadFromFile(path));
    EXPECT_EQ(classifier.LoadError(),
              path + QStringLiteral(": CutIndexVector entry at byte %1: expected 1 to 5, found 6.")
                         .arg(1536 + (4 + 5) + (8 + 6 * 8) + 4 + 2 * 2));
    spec = test::TScfSpec();
    spec.Version = 262;
    EXPECT_FALSE(classifier.LoadFromFile(Fixture(spec)));
    EXPECT_TRUE(classifier.LoadError().endsWith(
        QStringLiteral("Version at byte 64: expected 261, found 262.")));

    TTRClassifier missing;
    EXPECT_FALSE(missing.LoadFromFile(test::FreshDir() + "/none.scf"));
    EXPECT_FALSE(missing.Valid());
}

TEST(ClassifierFile, ThreeDeclaredTwoPresentKeepsTheIncompleteThird) {
    test::TScfSpec spec;
    spec.NoOfClasses = 3;
    spec.Distances.push_back(4.5);
    TTRClassifier classifier;
    EXPECT_FALSE(classifier.LoadFromFile(Fixture(spec)));
    ASSERT_EQ(classifier.ClfDataList().Count(), 3);
    EXPECT_TRUE(classifier.ClfDataList()[2].HasDimension(2));
    EXPECT_FALSE(classifier.ClfDataList()[3].HasDimension(2));
    EXPECT_EQ(classifier.NoOfClasses(), 3) << "the header's parameters stay";
}

TEST(ClassifierFile, BuildCutsCaptionsAndTheWriterRefusesWhatItCannotDescribe) {
    TMatrix cov(1);
    cov.SetElement(1, 1, 2);
    TVector mean(1);
    mean.SetElement(1, 7);
    TRectMatrix lda(1, 1);
    lda.Data()[0] = 1;
    TSmallintVector cut(1);
    cut.Fill();
    TBooleanVector marked(3);
    TVector distances(1);
    TSortexSetupInfo info;
    info.NoOfWindows = 1;
    info.WindowSize = 4;
    info.LowFFT = 0;
    info.HighFFT = 1;
    info.PreDimensions = 3;
    info.PostDimensions = 1;
    info.NoOfClasses = 2;
    info.MarkedFeatures = &marked;
    info.CutLDAMatrix = &lda;
    info.CutIndexVector = &cut;
    info.ClassDistances = &distances;
    info.FeatureList = {{QString(31, QLatin1Char('a')), &cov, &mean},
                        {QString(40, QLatin1Char('b')), &cov, &mean}};

    TTRClassifier classifier;
    const QString path = test::FreshDir() + "/built.scf";
    EXPECT_FALSE(classifier.SaveToFile(path)) << "no classes";
    EXPECT_FALSE(QFile::exists(path));
    classifier.BuildClassifier(info);
    ASSERT_EQ(classifier.ClfDataList().Count(), 2);
    EXPECT_EQ(classifier.ClfDataList()[1].Caption().size(), 31);
    EXPECT_EQ(classifier.ClfDataList()[2].Caption(), QByteArray(31, 'b'));
    distances = TVector(2);
    info.ClassDistances = &distances;
    TTRClassifier rebuilt;
    rebuilt.BuildClassifier(info);
    ASSERT_TRUE(rebuilt.SaveToFile(path));
    TTRClassifier back;
    ASSERT_TRUE(back.LoadFromFile(path)) << qPrintable(back.LoadError());
    EXPECT_EQ(back.ClfDataList()[1].Caption(), QByteArray(31, 'a'));

    TBooleanVector big(70000);
    info.MarkedFeatures = &big;
    TTRClassifier tooLarge;
    tooLarge.BuildClassifier(info);
    EXPECT_FALSE(tooLarge.SaveToFile(test::FreshDir() + "/large.scf"))
        << "a block the 16-bit size cannot hold";
}

TEST(ClassifierFile, Description) {
    TTRClassifier classifier;
    ASSERT_TRUE(classifier.LoadFromFile(Fixture(test::TScfSpec())));
    rtl::TStringList lines;
    classifier.ShowData(lines);
    ASSERT_GE(lines.Count(), 20);
    EXPECT_EQ(lines[0], QStringLiteral("Feature Extraction Info"));
    EXPECT_EQ(lines[1], QStringLiteral("Sample rate: 2500 kHz"));
    EXPECT_EQ(lines[2], QStringLiteral("Classes: 2"));
    EXPECT_EQ(lines[3], QStringLiteral("NoOfWindows: 2, WindowsSize: 8, TriggerOffset: -4"));
    EXPECT_EQ(lines[4], QStringLiteral("FFTRange: 1 .. 2"));
    EXPECT_EQ(lines[5], QStringLiteral("Normalize time signal by RMS"));
    EXPECT_EQ(lines[9], QStringLiteral("Selected: "));
    EXPECT_EQ(lines[10], QStringLiteral("   Feature   1 "));
    EXPECT_EQ(lines[14], QStringLiteral("Transformation matrix for: 2 features."));
    EXPECT_EQ(lines[15], QStringLiteral("    1.00000    0.00000")) << "column 1 over both lines";
    EXPECT_EQ(lines[17], QStringLiteral("    0.50000   -0.50000"));
    EXPECT_EQ(lines[20], QStringLiteral("Class: [Alpha]"));
    EXPECT_EQ(lines[22], QStringLiteral("    1.00000    2.00000"));
    EXPECT_EQ(lines[lines.Count() - 1], QStringLiteral("MaxDistance Class   2:     3.50000"));
}

TEST(ClassifierFile, AnUnknownNormalisationIsKeptAndShownAsUnsupported) {
    test::TScfSpec spec;
    spec.NormalizeBy = 254;
    TTRClassifier classifier;
    ASSERT_TRUE(classifier.LoadFromFile(Fixture(spec))) << qPrintable(classifier.LoadError());
    EXPECT_EQ(int(classifier.NormalizeBy()), 254);
    rtl::TStringList lines;
    classifier.ShowData(lines);
    ASSERT_GE(lines.Count(), 6);
    EXPECT_EQ(lines[5], QStringLiteral("Normalize time signal by **unsupported**"));
}

TEST(ClassifierData, SettingsAndNames) {
    TTRClassifierData data;
    EXPECT_TRUE(data.Enabled);
    EXPECT_EQ(data.ClassifierFile, QStringLiteral("<none>"));
    data.SetTRAFile(QStringLiteral("/data/run.1/test.tra"));
    EXPECT_EQ(data.ReportFileName, QStringLiteral("/data/run.1/test.txt"));
    EXPECT_EQ(data.SplitFileName, QStringLiteral("/data/run.1/test.txs"));
    data.SetTRAFile(QStringLiteral("<none>"));
    EXPECT_EQ(data.ReportFileName, QStringLiteral("<none>"));

    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Settings"));
    doc.appendChild(root);
    TTRClassifierData untouched;
    untouched.LoadFromXMLNode(root);
    EXPECT_EQ(untouched.ClassifierFile, QStringLiteral("<none>")) << "no element: nothing read";
    EXPECT_TRUE(GetNodeByPath(root, QStringLiteral("Sortane_Classifier"), false).isNull());

    data.Enabled = false;
    data.ClassifierFile = Fixture(test::TScfSpec());
    data.SaveToXMLNode(root);
    data.SaveToXMLNode(root); // replaces the children, adds none
    EXPECT_EQ(root.firstChildElement().childNodes().count(), 2);
    TTRClassifierData back;
    back.LoadFromXMLNode(root);
    EXPECT_FALSE(back.Enabled);
    EXPECT_EQ(back.ClassifierFile, data.ClassifierFile);
    EXPECT_TRUE(back.Valid());

    TTRClassifier classifier;
    back.ReportFileName = QStringLiteral("r.txt");
    back.SplitFileName = QStringLiteral("r.txs");
    EXPECT_TRUE(classifier.SetupData(back));
    EXPECT_EQ(classifier.ReportFileName(), QStringLiteral("r.txt"));
    EXPECT_EQ(classifier.SplitFileName(), QStringLiteral("r.txs"));
}

// A run that ends early leaves its outputs beside their names.
TEST(ClassifierData, StoppedOutputNames) {
    struct TRow {
        const char *Name, *Stopped;
    };
    for (const TRow& row : {TRow{"/data/run.1/test.txt", "/data/run.1/test.stopped.txt"},
                            TRow{"/data/run.1/test.trf", "/data/run.1/test.stopped.trf"},
                            TRow{"/data/run.1/test", "/data/run.1/test.stopped"},
                            TRow{"test.stopped.txs", "test.stopped.stopped.txs"},
                            TRow{"<none>", "<none>"}, TRow{"", ""}})
        EXPECT_EQ(StoppedOutputName(QString::fromUtf8(row.Name)), QString::fromUtf8(row.Stopped))
            << row.Name;
}

} // namespace
} // namespace korvex
