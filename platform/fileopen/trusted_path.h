#pragma once

// The links that a rewrite in place may follow. A file rewritten in place is
// changed where it lies, so a link under its name decides which file that
// is: a member of a shared folder who swaps the user's file for a link to a
// private file of the user's would have the user rewrite that one. A link is
// therefore followed only when it is the user's own or root's (the rule the
// kernel's protected_symlinks applies in sticky folders, applied here in
// every folder), and that for every link met on the way, those in the
// folders of the path too.

#include <QByteArray>

#include <sys/types.h>

namespace korvex {

// A link that Owner made may be followed by a rewrite in place.
bool IsTrustedLinkOwner(uid_t Owner);

class TTrustedPath {
public:
    TTrustedPath() = default;
    ~TTrustedPath();
    TTrustedPath(const TTrustedPath&) = delete;
    TTrustedPath& operator=(const TTrustedPath&) = delete;

    // Follows Path, name by name. 0 when its last name was reached through
    // trusted links only: Folder is then the folder that holds the file (open
    // with O_PATH), Name the file's name there (no link; the file need not
    // exist) and Resolved the file's full path. kErrorForeignLink when a link
    // of another user lies on the way (ForeignLink is its path), ELOOP after
    // 40 links, EISDIR for a path that ends in a folder ("/", ".."), or the
    // system's reason (ENOENT for a missing folder on the way).
    int Resolve(const QByteArray& Path);

    int Folder() const { return FFolder; }
    const QByteArray& Name() const { return FName; }
    const QByteArray& Resolved() const { return FResolved; }
    const QByteArray& ForeignLink() const { return FForeignLink; }

private:
    void Reset();

    int FFolder = -1;
    QByteArray FName;
    QByteArray FResolved;
    QByteArray FForeignLink;
};

} // namespace korvex
