#pragma once

#include <QString>

// The user-interface texts that every program of the suite shares: button and menu
// captions (the "...Btn" form carries the accelerator "&", the plain form is for hints,
// titles and dialog captions), message-box captions, placeholders, progress phrases,
// words for durations and common nouns. They are variables, set before main() runs
// and freed at exit, so that a program could replace a text at run time; read them
// as plain constants. (Globals of other files must not copy them in their own
// static initialisers: the order of initialisation between files is not fixed.)

namespace korvex {

extern QString sAddBtn;            // "&Add..."
extern QString sAdd;               // "Add..."
extern QString sDeleteBtn;         // "&Delete"
extern QString sDelete;            // "Delete"
extern QString sRemoveBtn;         // "&Remove"
extern QString sRemove;            // "Remove"
extern QString sCloseBtn;          // "C&lose"
extern QString sClose;             // "Close"
extern QString sCopyBtn;           // "&Copy"
extern QString sCopy;              // "Copy"
extern QString sPasteBtn;          // "&Paste"
extern QString sPaste;             // "Paste"
extern QString sPrintBtn;          // "&Print..."
extern QString sPrint;             // "Print..."
extern QString sEditBtn;           // "&Edit"
extern QString sEdit;              // "Edit"
extern QString sPropertiesBtn;     // "&Properties..."
extern QString sPropertiesDots;    // "Properties..."
extern QString sSaveBtn;           // "&Save"
extern QString sSave;              // "Save"
extern QString sNextBtn;           // "&Next >"
extern QString sBackBtn;           // "< &Back"
extern QString sContinueBtn;       // "Con&tinue"
extern QString sContinue;          // "Continue"
extern QString sFinishBtn;         // "&Finish"
extern QString sFinish;            // "Finish"
extern QString sBrowseFolderBtn;   // "&Browse folder..."
extern QString sBrowseFolder;      // "Browse folder..."
extern QString sMoveUpBtn;         // "Move Up"
extern QString sMoveUp;            // "Move Up"
extern QString sMoveDownBtn;       // "Move Down"
extern QString sMoveDown;          // "Move Down"
extern QString sNone;              // "<none>"
extern QString sEmpty;             // "<empty>"
extern QString sError;             // "Error"
extern QString sWarning;           // "Warning"
extern QString sInformation;       // "Information"
extern QString sConfirm;           // "Confirm"
extern QString sOKBtn;             // "&OK"
extern QString sOK;                // "OK"
extern QString sOptionsBtn;        // "&Options..."
extern QString sOptions;           // "Options..."
extern QString sCancelBtn;         // "&Cancel"
extern QString sCancel;            // "Cancel"
extern QString sLogFileBtn;        // "&Log file..."
extern QString sLogFile;           // "Log file..."
extern QString sAbort;             // "Abort"
extern QString sRetry;             // "Retry"
extern QString sIgnore;            // "Ignore"
extern QString sYes;               // "Yes"
extern QString sNo;                // "No"
extern QString sAll;               // "All"
extern QString sNoToAll;           // "No to All"
extern QString sYesToAll;          // "Yes to All"
extern QString sHelpBtn;           // "&Help"
extern QString sAbortQuestion;     // "Are you sure you want to abort current operation?"
extern QString sDontShowAgain;     // "Don't show this message again."
extern QString sProcessingFile;    // "Processing file '%s'..."
extern QString sPleaseWaitLoading; // "Please wait while loading..."
extern QString sTimeLeft;          // "Time left: %s"
extern QString sYear;              // "year"
extern QString sYears;             // "years"
extern QString sMonth;             // "month"
extern QString sMonths;            // "months"
extern QString sDay;               // "day"
extern QString sDays;              // "days"
extern QString sHour;              // "hour"
extern QString sHours;             // "hours"
extern QString sMinute;            // "minute"
extern QString sMinutes;           // "minutes"
extern QString sSecond;            // "second"
extern QString sSeconds;           // "seconds"
extern QString sFile;              // "File"
extern QString sFiles;             // "Files"
extern QString sFilename;          // "Filename"
extern QString sSize;              // "Size"
extern QString sLocation;          // "Location"
extern QString sFolder;            // "Folder"
extern QString sFolders;           // "Folders"
extern QString sProperty;          // "Property"
extern QString sProperties;        // "Properties"
extern QString sValue;             // "Value"
extern QString sValues;            // "Values"
extern QString sName;              // "Name"
extern QString sCaption;           // "Caption"
extern QString sTitle;             // "Title"
extern QString sComment;           // "Comment"
extern QString sReport;            // "Report"

// Number of entries in the table.
inline constexpr int kCommonTextCount = 88;

// The entry at table position Index (0 .. kCommonTextCount - 1), in the order above.
// An index outside the table throws std::out_of_range.
QString& CommonText(int Index);

// Text followed by ":" (captions such as "Title:").
QString AppendColon(const QString& Text);

} // namespace korvex
