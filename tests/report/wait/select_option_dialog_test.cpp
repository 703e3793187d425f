#include "report/wait/radio_buttons.h"
#include "report/wait/select_option_dialog.h"

#include "lib/ui/parts/widgets/hdc_tools.h"
#include "platform/shell/desktop/help_service.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace korvex {
namespace {

// Runs Action on the dialog once it is shown modally.
void OnModalDialog(std::function<void(QDialog&)> Action) {
    QTimer::singleShot(0, [Action] {
        auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        Action(*form);
    });
}

QList<QRadioButton*> RadiosOf(QDialog& Form) {
    return Form.findChildren<QRadioButton*>();
}

QPushButton* ButtonOf(QDialog& Form, const QString& Caption) {
    for (QPushButton* button : Form.findChildren<QPushButton*>()) {
        if (button->text() == Caption)
            return button;
    }
    return nullptr;
}

TEST(RadioButtons, FiveChoicesInTwoColumns) {
    QWidget parent;
    TRadioButtons radios(&parent, 8, 20, 5);
    radios.SetColumns(2);
    const TFixedMeasure measure(6, 13);
    const QPoint size =
        radios.SetTexts(measure, "Pick one", {"a", "bb", "ccc", "dddd", "eeeee"}, 0, 0);
    const auto& buttons = radios.Buttons();
    const int width = 5 * 6 + std::max(24, RadioMarkWidth(*buttons.front()));
    ASSERT_EQ(buttons.size(), 5u);
    // Three rows: the first column holds 0, 1, 2, the second 3 and 4.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(buttons[size_t(i)]->width(), width) << i;
        EXPECT_EQ(buttons[size_t(i)]->x(), (i / 3) * width + 16) << i;
        EXPECT_EQ(buttons[size_t(i)]->y(), buttons[0]->y() + (i % 3) * 24) << i;
    }
    EXPECT_EQ(buttons[0]->y(), radios.Prompt()->y() + radios.Prompt()->height() + 20);
    EXPECT_EQ(size.y(), buttons[4]->y() + buttons[4]->height());
    EXPECT_EQ(size.x(), std::max(radios.Prompt()->x() + radios.Prompt()->width(),
                                 buttons[0]->x() + buttons[0]->width()));
}

TEST(RadioButtons, CheckedIndexIsClamped) {
    QWidget parent;
    TRadioButtons radios(&parent, 0, 0, 3);
    EXPECT_EQ(radios.CheckedIndex(), 0);
    const struct {
        const char* name;
        int index;
        int checked;
    } rows[] = {{"inside", 1, 1}, {"beyond the last", 7, 2}, {"low 16 bits", 0x10001, 1}};
    for (const auto& row : rows) {
        radios.SetCheckedIndex(row.index);
        EXPECT_EQ(radios.CheckedIndex(), row.checked) << row.name;
    }
    EXPECT_THROW(TRadioButtons(&parent, 0, 0, 0), std::invalid_argument);
}

TEST(SelectOptionDialog, OutOfRangeIndexPreselectsTheFirst) {
    for (int start : {-1, 3}) {
        int index = start;
        OnModalDialog([](QDialog& form) {
            EXPECT_TRUE(RadiosOf(form)[0]->isChecked());
            ButtonOf(form, "&Cancel")->click();
        });
        EXPECT_FALSE(
            SelectOptionDialog("Pages", "Which pages?", {"All", "Current", "Range"}, index));
        EXPECT_EQ(index, 0) << start;
    }
}

TEST(SelectOptionDialog, OkReturnsTheChoice) {
    int index = 1;
    OnModalDialog([](QDialog& form) {
        EXPECT_EQ(form.windowTitle(), "Pages");
        EXPECT_TRUE(RadiosOf(form)[1]->isChecked());
        EXPECT_GE(form.width(), 350 + 8);
        test::SaveWidgetImage(form, "select_option_dialog");
        RadiosOf(form)[2]->click();
        ButtonOf(form, "&OK")->click();
    });
    EXPECT_TRUE(SelectOptionDialog("Pages", "Which pages?", {"All", "Current", "Range"}, index));
    EXPECT_EQ(index, 2);
}

TEST(SelectOptionDialog, HelpButtonOnlyWithAKeyword) {
    TRecordingHelpService help;
    TScopedHelpService scope(help);
    int index = 0;
    OnModalDialog([](QDialog& form) {
        EXPECT_FALSE(ButtonOf(form, "&Help")->isVisible());
        QTest::keyClick(RadiosOf(form)[0], Qt::Key_F1);
        form.reject();
    });
    SelectOptionDialog("Pages", "Which pages?", {"All", "Current"}, index);
    EXPECT_TRUE(help.Calls().isEmpty());

    OnModalDialog([](QDialog& form) {
        EXPECT_TRUE(ButtonOf(form, "&Help")->isVisible());
        QTest::keyClick(RadiosOf(form)[0], Qt::Key_F1);
        form.reject();
    });
    EXPECT_FALSE(
        SelectOptionDialogHelp("Pages", "Which pages?", {"All", "Current"}, "common/Pages", index));
    ASSERT_EQ(help.Calls().size(), 1);
    EXPECT_EQ(help.Calls()[0].Topic, "common/Pages");
}

} // namespace
} // namespace korvex
