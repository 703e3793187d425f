#include "platform/fileopen/trusted_path.h"

#include "platform/fileopen/input_file.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korvex {

namespace {

// As many links as the system follows in one path.
constexpr int kMaxLinks = 40;

// The names of a path, in order ("" and "." left out).
void PutNamesInFront(const QByteArray& Path, std::deque<QByteArray>& Rest) {
    const QList<QByteArray> names = Path.split('/');
    for (auto it = names.crbegin(); it != names.crend(); ++it)
        if (!it->isEmpty() && *it != ".")
            Rest.push_front(*it);
}

QByteArray Joined(const QByteArrayList& Parts) {
    return '/' + Parts.join('/');
}

} // namespace

bool IsTrustedLinkOwner(uid_t Owner) {
    return Owner == ::geteuid() || Owner == 0;
}

TTrustedPath::~TTrustedPath() {
    Reset();
}

void TTrustedPath::Reset() {
    if (FFolder >= 0)
        ::close(std::exchange(FFolder, -1));
    FName.clear();
    FResolved.clear();
    FForeignLink.clear();
}

int TTrustedPath::Resolve(const QByteArray& Path) {
    Reset();
    if (Path.isEmpty())
        return ENOENT;
    // The folders passed so far, from the root, as the system walks them: a
    // ".." after a link leads out of the folder the link led to.
    QByteArrayList parts;
    if (!Path.startsWith('/'))
        for (const QByteArray& name : QFile::encodeName(QDir::currentPath()).split('/'))
            if (!name.isEmpty())
                parts << name;
    int dir = ::open(Path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno;
    const auto fail = [&dir](int Error) {
        ::close(dir);
        return Error;
    };
    std::deque<QByteArray> rest;
    PutNamesInFront(Path, rest);
    int links = 0;
    while (!rest.empty()) {
        const QByteArray name = rest.front();
        rest.pop_front();
        if (name == "..") {
            const int up = ::openat(dir, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (up < 0)
                return fail(errno);
            ::close(std::exchange(dir, up));
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        const bool last = rest.empty();
        // O_PATH | O_NOFOLLOW opens a link itself: what is looked at below is
        // what was opened, whatever the name holds a moment later.
        const int fd = ::openat(dir, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT || !last)
                return fail(errno);
        } else {
            struct stat st {};
            if (::fstat(fd, &st) != 0) {
                const int error = errno;
                ::close(fd);
                return fail(error);
            }
            if (S_ISLNK(st.st_mode)) {
                if (!IsTrustedLinkOwner(st.st_uid)) {
                    ::close(fd);
                    FForeignLink = Joined(parts + QByteArrayList{name});
                    return fail(kErrorForeignLink);
                }
                char target[PATH_MAX];
                const ssize_t n = ::readlinkat(fd, "", target, sizeof target);
                ::close(fd);
                if (n <= 0 || size_t(n) >= sizeof target)
                    return fail(n < 0 ? errno : ENAMETOOLONG);
                if (++links > kMaxLinks)
                    return fail(ELOOP);
                const QByteArray to(target, qsizetype(n));
                if (to.startsWith('/')) {
                    const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                    if (root < 0)
                        return fail(errno);
                    ::close(std::exchange(dir, root));
                    parts.clear();
                }
                PutNamesInFront(to, rest);
                if (rest.empty())
                    return fail(EISDIR); // a link to "/"
                continue;
            }
            if (!last) {
                if (!S_ISDIR(st.st_mode)) {
                    ::close(fd);
                    return fail(ENOTDIR);
                }
                ::close(std::exchange(dir, fd));
                parts << name;
                continue;
            }
            ::close(fd);
        }
        FFolder = dir;
        FName = name;
        FResolved = Joined(parts + QByteArrayList{name});
        return 0;
    }
    return fail(EISDIR);
}

} // namespace korvex
