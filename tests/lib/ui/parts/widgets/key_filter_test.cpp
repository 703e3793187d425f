#include "lib/ui/parts/widgets/key_filter.h"

#include "platform/rtl/format_settings.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace korvex {
namespace {

class KeyFilter : public ::testing::Test {
protected:
    void SetUp() override {
        SetKeyBeep([this] { ++FBeeps; });
    }
    void TearDown() override { SetKeyBeep(nullptr); }
    int FBeeps = 0;
};

TEST_F(KeyFilter, Table) {
    rtl::TFormatSettings comma = rtl::InvariantFormatSettings();
    comma.DecimalSeparator = u',';
    rtl::TScopedUserFormatSettings scope(comma);
    const struct {
        uint8_t flags;
        char16_t key;
        bool accepted;
    } rows[] = {
        {kfDigits | kfExponent, u'7', true},
        {kfDigits | kfExponent, u'e', true},
        {kfDigits | kfExponent, u'E', true},
        {kfDigits | kfExponent, u',', true},
        {kfDigits | kfExponent, u'.', false},
        {kfDigits | kfExponent, u'a', false},
        {kfDigits | kfExponent, u'-', false},
        {kfDigits | kfSign, u'-', true},
        {kfDigits, u'e', false},
        {0, u'1', false},
        {kfDigits, 8, true},
        {kfDigits, 3, true},
        {kfDigits, 22, true},
        {kfDigits, 0, true},
        {kfDigits, 13, false},
        {kfDigits, u'\u0661', false},
        {kfFileName, u'a', true},
        {kfFileName, u'?', false},
        {kfFileName, u'"', false},
        {kfFileName, u'\\', false},
        {kfFileName, u'/', false},
        {kfFileName, u'|', false},
        {kfFileName, u'\u4E2D', true},
        {kfFileName | kfDigits, u'x', true},
    };
    for (const auto& row : rows) {
        QChar key(row.key);
        const int beeps = FBeeps;
        EXPECT_EQ(FilterEditKey(key, row.flags), row.accepted)
            << int(row.key) << " flags " << int(row.flags);
        EXPECT_EQ(key, row.accepted ? QChar(row.key) : QChar(0)) << int(row.key);
        EXPECT_EQ(FBeeps - beeps, row.accepted ? 0 : 1) << int(row.key);
    }
}

TEST_F(KeyFilter, AppliesToTypedCharactersNotToShortcuts) {
    QLineEdit edit;
    edit.installEventFilter(new TEditKeyFilter(kfDigits, &edit));
    edit.show();
    QTest::keyClicks(&edit, "12a3");
    EXPECT_EQ(edit.text(), "123");
    EXPECT_EQ(FBeeps, 1);
    // Ctrl+A selects all and the typed digit replaces it; Backspace edits.
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&edit, "9");
    EXPECT_EQ(edit.text(), "9");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(FBeeps, 1);
}

} // namespace
} // namespace korvex
