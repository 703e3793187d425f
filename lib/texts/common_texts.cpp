#include "lib/texts/common_texts.h"

#include <stdexcept>

namespace korvex {

QString sAddBtn = QStringLiteral("&Add...");
QString sAdd = QStringLiteral("Add...");
QString sDeleteBtn = QStringLiteral("&Delete");
QString sDelete = QStringLiteral("Delete");
QString sRemoveBtn = QStringLiteral("&Remove");
QString sRemove = QStringLiteral("Remove");
QString sCloseBtn = QStringLiteral("C&lose");
QString sClose = QStringLiteral("Close");
QString sCopyBtn = QStringLiteral("&Copy");
QString sCopy = QStringLiteral("Copy");
QString sPasteBtn = QStringLiteral("&Paste");
QString sPaste = QStringLiteral("Paste");
QString sPrintBtn = QStringLiteral("&Print...");
QString sPrint = QStringLiteral("Print...");
QString sEditBtn = QStringLiteral("&Edit");
QString sEdit = QStringLiteral("Edit");
QString sPropertiesBtn = QStringLiteral("&Properties...");
QString sPropertiesDots = QStringLiteral("Properties...");
QString sSaveBtn = QStringLiteral("&Save");
QString sSave = QStringLiteral("Save");
QString sNextBtn = QStringLiteral("&Next >");
QString sBackBtn = QStringLiteral("< &Back");
QString sContinueBtn = QStringLiteral("Con&tinue");
QString sContinue = QStringLiteral("Continue");
QString sFinishBtn = QStringLiteral("&Finish");
QString sFinish = QStringLiteral("Finish");
QString sBrowseFolderBtn = QStringLiteral("&Browse folder...");
QString sBrowseFolder = QStringLiteral("Browse folder...");
QString sMoveUpBtn = QStringLiteral("Move Up");
QString sMoveUp = QStringLiteral("Move Up");
QString sMoveDownBtn = QStringLiteral("Move Down");
QString sMoveDown = QStringLiteral("Move Down");
QString sNone = QStringLiteral("<none>");
QString sEmpty = QStringLiteral("<empty>");
QString sError = QStringLiteral("Error");
QString sWarning = QStringLiteral("Warning");
QString sInformation = QStringLiteral("Information");
QString sConfirm = QStringLiteral("Confirm");
QString sOKBtn = QStringLiteral("&OK");
QString sOK = QStringLiteral("OK");
QString sOptionsBtn = QStringLiteral("&Options...");
QString sOptions = QStringLiteral("Options...");
QString sCancelBtn = QStringLiteral("&Cancel");
QString sCancel = QStringLiteral("Cancel");
QString sLogFileBtn = QStringLiteral("&Log file...");
QString sLogFile = QStringLiteral("Log file...");
QString sAbort = QStringLiteral("Abort");
QString sRetry = QStringLiteral("Retry");
QString sIgnore = QStringLiteral("Ignore");
QString sYes = QStringLiteral("Yes");
QString sNo = QStringLiteral("No");
QString sAll = QStringLiteral("All");
QString sNoToAll = QStringLiteral("No to All");
QString sYesToAll = QStringLiteral("Yes to All");
QString sHelpBtn = QStringLiteral("&Help");
QString sAbortQuestion = QStringLiteral("Are you sure you want to abort current operation?");
QString sDontShowAgain = QStringLiteral("Don't show this message again.");
QString sProcessingFile = QStringLiteral("Processing file '%s'...");
QString sPleaseWaitLoading = QStringLiteral("Please wait while loading...");
QString sTimeLeft = QStringLiteral("Time left: %s");
QString sYear = QStringLiteral("year");
QString sYears = QStringLiteral("years");
QString sMonth = QStringLiteral("month");
QString sMonths = QStringLiteral("months");
QString sDay = QStringLiteral("day");
QString sDays = QStringLiteral("days");
QString sHour = QStringLiteral("hour");
QString sHours = QStringLiteral("hours");
QString sMinute = QStringLiteral("minute");
QString sMinutes = QStringLiteral("minutes");
QString sSecond = QStringLiteral("second");
QString sSeconds = QStringLiteral("seconds");
QString sFile = QStringLiteral("File");
QString sFiles = QStringLiteral("Files");
QString sFilename = QStringLiteral("Filename");
QString sSize = QStringLiteral("Size");
QString sLocation = QStringLiteral("Location");
QString sFolder = QStringLiteral("Folder");
QString sFolders = QStringLiteral("Folders");
QString sProperty = QStringLiteral("Property");
QString sProperties = QStringLiteral("Properties");
QString sValue = QStringLiteral("Value");
QString sValues = QStringLiteral("Values");
QString sName = QStringLiteral("Name");
QString sCaption = QStringLiteral("Caption");
QString sTitle = QStringLiteral("Title");
QString sComment = QStringLiteral("Comment");
QString sReport = QStringLiteral("Report");

namespace {

// Table order; the addresses are fixed at compile time, the texts are not.
QString* const kCommonTexts[kCommonTextCount] = {
    &sAddBtn,
    &sAdd,
    &sDeleteBtn,
    &sDelete,
    &sRemoveBtn,
    &sRemove,
    &sCloseBtn,
    &sClose,
    &sCopyBtn,
    &sCopy,
    &sPasteBtn,
    &sPaste,
    &sPrintBtn,
    &sPrint,
    &sEditBtn,
    &sEdit,
    &sPropertiesBtn,
    &sPropertiesDots,
    &sSaveBtn,
    &sSave,
    &sNextBtn,
    &sBackBtn,
    &sContinueBtn,
    &sContinue,
    &sFinishBtn,
    &sFinish,
    &sBrowseFolderBtn,
    &sBrowseFolder,
    &sMoveUpBtn,
    &sMoveUp,
    &sMoveDownBtn,
    &sMoveDown,
    &sNone,
    &sEmpty,
    &sError,
    &sWarning,
    &sInformation,
    &sConfirm,
    &sOKBtn,
    &sOK,
    &sOptionsBtn,
    &sOptions,
    &sCancelBtn,
    &sCancel,
    &sLogFileBtn,
    &sLogFile,
    &sAbort,
    &sRetry,
    &sIgnore,
    &sYes,
    &sNo,
    &sAll,
    &sNoToAll,
    &sYesToAll,
    &sHelpBtn,
    &sAbortQuestion,
    &sDontShowAgain,
    &sProcessingFile,
    &sPleaseWaitLoading,
    &sTimeLeft,
    &sYear,
    &sYears,
    &sMonth,
    &sMonths,
    &sDay,
    &sDays,
    &sHour,
    &sHours,
    &sMinute,
    &sMinutes,
    &sSecond,
    &sSeconds,
    &sFile,
    &sFiles,
    &sFilename,
    &sSize,
    &sLocation,
    &sFolder,
    &sFolders,
    &sProperty,
    &sProperties,
    &sValue,
    &sValues,
    &sName,
    &sCaption,
    &sTitle,
    &sComment,
    &sReport,
};

} // namespace

QString& CommonText(int Index) {
    if (Index < 0 || Index >= kCommonTextCount)
        throw std::out_of_range("common text index out of range");
    return *kCommonTexts[Index];
}

QString AppendColon(const QString& Text) {
    return Text + QLatin1Char(':');
}

} // namespace korvex
