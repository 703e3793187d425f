#include "lib/texts/common_texts.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvex {
namespace {

// The table in its order; each row also names the variable a window part reads.
struct TTextRow {
    const QString* Variable;
    const char* Text;
};

const TTextRow kRows[] = {
    {&sAddBtn, "&Add..."},
    {&sAdd, "Add..."},
    {&sDeleteBtn, "&Delete"},
    {&sDelete, "Delete"},
    {&sRemoveBtn, "&Remove"},
    {&sRemove, "Remove"},
    {&sCloseBtn, "C&lose"},
    {&sClose, "Close"},
    {&sCopyBtn, "&Copy"},
    {&sCopy, "Copy"},
    {&sPasteBtn, "&Paste"},
    {&sPaste, "Paste"},
    {&sPrintBtn, "&Print..."},
    {&sPrint, "Print..."},
    {&sEditBtn, "&Edit"},
    {&sEdit, "Edit"},
    {&sPropertiesBtn, "&Properties..."},
    {&sPropertiesDots, "Properties..."},
    {&sSaveBtn, "&Save"},
    {&sSave, "Save"},
    {&sNextBtn, "&Next >"},
    {&sBackBtn, "< &Back"},
    {&sContinueBtn, "Con&tinue"},
    {&sContinue, "Continue"},
    {&sFinishBtn, "&Finish"},
    {&sFinish, "Finish"},
    {&sBrowseFolderBtn, "&Browse folder..."},
    {&sBrowseFolder, "Browse folder..."},
    {&sMoveUpBtn, "Move Up"},
    {&sMoveUp, "Move Up"},
    {&sMoveDownBtn, "Move Down"},
    {&sMoveDown, "Move Down"},
    {&sNone, "<none>"},
    {&sEmpty, "<empty>"},
    {&sError, "Error"},
    {&sWarning, "Warning"},
    {&sInformation, "Information"},
    {&sConfirm, "Confirm"},
    {&sOKBtn, "&OK"},
    {&sOK, "OK"},
    {&sOptionsBtn, "&Options..."},
    {&sOptions, "Options..."},
    {&sCancelBtn, "&Cancel"},
    {&sCancel, "Cancel"},
    {&sLogFileBtn, "&Log file..."},
    {&sLogFile, "Log file..."},
    {&sAbort, "Abort"},
    {&sRetry, "Retry"},
    {&sIgnore, "Ignore"},
    {&sYes, "Yes"},
    {&sNo, "No"},
    {&sAll, "All"},
    {&sNoToAll, "No to All"},
    {&sYesToAll, "Yes to All"},
    {&sHelpBtn, "&Help"},
    {&sAbortQuestion, "Are you sure you want to abort current operation?"},
    {&sDontShowAgain, "Don't show this message again."},
    {&sProcessingFile, "Processing file '%s'..."},
    {&sPleaseWaitLoading, "Please wait while loading..."},
    {&sTimeLeft, "Time left: %s"},
    {&sYear, "year"},
    {&sYears, "years"},
    {&sMonth, "month"},
    {&sMonths, "months"},
    {&sDay, "day"},
    {&sDays, "days"},
    {&sHour, "hour"},
    {&sHours, "hours"},
    {&sMinute, "minute"},
    {&sMinutes, "minutes"},
    {&sSecond, "second"},
    {&sSeconds, "seconds"},
    {&sFile, "File"},
    {&sFiles, "Files"},
    {&sFilename, "Filename"},
    {&sSize, "Size"},
    {&sLocation, "Location"},
    {&sFolder, "Folder"},
    {&sFolders, "Folders"},
    {&sProperty, "Property"},
    {&sProperties, "Properties"},
    {&sValue, "Value"},
    {&sValues, "Values"},
    {&sName, "Name"},
    {&sCaption, "Caption"},
    {&sTitle, "Title"},
    {&sComment, "Comment"},
    {&sReport, "Report"},
};

TEST(CommonTexts, TableHoldsTheTextsInOrder) {
    ASSERT_EQ(std::size(kRows), size_t(kCommonTextCount));
    for (int i = 0; i < kCommonTextCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CommonText(i), QString::fromUtf8(kRows[i].Text));
        EXPECT_EQ(&CommonText(i), kRows[i].Variable) << "index and name reach the same variable";
    }
}

TEST(CommonTexts, MoveUpAndDownStandTwice) {
    EXPECT_EQ(CommonText(29), CommonText(28));
    EXPECT_EQ(CommonText(31), CommonText(30));
    EXPECT_EQ(sMoveUp, QStringLiteral("Move Up"));
    EXPECT_EQ(sMoveDown, QStringLiteral("Move Down"));
}

TEST(CommonTexts, IndexOutsideTheTableThrows) {
    EXPECT_THROW(CommonText(-1), std::out_of_range);
    EXPECT_THROW(CommonText(kCommonTextCount), std::out_of_range);
}

TEST(CommonTexts, TextsAreWritable) {
    const QString old = sReport;
    sReport = QStringLiteral("Bericht");
    EXPECT_EQ(CommonText(87), QStringLiteral("Bericht"));
    sReport = old;
}

TEST(CommonTexts, AppendColon) {
    EXPECT_EQ(AppendColon(QString()), QStringLiteral(":"));
    EXPECT_EQ(AppendColon(sTitle), QStringLiteral("Title:"));
    EXPECT_EQ(AppendColon(sComment), QStringLiteral("Comment:"));
}

} // namespace
} // namespace korvex
