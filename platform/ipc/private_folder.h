#pragma once

// A folder of the user's own for sockets and lock files: Sub below
// $XDG_RUNTIME_DIR, or, where the login made no runtime folder (su, cron, ssh
// without a session) or the one named is not a folder of the user's own with
// mode 0700 (which is then said once as a warning),
// "<temporary folder>/<Sub>-<user id>". It is made with
// mode 0700 on first use and checked on every use through one descriptor
// opened without following a link: a folder, owned by the user, mode 0700 (a
// wider mode of the user's own folder is narrowed). A name that another user
// made first is never used: the result is then empty and Why says why, so that
// the caller can do without (and say so) rather than trust a shared place.

#include <QByteArray>
#include <QString>

namespace korvex {

QString PrivateFolder(const QByteArray& Sub, QString* Why = nullptr);

} // namespace korvex
