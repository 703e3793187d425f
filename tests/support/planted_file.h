#pragma once

// A file that another user plants under a name in a shared folder, open for
// everybody to write (mode 0666), and then keeps open as a program of the
// suite would (a reader that lets others do everything: one share-lock byte
// held), until the returned holder is released.

#include "lib/files/file.h"
#include "tests/support/other_user.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex::test {

inline std::unique_ptr<THeldAsUser> PlantHeldFile(uid_t Uid, const QString& Name,
                                                  const QByteArray& Content) {
    return std::make_unique<THeldAsUser>(Uid, [Name, Content] {
        ::umask(0);
        const int fd = ::open(QFile::encodeName(Name).constData(), O_WRONLY | O_CREAT, 0666);
        if (fd < 0 || ::write(fd, Content.constData(), size_t(Content.size())) != Content.size())
            return 1;
        ::close(fd);
        // Kept open for the rest of the child's life, which ends with _exit.
        static TFile held(Name);
        return held.OpenReadShareDenyNone() ? 0 : 2;
    });
}

} // namespace korvex::test
