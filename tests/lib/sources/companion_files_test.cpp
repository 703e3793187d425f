#include "lib/sources/companion_files.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

namespace korvex {
namespace {

TEST(CompanionFiles, NamesReplaceTheExtension) {
    struct Row {
        const char* file;
        const char* ext;
        const char* expected;
    } rows[] = {
        {"/data/rec.pri", ".kac", "/data/rec.kac"},
        {"/data/rec.pri", ".pridta", "/data/rec.pridta"},
        {"/data/rec", ".trf", "/data/rec.trf"},
        {"/da.ta/rec", ".tra", "/da.ta/rec.tra"}, // a dot in a folder is no extension
        {"/data/rec.2024.pri", ".txt", "/data/rec.2024.txt"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CompanionFileName(r.file, r.ext), r.expected) << r.file;
}

TEST(CompanionFiles, TimeText) {
    struct Row {
        const char* name;
        int64_t ticks;
        int64_t base;
        bool ms;
        const char* expected;
    } rows[] = {
        {"a day, an hour, a minute, a second and a half", 90061500000, 1000000, false,
         "1  1:01:01"},
        {"the same with milliseconds", 90061500000, 1000000, true, "1  1:01:01 500.0"},
        {"two-digit hours need no blank", 3600LL * 13 * 10000000, 10000000, false, "0 13:00:00"},
        {"a few milliseconds are padded to five characters", 25000, 10000000, true,
         "0  0:00:00   2.5"},
        {"no time base", 1000, 0, true, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(AcqTimeString(r.ticks, r.base, r.ms), r.expected) << r.name;
}

TEST(CompanionFiles, PriDtaAppliesOnlyToItsFileTag) {
    const QString dir = test::FreshDir();
    const QString pri = dir + "/rec.pri";
    auto write = [&](const QByteArray& text) {
        QFile f(dir + "/rec.pridta");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    EXPECT_FALSE(PriDtaIFreqAgainstRiseXdB(pri, 0)); // no file
    struct Row {
        const char* name;
        QByteArray text;
        uint32_t headerTag;
        bool applies;
    } rows[] = {
        {"tag 0 next to tag 0", "[ReplaceAttr]\nFileTag=0\nIFreq_Against_RiseXdB=1\n", 0, true},
        {"tag 5 next to tag 6", "[ReplaceAttr]\nFileTag=5\nIFreq_Against_RiseXdB=1\n", 6, false},
        {"keys missing: tag 0, no replacement", "[ReplaceAttr]\n", 0, false},
        {"flag 0", "[replaceattr]\nfiletag=7\nIFreq_Against_RiseXdB=0\n", 7, false},
        {"section and keys in another case", "[replaceattr]\nfiletag=7\nifreq_against_risexdb=1\n",
         7, true},
    };
    for (const Row& r : rows) {
        write(r.text);
        EXPECT_EQ(PriDtaIFreqAgainstRiseXdB(pri, r.headerTag), r.applies) << r.name;
    }
    TPriDtaSettings s;
    ASSERT_TRUE(ReadPriDta(dir + "/rec.pridta", s));
    EXPECT_EQ(s.FileTag, 7);
    EXPECT_EQ(s.IFreqAgainstRiseXdB, 1);
}

} // namespace
} // namespace korvex
