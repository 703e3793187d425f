#include "lib/model/attributes/attr_result.h"
#include "lib/model/attributes/attribute_texts.h"
#include "lib/model/attributes/attributes.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(AttributeTexts, EveryShortNameFindsItsAttribute) {
    // Catches typos and duplicates in the short names: the first match must be the
    // attribute itself.
    int named = 0;
    for (int n = 0; n < AttributeIDCount; ++n) {
        const TAttributeID id = TAttributeID(n);
        const QString name = GetAttrStr(id);
        if (name.isEmpty())
            continue;
        ++named;
        EXPECT_EQ(GetAttrFromString(name), id) << n << " " << name.toStdString();
        EXPECT_EQ(name.trimmed(), name) << n;
    }
    EXPECT_EQ(named, 155) << "0..158 without 142..145";
}

TEST(AttributeTexts, TellingRows) {
    struct Row {
        TAttributeID id;
        const char* shortName;
        const char* unit;
        const char* longName;
        const char* description;
    } rows[] = {
        {A_none, "<none>", "", "<none>", "<none>"},
        {A_AmpdB, "A", "[dB]", "Amp", "Peak Amplitude in dB"},
        {A_Rise, "R", "[µs]", "Riset", "Risetime"},
        {A_RMSSig, "RMS", "[µV]", "RMS-Noise", "Background noise"},
        {A_PCTA, "PCTA", "", "PCTA (Ctr)", "Parametric Counter (analog clock)"},
        {A_Param7, "PA7", "[mV]", "Param 7", "Parametric Input 7"},
        {A_TimeMS, "MSEC", "[ms.µs ]", "ms.µs", "Time: ms.µs (Resolution: 100 ns)"},
        {A_ListFlags, "FLAG", "MRSFXCTAEDN", "---Flags---", "Listing Flags"},
        {A_FFT16, "FEx16", "", "FEx16", "Feature 16 of TR waveform"},
        {A_PaxEu3, "PA3U", "[mV]", "Par. 3 in user units", "Par. 3 in user units"},
        {A_PaxStatus, "PaStat", "[hex]", "Parametric Status", "Parametric Status"},
        {A_TimeMSUSNS, "NSEC", "[ms.µs   ]", "ms.µs ns", "Time: ms.µs (Resolution: 1 ns)"},
        {A_ENYS, "ENYS", "[eu]", "Time Driven Energy", "Time Driven Energy"},
        {A_AmppRise, "A/R", "[dB/µs]", "Amp/Riset", "Amplitude per risetime"},
        {A_LocB, "LATI", "[deg.]", "Latitude", "Latitude of the location"},
        {A_Dist7HC, "Dst7", "[cm]", "Dist. 7.HC", "Distance from source to sensor of the 7th hit"},
        {A_RankL3D, "RANKL3D", "", "Rank L3D", "Rank of the 3-D location"},
        {A_142, "", "", "", ""},
        {A_User05, "", "", "", ""},
        {A_255, "", "", "", ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(GetAttrStr(r.id).toStdString(), r.shortName) << int(r.id);
        EXPECT_EQ(GetAttrUnit(r.id).toStdString(), r.unit) << int(r.id);
        EXPECT_EQ(GetAttrLongStr(r.id).toStdString(), r.longName) << int(r.id);
        EXPECT_EQ(GetAttrDescription(r.id).toStdString(), r.description) << int(r.id);
    }
}

TEST(AttributeTexts, StringTableIdentifiers) {
    EXPECT_EQ(GetAttrTableText(4), QStringLiteral("A"));
    EXPECT_EQ(GetAttrTableText(1004), QStringLiteral("[dB]"));
    EXPECT_EQ(GetAttrTableText(2004), QStringLiteral("Amp"));
    EXPECT_EQ(GetAttrTableText(3004), QStringLiteral("Peak Amplitude in dB"));
    for (int ident : {-1, 256, 999, 4000, 1300})
        EXPECT_TRUE(GetAttrTableText(ident).isEmpty()) << ident;
}

TEST(AttributeTexts, FindFromString) {
    EXPECT_EQ(GetAttrFromString(QStringLiteral("A")), A_AmpdB);
    EXPECT_EQ(GetAttrFromString(QStringLiteral("a")), A_none) << "case-sensitive";
    EXPECT_EQ(GetAttrFromString(QStringLiteral("ENYS")), A_ENYS);
    EXPECT_EQ(GetAttrFromString(QStringLiteral("NOSUCH")), A_none);
    EXPECT_EQ(GetAttrFromString(QString()), A_142) << "first attribute without a short name";
}

TEST(AttributeTexts, GroupCaptions) {
    const QStringList& captions = AttrGroupCaptions();
    ASSERT_EQ(captions.size(), 15);
    EXPECT_EQ(captions[0], QStringLiteral("Hit Results"));
    EXPECT_EQ(captions[4], QStringLiteral("-"));
    EXPECT_EQ(captions[14], QStringLiteral("User Processor Results"));
}

TEST(Attributes, UserAttributeNumbers) {
    EXPECT_EQ(int(A_User01), 192);
    EXPECT_EQ(int(A_User63), 254);
    EXPECT_EQ(UserAttribute(5), A_User05);
    EXPECT_EQ(int(A_191), 191);
}

TEST(Attributes, SetOperations) {
    TAttributes a{A_none, A_AmpdB, A_255};
    const TAttributes b{A_AmpdB, A_User01};
    EXPECT_TRUE(a.Contains(A_none));
    EXPECT_TRUE(a.Contains(A_255));
    EXPECT_FALSE(a.Contains(A_User01));
    EXPECT_EQ(a.Count(), 3);
    EXPECT_EQ(a + b, (TAttributes{A_none, A_AmpdB, A_255, A_User01}));
    EXPECT_EQ(a * b, (TAttributes{A_AmpdB}));
    EXPECT_EQ(a - b, (TAttributes{A_none, A_255}));
    EXPECT_TRUE((a * b).IsSubsetOf(a));
    EXPECT_FALSE(b.IsSubsetOf(a));
    a.Exclude(A_255);
    EXPECT_FALSE(a.Contains(A_255));
    TAttributes range;
    range.IncludeRange(A_User01, A_255);
    EXPECT_EQ(range.Count(), 64);
    range.Clear();
    EXPECT_TRUE(range.IsEmpty());
}

TEST(Attributes, ResultRecord) {
    const TAttrResult r;
    EXPECT_EQ(r.AttrID, A_none);
    EXPECT_FALSE(r.Valid);
    TAttrResultArray results(3);
    results[1] = {A_User02, true, 2.5};
    EXPECT_EQ(results[1].AttrID, A_User02);
}

} // namespace
} // namespace korvex
