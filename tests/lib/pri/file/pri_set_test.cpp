// Sets, kinds, times, labels and the writers of TPrimaryFileSet.

#include "lib/pri/file/primary_file_set.h"
#include "platform/rtl/datetime.h"
#include "tests/lib/pri/file/pri_test_util.h"
#include "tests/support/pri/pri_fixture_writer.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace korvex;
using namespace korvex::test;

namespace {

constexpr int64_t H(int64_t high, uint32_t lowMid) {
    return (high << 32) | lowMid;
}

// Writes a file with the builder steps and opens it for reading.
struct TBuilt {
    QString Path;
    std::vector<TPriManifestEntry> Manifest;
    std::vector<TPriManifestLabel> Labels;
};

TBuilt Build(const std::function<void(TPriFixtureWriter&)>& steps, TPriFixtureOptions options = {},
             const QString& name = "f.pri") {
    TBuilt b;
    b.Path = FreshDir() + "/" + name;
    TPriFixtureWriter w(b.Path, options);
    steps(w);
    EXPECT_TRUE(w.Finish());
    b.Manifest = w.Manifest();
    b.Labels = w.Labels();
    return b;
}

} // namespace

TEST(PriSets, TypeOfSetTable) {
    struct TRow {
        uint8_t Kennung, Channel;
        TPrimarySets Kind;
    };
    const TRow rows[] = {
        {0, 0, dsDirectory},   {0, 1, dsLabel},     {0, 2, dsDummy},     {0, 3, dsDateTime},
        {0, 7, dsUnknown},     {0, 255, dsUnknown}, {1, 9, dsAttention}, {2, 0, dsParametric},
        {3, 5, dsStatus},      {4, 200, dsHit},     {5, 1, dsUnknown},   {9, 0, dsUnknown},
        {255, 255, dsUnknown},
    };
    for (const TRow& row : rows) {
        std::array<uint8_t, 32> raw{};
        raw[0] = row.Channel;
        raw[1] = row.Kennung;
        EXPECT_EQ(GetTypeOfSet(TAnySet(raw.data())), row.Kind)
            << "Kennung " << int(row.Kennung) << " Channel " << int(row.Channel);
    }
    EXPECT_EQ(GetTypeOfSet(TAnySet()), dsNone);
}

TEST(PriSets, FlagWordsUseTheLowSevenBitsOfTheIndex) {
    TSetFlags flags;
    flags.Set(3);
    flags.Set(128 + 5); // index 133: low 7 bits give 5
    flags.Set(40);      // no such bit
    EXPECT_EQ(flags.Value(), (1u << 3) | (1u << 5));
    EXPECT_TRUE(flags.Test(3));
    EXPECT_TRUE(flags.Test(128 + 3));
    EXPECT_FALSE(flags.Test(40));
    EXPECT_FALSE(THitFlags(0xFFFF).Test(16));
}

TEST(PriTimes, ReconstructedTimes) {
    struct TRow {
        const char* Name;
        int64_t Start;
        std::function<void(TPriFixtureWriter&)> Steps;
        int64_t Expected; // time of the last set
    };
    const TRow rows[] = {
        {"hit after the directory, Mid 0x0001 after 0xFFF0: wrapped", H(5, 0xFFF00000),
         [](TPriFixtureWriter& w) { w.Hit(1, H(6, 0x00010000)); }, H(6, 0x00010000)},
        {"hit after the directory, Mid 0xFFF5 after 0xFFF0: same High", H(5, 0xFFF00000),
         [](TPriFixtureWriter& w) { w.Hit(1, H(5, 0xFFF50000)); }, H(5, 0xFFF50000)},
        {"hit below the hit before it wrapped after the parametric set", 0,
         [](TPriFixtureWriter& w) {
             w.Parametric(0, H(9, 0x80000000), 1, 1);
             w.Hit(1, H(9, 0xFFFF0000));
             w.Hit(2, H(10, 0x70000000));
         },
         H(10, 0x70000000)},
        {"status set like a hit", H(2, 0xFFFF0000),
         [](TPriFixtureWriter& w) { w.Status(1, H(3, 0x00000005)); }, H(3, 0x00000005)},
        {"date-time set carries its own time", 0,
         [](TPriFixtureWriter& w) { w.DateTime(TPriDate{}, H(4, 0x1234)); }, H(4, 0x1234)},
        {"label right after the directory takes its time", H(3, 0x100),
         [](TPriFixtureWriter& w) { w.Label("L"); }, H(3, 0x100)},
        {"label takes the time of the set before", H(3, 0x100),
         [](TPriFixtureWriter& w) {
             w.Hit(1, H(3, 0x200));
             w.Unknown(0x40, 9);
             w.Dummy();
             w.Label("L");
         },
         H(3, 0x200)},
        {"attention after a parametric set", 0,
         [](TPriFixtureWriter& w) {
             w.Parametric(0, H(1, 7), 1, 1);
             w.Attention(3);
         },
         H(1, 7)},
        {"unknown kinds give 0", H(3, 0x100), [](TPriFixtureWriter& w) { w.Unknown(7, 0); }, 0},
        {"hit at High 65535", H(0xFFFF, 0xFFFF0000),
         [](TPriFixtureWriter& w) { w.Hit(1, H(0xFFFF, 0xFFFF0001)); }, H(0xFFFF, 0xFFFF0001)},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TPriFixtureOptions options;
        options.StartTime = row.Start;
        const TBuilt b = Build(row.Steps, options);
        TPrimaryFileSet file(b.Path);
        ASSERT_TRUE(file.OpenFileRead());
        TAnySet set;
        ASSERT_TRUE(file.GetSet(file.SetsOnFile(), set));
        EXPECT_EQ(file.GetTimeFromSet(set), row.Expected);
        EXPECT_EQ(ReadSetLines(file, b.Manifest), PriManifestSetLines(b.Manifest));
    }
}

TEST(PriTimes, HighWordWrapsWithinSixteenBits) {
    // A hit whose Mid is below the directory's, with the directory at High 65535.
    TPriFixtureOptions options;
    options.StartTime = H(0xFFFF, 0xFFF00000);
    const TBuilt b =
        Build([](TPriFixtureWriter& w) { w.Status(1, H(0xFFFF, 0xFFF10000)); }, options);
    ASSERT_TRUE(PatchU32(b.Path, SetPos(2) + 2, 0x00010000)); // now it looks wrapped
    TPrimaryFileSet file(b.Path);
    ASSERT_TRUE(file.OpenFileRead());
    TAnySet set;
    ASSERT_TRUE(file.GetSet(2, set));
    EXPECT_EQ(file.GetTimeFromSet(set), H(0, 0x00010000));
}

TEST(PriTimes, WrapSeenOnlyThroughAnEarlierHit) {
    // Parametric Mid 0x1000, hit Mid 0xFFFF, then a hit with Mid 0x2000: above the
    // parametric set's Mid, below the hit's, so only the hit shows the wrap. The
    // writer refuses such a distance, so the last hit's time is patched in.
    const TBuilt b = Build([](TPriFixtureWriter& w) {
        w.Parametric(0, H(9, 0x10000000), 1, 1);
        w.Hit(1, H(9, 0xFFFF0000));
        w.Hit(2, H(9, 0xFFFF0001));
    });
    ASSERT_TRUE(PatchU32(b.Path, SetPos(4) + 2, 0x20000000));
    TPrimaryFileSet file(b.Path);
    ASSERT_TRUE(file.OpenFileRead());
    TAnySet set;
    ASSERT_TRUE(file.GetSet(4, set));
    EXPECT_EQ(file.GetTimeFromSet(set), H(10, 0x20000000));
    ASSERT_TRUE(file.GetSet(3, set));
    EXPECT_EQ(file.GetTimeFromSet(set), H(9, 0xFFFF0000));
}

TEST(PriTimes, TimeTexts) {
    struct TRow {
        const char* Name;
        uint8_t Hardware;
        double Ticks;
        const char* Text;
    };
    const TRow rows[] = {
        {"zero", 1, 0, "  0 00:00:00   0.0000"},
        {"0.6 days + 1.5 s at 10 MHz", 1, 518415000000.0, "  0 14:24:01 500.0000"},
        {"0.6 days + 1.5 s at 5 MHz", 0, 259207500000.0, "  0 14:24:01 500.0000"},
        {"sign ignored", 1, -518415000000.0, "  0 14:24:01 500.0000"},
        {"one tick at 10 MHz", 1, 1, "  0 00:00:00   0.0001"},
        {"one tick at 5 MHz", 0, 1, "  0 00:00:00   0.0002"},
        {"last tick of a day", 1, 864000000000.0 - 1, "  0 23:59:59 999.9999"},
        {"largest time at 5 MHz", 0, 281474976710655.0, "651 13:29:55 342.1310"},
        {"largest time at 10 MHz", 1, 281474976710655.0, "325 18:44:57 671.0655"},
        {"1234 days", 1, 1234.0 * 864000000000.0 + 10000, "1234 00:00:00   1.0000"},
        {"not a number", 1, std::nan(""), "  0 00:00:00   0.0000"},
    };
    for (TPRIFileFormat format : {priTov3, priKrym4}) {
        const QString path = FreshDir() + "/t.pri";
        TPrimaryFileSet file(path);
        ASSERT_TRUE(file.CreateFile(format));
        ASSERT_TRUE(file.OpenFileRead());
        for (const TRow& row : rows) {
            if (row.Hardware != (format == priKrym4 ? 1 : 0))
                continue;
            EXPECT_EQ(file.FormatTimeStringFromDouble(row.Ticks), QString::fromUtf8(row.Text))
                << row.Name;
        }
    }
}

TEST(PriSets, GetSetOutOfRange) {
    struct TRow {
        const char* Name;
        int Sets;
        int PatchedLswi; // -1: as written
        int32_t LastSetNo;
    };
    const TRow rows[] = {
        {"last page partly used", 300, -1, 300},
        {"last page full", 512, -1, 512},
        {"LastSetWordIndex 0 positions on index 1", 514, 0, 513},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const TBuilt b = Build([&](TPriFixtureWriter& w) {
            int64_t t = 0;
            while (w.SetsWritten() < row.Sets)
                w.Hit(1, t += 3);
        });
        if (row.PatchedLswi >= 0) {
            ASSERT_TRUE(PatchU16(b.Path, 8, uint16_t(row.PatchedLswi)));
        }
        TPrimaryFileSet file(b.Path);
        ASSERT_TRUE(file.OpenFileRead());
        TAnySet set;
        ASSERT_TRUE(file.GetSet(7, set));
        TAnySet kept = set;
        EXPECT_FALSE(file.GetSet(0, kept));
        EXPECT_EQ(kept, set) << "GetSet(0) leaves the set";
        EXPECT_EQ(file.CurrentSetNo(), 7) << "GetSet(0) leaves the position";

        EXPECT_FALSE(file.GetSet(file.SetsOnFile() + 1, set));
        EXPECT_TRUE(set.IsNull());
        EXPECT_EQ(file.CurrentSetNo(), row.LastSetNo) << "positioned on the last set";
        EXPECT_FALSE(file.GetNextSet(set)) << "nothing after the last set";
        EXPECT_EQ(file.CurrentSetNo(), row.LastSetNo);
        EXPECT_TRUE(file.GetPrevSet(set));
        EXPECT_EQ(file.CurrentSetNo(), row.LastSetNo - 1);
    }
}

TEST(PriSets, SteppingAcrossPages) {
    const TBuilt b = Build([](TPriFixtureWriter& w) {
        int64_t t = 0;
        while (w.SetsWritten() < 700)
            w.Hit(1, t += 3);
    });
    TPrimaryFileSet file(b.Path);
    ASSERT_TRUE(file.OpenFileRead());
    TAnySet set;
    ASSERT_TRUE(file.GetSet(256, set));
    ASSERT_TRUE(file.GetNextSet(set));
    EXPECT_EQ(file.CurrentSetNo(), 257);
    EXPECT_EQ(file.GetTypeOfSet(set), dsDirectory) << "the next page's directory comes next";
    EXPECT_EQ(file.PageIndex(), 1u);
    EXPECT_EQ(file.SetIndex(), 1);

    struct TRow {
        int32_t From;
        bool Ok;
        int32_t To;
    };
    const TRow back[] = {
        {2, false, 2},     // would return the directory of page 0
        {258, false, 258}, // would return the directory of page 1
        {257, false, 257}, // never from page 1 into page 0
        {514, true, 513},  // the directory of page 2 is returned
        {513, true, 512},  // and stepping on into page 1
        {3, true, 2},
    };
    for (const TRow& row : back) {
        ASSERT_TRUE(file.GetSet(row.From, set));
        EXPECT_EQ(file.GetPrevSet(set), row.Ok) << "from " << row.From;
        EXPECT_EQ(file.CurrentSetNo(), row.To) << "from " << row.From;
    }
}

TEST(PriSets, FindSpecialSet) {
    const TBuilt b = Build([](TPriFixtureWriter& w) {
        w.Dummy();                 // 2
        w.Unknown(9, 0);           // 3: Kennung 0, another channel
        w.Label("x");              // 4
        w.Hit(1, 10);              // 5
        w.Status(1, 11);           // 6
        w.Parametric(0, 12, 1, 2); // 7
        w.Attention(1);            // 8
    });
    TPrimaryFileSet file(b.Path);
    ASSERT_TRUE(file.OpenFileRead());
    struct TRow {
        TPrimarySets Kind;
        int32_t From;
        bool Ok;
        int32_t At;
    };
    const TRow rows[] = {
        {dsLabel, 1, true, 4},      {dsDummy, 1, true, 2},      {dsHit, 1, true, 5},
        {dsStatus, 5, true, 6},     {dsParametric, 1, true, 7}, {dsAttention, 1, true, 8},
        {dsDirectory, 2, false, 0}, {dsHit, 6, false, 0},       {dsNone, 1, false, 0},
        {dsUnknown, 1, false, 0},   {dsDateTime, 1, false, 0},
    };
    for (const TRow& row : rows) {
        TAnySet set;
        EXPECT_EQ(file.FindSpecialSet(row.Kind, row.From, set), row.Ok) << int(row.Kind);
        if (row.Ok) {
            EXPECT_EQ(file.CurrentSetNo(), row.At) << int(row.Kind);
            EXPECT_EQ(file.GetTypeOfSet(set), row.Kind);
        }
    }
}

TEST(PriSets, FindPrevSpecialSetLooksBack2000Sets) {
    const TBuilt b = Build([](TPriFixtureWriter& w) {
        w.Parametric(0, 1, 1, 1); // set 2
        int64_t t = 1;
        while (w.SetsWritten() < 3000)
            w.Hit(1, t += 3);
    });
    TPrimaryFileSet file(b.Path);
    ASSERT_TRUE(file.OpenFileRead());
    struct TRow {
        const char* Name;
        int32_t From;
        bool Infinit;
        bool Found;
    };
    const TRow rows[] = {
        {"at the set itself", 2, false, true},
        {"1999 sets back", 2 + 1999, false, true},
        {"2000 sets back", 2 + 2000, false, false},
        {"2500 sets back", 2 + 2500, false, false},
        {"2500 sets back, without limit", 2 + 2500, true, true},
    };
    for (const TRow& row : rows) {
        TAnySet set;
        EXPECT_EQ(file.FindPrevSpecialSet(dsParametric, row.From, set, row.Infinit), row.Found)
            << row.Name;
        if (row.Found) {
            EXPECT_EQ(file.CurrentSetNo(), 2) << row.Name;
        }
    }
    TAnySet set;
    EXPECT_FALSE(file.FindPrevSpecialSet(dsDateTime, 10, set, true));
    EXPECT_FALSE(file.FindPrevSpecialSet(dsUnknown, 10, set, true));
    EXPECT_FALSE(file.FindPrevSpecialSet(dsParametric, 0, set, true));
    EXPECT_FALSE(file.FindPrevSpecialSet(dsParametric, 3001, set, true));
    EXPECT_TRUE(file.FindPrevSpecialSet(dsDirectory, 600, set, false));
    EXPECT_EQ(file.CurrentSetNo(), 513);
}

TEST(PriSets, NextSetOfKindStaysInThePage) {
    const TBuilt b = Build([](TPriFixtureWriter& w) {
        w.Hit(1, 1);    // 2
        w.Status(1, 2); // 3
        w.Hit(2, 3);    // 4
        int64_t t = 3;
        while (w.SetsWritten() < 258)
            w.Status(1, t += 1);
        w.Hit(3, t + 1); // 259: on the next page
    });
    TPrimaryFileSet file(b.Path);
    ASSERT_TRUE(file.OpenFileRead());
    TAnySet set;
    ASSERT_TRUE(file.GetSet(2, set));
    ASSERT_TRUE(file.NextSetOfKind(kKennungHit, set));
    EXPECT_EQ(file.CurrentSetNo(), 4);
    EXPECT_FALSE(file.NextSetOfKind(kKennungHit, set)) << "the next hit lies on page 1";
    EXPECT_EQ(file.CurrentSetNo(), 4) << "index restored";

    ASSERT_TRUE(file.GetSet(257, set));
    ASSERT_TRUE(file.NextSetOfKind(kKennungHit, set));
    EXPECT_EQ(file.CurrentSetNo(), 259);
    EXPECT_FALSE(file.NextSetOfKind(kKennungHit, set));
    EXPECT_EQ(file.CurrentSetNo(), 260) << "beyond the last set the index stays advanced";
}

TEST(PriLabels, NoLabels) {
    const TBuilt b = Build([](TPriFixtureWriter& w) { w.Hit(1, 5); });
    TPrimaryFileSet file(b.Path);
    ASSERT_TRUE(file.CreateLabelList()) << "opens the file itself";
    ASSERT_EQ(file.LabelCount(), 1);
    EXPECT_EQ(file.Labels(1)->LabelText(), "-- Begin of File");
    EXPECT_EQ(file.Labels(1)->Number(), 0);
    EXPECT_EQ(file.Labels(1)->DataSetNo(), 1);
    EXPECT_EQ(file.Labels(0), nullptr);
    EXPECT_EQ(file.Labels(2), nullptr);
    for (int32_t n : {-5, 0, 1, 2, 1000})
        EXPECT_EQ(file.FindLabelForDataSet(n), file.Labels(1)) << n;
}

TEST(PriLabels, FindLabelForDataSet) {
    const TBuilt b = Build([](TPriFixtureWriter& w) {
        while (w.SetsWritten() < 9)
            w.Dummy();
        w.Label("ten"); // 10
        while (w.SetsWritten() < 19)
            w.Dummy();
        w.Label("twenty"); // 20
    });
    TPrimaryFileSet file(b.Path);
    ASSERT_TRUE(file.CreateLabelList());
    ASSERT_EQ(file.LabelCount(), 3);
    const struct {
        int32_t SetNo, LabelAt;
    } rows[] = {{1, 1}, {5, 1}, {9, 1}, {10, 10}, {15, 10}, {19, 10}, {20, 20}, {99, 20}};
    for (const auto& row : rows)
        EXPECT_EQ(file.FindLabelForDataSet(row.SetNo)->DataSetNo(), row.LabelAt) << row.SetNo;
    EXPECT_EQ(file.Labels(2)->LabelNumText(), " 1: ten");
    EXPECT_EQ(file.Labels(3)->LabelNumText(), " 2: twenty");
}

TEST(PriLabels, WalkOverPagesMatchesTheManifest) {
    const TBuilt b = Build([](TPriFixtureWriter& w) {
        int64_t t = 0;
        w.Label("a"); // page 0
        w.Label("b", TPriDate{2023, 12, 31, 23, 59, 58});
        while (w.SetsWritten() < 255)
            w.Hit(1, t += 10);
        w.Label("at slot 256", TPriDate{2024, 2, 29, 1, 2, 3}); // date-time goes to page 1
        while (w.SetsWritten() < 3 * 256 + 10)
            w.Hit(2, t += 10);
        w.Label("page 3"); // pages 1 and 2 have none
        w.Label("page 3 again");
        w.Hit(1, t += 10);
    });
    TPrimaryFileSet file(b.Path);
    ASSERT_TRUE(file.OpenFileRead());
    ASSERT_TRUE(file.CreateLabelList());
    EXPECT_EQ(ReadLabelLines(file), PriManifestLabelLines(b.Labels));
    ASSERT_EQ(file.LabelCount(), 6);
    EXPECT_TRUE(file.Labels(3)->PRITimeSync().Valid);
    EXPECT_EQ(file.Labels(3)->PRITimeSync().DateTime,
              rtl::EncodeDateTime(2023, 12, 31, 23, 59, 58, 0));
    EXPECT_FALSE(file.Labels(4)->PRITimeSync().Valid) << "its date-time set lies on the next page";
}

TEST(PriLabels, DateTimeSets) {
    struct TRow {
        const char* Name;
        TPriDate Date;
        bool Valid;
    };
    const TRow rows[] = {
        {"valid", {2024, 3, 15, 10, 20, 30}, true},
        {"leap day", {2024, 2, 29, 0, 0, 0}, true},
        {"month 13", {2024, 13, 1, 0, 0, 0}, false},
        {"day 0", {2024, 1, 0, 0, 0, 0}, false},
        {"month 13, day 0", {2024, 13, 0, 0, 0, 0}, false},
        {"February 30", {2023, 2, 30, 0, 0, 0}, false},
        {"hour 24", {2024, 1, 1, 24, 0, 0}, false},
        {"second 60", {2024, 1, 1, 0, 0, 60}, false},
        {"year 0", {0, 1, 1, 0, 0, 0}, false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TPriFixtureOptions options;
        options.StartTime = 1000;
        const TBuilt b = Build(
            [&](TPriFixtureWriter& w) {
                w.Hit(1, 2000);
                w.Label("dated", row.Date); // the date-time set carries time 2000
                w.Hit(1, 3000);
            },
            options);
        TPrimaryFileSet file(b.Path);
        ASSERT_NO_THROW(EXPECT_TRUE(file.CreateLabelList()));
        ASSERT_EQ(file.LabelCount(), 2);
        const TPRILabel* label = file.Labels(2);
        EXPECT_EQ(label->PRITimeSync().Valid, row.Valid);
        EXPECT_EQ(label->TimeMarker(), 2000);
        if (row.Valid) {
            EXPECT_EQ(label->PRITimeSync().DateTime,
                      rtl::EncodeDateTime(row.Date.Year, row.Date.Month, row.Date.Day,
                                          row.Date.Hour, row.Date.Min, row.Date.Sec, 0));
            EXPECT_EQ(label->PRITimeSync().PRITime.Time, 2000);
        } else {
            EXPECT_EQ(label->PRITimeSync().DateTime, 0.0);
            EXPECT_EQ(label->PRITimeSync().PRITime.Time, 0);
        }
    }
}

TEST(PriLabels, DamagedBackLinksEndTheWalk) {
    struct TRow {
        const char* Name;
        std::function<void(TPriFixtureWriter&)> Links;
        int Labels; // entries found, start entry included
    };
    const TRow rows[] = {
        {"cycle 5 -> 7 -> 5",
         [](TPriFixtureWriter& w) {
             w.OverrideHeaderLabel(2, 5);
             w.OverrideBackLink(5, 1, 7);
             w.OverrideBackLink(7, 2, 5);
         },
         2},
        {"self-link with a label number left",
         [](TPriFixtureWriter& w) { w.OverrideBackLink(7, 1, 7); }, 2},
        {"link to a later page", [](TPriFixtureWriter& w) { w.OverrideBackLink(7, 1, 8); }, 2},
        {"sound links", [](TPriFixtureWriter&) {}, 3},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const TBuilt b = Build([&](TPriFixtureWriter& w) {
            row.Links(w);
            int64_t t = 0;
            while (w.CurrentPage() < 5)
                w.Hit(1, t += 5);
            w.Label("five");
            while (w.CurrentPage() < 7)
                w.Hit(1, t += 5);
            w.Label("seven");
            while (w.CurrentPage() < 9)
                w.Hit(1, t += 5);
        });
        TPrimaryFileSet file(b.Path);
        EXPECT_TRUE(file.CreateLabelList());
        EXPECT_EQ(file.LabelCount(), row.Labels);
    }
}

TEST(PriLabels, FindPreviousLabel) {
    const TBuilt b = Build([](TPriFixtureWriter& w) {
        w.Label("one"); // 2
        w.Hit(1, 5);    // 3
        w.Label("two"); // 4
        int64_t t = 5;
        while (w.SetsWritten() < 300)
            w.Hit(1, t += 5);
    });
    TPrimaryFileSet file(b.Path);
    ASSERT_TRUE(file.OpenFileRead());
    const struct {
        int32_t SetNo;
        int Label;
    } rows[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {200, 2}, {257, 2}, {300, 2}};
    for (const auto& row : rows) {
        TAnySet set;
        ASSERT_TRUE(file.GetSet(row.SetNo, set));
        EXPECT_EQ(file.FindPreviousLabel(), row.Label) << row.SetNo;
    }
}

TEST(PriWriters, SetHitTRIndex) {
    TPriFixtureOptions options;
    const TBuilt b = Build([](TPriFixtureWriter& w) {
        w.Status(1, 1);       // 2
        w.Hit(1, 2);          // 3
        w.Hit(2, 3, 0x20005); // 4: carries TR low word 5
        w.Hit(3, 4);          // 5
    });
    TPrimaryFileSet file(b.Path);
    ASSERT_TRUE(file.OpenFileWrite());
    TAnySet set;
    ASSERT_TRUE(file.GetSet(2, set));
    EXPECT_FALSE(file.SetHitTRIndex(1, 2)) << "a status set is no hit";

    ASSERT_TRUE(file.GetSet(3, set));
    ASSERT_TRUE(file.SetHitTRIndex(0x30000, 0x30001));
    EXPECT_EQ(file.LastTRIndex(), 0x30001);
    EXPECT_EQ(FileU16(b.Path, SetPos(3) + 24), 0x0001);
    EXPECT_EQ(FileU32(b.Path, PagePos(0) + 16), 0x30000u) << "no earlier TR in the page";

    ASSERT_TRUE(file.GetSet(5, set));
    ASSERT_TRUE(file.SetHitTRIndex(0x70000, 0x30009));
    EXPECT_EQ(FileU16(b.Path, SetPos(5) + 24), 0x0009);
    EXPECT_EQ(FileU32(b.Path, PagePos(0) + 16), 0x30000u) << "an earlier hit carries one";
    file.Close();
    EXPECT_EQ(FileU32(b.Path, 26), 0x20005u) << "the header is not written";
}

TEST(PriWriters, RepairDirectorySet) {
    // Page 0 holds a parametric set, hits with TR indices, a 32-bit time wrap and
    // a label; the directory of page 1 is then destroyed and rebuilt.
    const TBuilt b = Build([](TPriFixtureWriter& w) {
        w.Parametric(0, H(3, 0xF0000000), 7, 8);
        w.Hit(1, H(3, 0xF0000010), 0x0000FFF0);
        w.Label("repair");
        int64_t t = H(3, 0xF0000010);
        while (w.SetsWritten() < 250)
            w.Hit(2, t += 0x00200000);   // the 32-bit time wraps on the way
        w.Status(2, t += 5, 0x00010003); // the TR index crosses 16 bits
        while (w.SetsWritten() < 256)
            w.Dummy();
        w.Hit(3, t + 7); // page 1
        w.Hit(3, t + 8);
        w.Hit(3, t + 9);
    });
    const std::vector<uint8_t> original = ReadFileBytes(b.Path, PagePos(1), 32);
    ASSERT_EQ(original.size(), 32u);
    ASSERT_TRUE(PatchFile(b.Path, PagePos(1), std::vector<uint8_t>(32, 0x55)));
    ASSERT_TRUE(PatchFile(b.Path, SetPos(258), std::vector<uint8_t>(32, 0))); // a stray directory

    TPrimaryFileSet file(b.Path);
    ASSERT_TRUE(file.OpenFileWrite());
    TAnySet set;
    ASSERT_TRUE(file.GetSet(100, set));
    EXPECT_FALSE(file.RepairDirectorySet()) << "page 0 has no page before it";
    ASSERT_TRUE(file.GetSet(259, set));
    ASSERT_TRUE(file.RepairDirectorySet());
    file.Close();
    EXPECT_EQ(ReadFileBytes(b.Path, PagePos(1), 32), original) << "rebuilt as written";
    EXPECT_EQ(FileU16(b.Path, SetPos(258)), 0x0002) << "the stray directory became a dummy";
    EXPECT_EQ(FileU16(b.Path, SetPos(261)), 0x0000) << "the free slot stays free";
}

TEST(PriWriters, RepairKeepsALabelInSlotZero) {
    const TBuilt b = Build([](TPriFixtureWriter& w) {
        int64_t t = 0;
        while (w.SetsWritten() < 300)
            w.Hit(1, t += 5);
    });
    std::vector<uint8_t> label(32, 0);
    label[0] = 1;
    label[2] = 9;
    const char text[] = "kept in slot 0 of page 1";
    std::copy(text, text + sizeof text - 1, label.begin() + 4);
    ASSERT_TRUE(PatchFile(b.Path, PagePos(1), label));
    TPrimaryFileSet file(b.Path);
    ASSERT_TRUE(file.OpenFileWrite());
    TAnySet set;
    ASSERT_TRUE(file.GetSet(260, set));
    ASSERT_TRUE(file.RepairDirectorySet());
    file.Close();
    EXPECT_EQ(ReadFileBytes(b.Path, PagePos(1), 32), label) << "label and its text untouched";
}
