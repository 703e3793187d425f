#pragma once

// Moving an item into the Trash, the freedesktop.org way, and only into a
// Trash folder of the user's own:
// - an item on the file system of the user's data folder goes into the home
//   Trash, $XDG_DATA_HOME/Trash (made 0700 when missing);
// - an item on another file system goes into a Trash folder at the top of
//   that file system ($topdir): into $topdir/.Trash/$uid when $topdir/.Trash
//   is a real folder (no link) with the sticky bit, the shared Trash an
//   administrator sets up ($uid is made 0700 when missing, and is used only
//   when it is a real folder of the user's that nobody else may write);
//   else (also when $uid there is another user's, or cannot be made) into
//   $topdir/.Trash-$uid, made 0700 when missing and otherwise used only
//   when it is a real folder of the user's.
// The folders "files" and "info" inside are the user's own real folders too
// (made 0700 when missing). A Trash folder that does not pass is never
// used: when $topdir/.Trash-$uid does not pass (or the home Trash), nothing
// is moved, and the reason names the folder.
//
// Every folder is opened once, without following a link, and looked at
// through its descriptor; the information file is made (never over an
// existing one) and written in the info folder so opened, and the item is
// moved by renameat from its folder, opened once, into the files folder so
// opened, never over an existing name. Nobody can swap a folder between the
// look and the move.

#include <QString>

namespace korvex {

// Moves Path (a file, a link itself, or a folder with what it holds) into the
// user's Trash. True when it is there (InTrash then names it in the Trash's
// files folder). Otherwise it is where it was, and Reason says why, naming the
// folder, in a clause to which the caller adds what is not done: "The Trash
// folder /data/.Trash-1000 belongs to another user".
bool MoveToTrash(const QString& Path, QString& Reason, QString* InTrash = nullptr);

} // namespace korvex
