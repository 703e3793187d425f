#pragma once

// Moving, renaming, copying and deleting files and folders the way the shell
// of the programs does it: one operation on a list of names, the programs' own
// confirmation and error boxes, and deleted items go to the Trash (a
// freedesktop Trash folder of the user's own, lib/files/trash.h). A delete is
// never made permanent: an item that cannot go to the Trash stays where it
// is, and so does a target that would be replaced. Every name is changed
// through lib/files.

#include <QString>
#include <QStringList>

#include <cstdint>

class QWidget;

namespace korvex {

// Operation codes and flags of a shell file operation.
inline constexpr uint32_t FO_MOVE = 1;
inline constexpr uint32_t FO_COPY = 2;
inline constexpr uint32_t FO_DELETE = 3;
inline constexpr uint32_t FO_RENAME = 4;

inline constexpr uint16_t FOF_NOCONFIRMATION = 0x0010; // no question, "Yes to all"
inline constexpr uint16_t FOF_ALLOWUNDO = 0x0040;      // deleted items go to the Trash
inline constexpr uint16_t FOF_NOCONFIRMMKDIR = 0x0200; // target folders made without asking
inline constexpr uint16_t FOF_NOERRORUI = 0x0400;      // no error box

// One name, or several separated by CR LF, as a list of names each followed by
// a NUL, the whole ended by a second NUL. An empty S, or one that already ends
// with a NUL, is returned unchanged.
QString MakeShellFileList(const QString& S);
// The names of such a list (or of a plain name).
QStringList SplitShellFileList(const QString& List);

// True when every item was done and the user aborted nothing. The boxes
// belong to Wnd. Errors receives the text of every failure, also those that
// FOF_NOERRORUI keeps from being shown.
bool ShellFileOperation(QWidget* Wnd, const QString& From, const QString& To, uint16_t Flags,
                        uint32_t Func, QStringList* Errors = nullptr);

// Moves the files of From into the folder To (or to the name To for one file).
bool ShellMoveFiles(QWidget* Wnd, const QString& From, const QString& To);
// Gives the file or folder From the full new name To.
bool ShellRenameFile(QWidget* Wnd, const QString& From, const QString& To);
// Moves From to the Trash; with Confirm the user is asked first, else there
// is neither a question nor an error box (Errors then tells what failed).
bool ShellDeleteToRecycleBin(QWidget* Wnd, const QString& From, bool Confirm,
                             QStringList* Errors = nullptr);
// Copies From into the folder To (made when missing); NoConfirm replaces
// existing files without asking.
bool ShellCopyFiles(QWidget* Wnd, const QString& From, const QString& To, bool NoConfirm);

} // namespace korvex
