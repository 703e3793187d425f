#pragma once

// POSIX ACLs for tests, in the system's own xattr form (a version word and
// entries of tag, rights and id, sorted by tag and id), so that no ACL
// library is needed: a folder's default ACL, and the rights a file's ACL or
// mode gives.

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <sys/xattr.h>
#include <vector>

namespace korvex::test {

struct TAclEntry {
    uint16_t Tag;  // one of the tags below
    uint16_t Perm; // 4 read, 2 write, 1 execute
    uint32_t Id;   // the user or group of a named entry
};
constexpr uint16_t kAclUserObj = 0x01, kAclUser = 0x02, kAclGroupObj = 0x04, kAclGroup = 0x08,
                   kAclMask = 0x10, kAclOther = 0x20;
constexpr uint32_t kAclNoId = 0xFFFFFFFFu;

// The xattr bytes of the entries (given sorted by tag, then id).
inline QByteArray AclBytes(const std::vector<TAclEntry>& Entries) {
    QByteArray bytes;
    const auto put = [&bytes](uint32_t Value, int Size) {
        for (int i = 0; i < Size; ++i)
            bytes.append(char((Value >> (8 * i)) & 0xFF));
    };
    put(2, 4); // the version of the format
    for (const TAclEntry& e : Entries) {
        put(e.Tag, 2);
        put(e.Perm, 2);
        put(e.Id, 4);
    }
    return bytes;
}

// Sets the ACL Kind ("system.posix_acl_default" of a folder,
// "system.posix_acl_access" of a file) of Path; 0, or the errno value
// (ENOTSUP where the file system has no ACLs).
inline int SetAcl(const QString& Path, const char* Kind, const std::vector<TAclEntry>& Entries) {
    const QByteArray name = Path.toLocal8Bit();
    const QByteArray acl = AclBytes(Entries);
    return ::setxattr(name.constData(), Kind, acl.constData(), size_t(acl.size()), 0) == 0 ? 0
                                                                                           : errno;
}

inline int SetDefaultAcl(const QString& Folder, const std::vector<TAclEntry>& Entries) {
    return SetAcl(Folder, "system.posix_acl_default", Entries);
}

inline int SetAccessAcl(const QString& File, const std::vector<TAclEntry>& Entries) {
    return SetAcl(File, "system.posix_acl_access", Entries);
}

// The access ACL of File as the system keeps it (empty when it has none).
inline QByteArray AccessAcl(const QString& File) {
    const QByteArray name = File.toLocal8Bit();
    char buffer[4096];
    const ssize_t n =
        ::getxattr(name.constData(), "system.posix_acl_access", buffer, sizeof buffer);
    return n > 0 ? QByteArray(buffer, qsizetype(n)) : QByteArray();
}

} // namespace korvex::test
