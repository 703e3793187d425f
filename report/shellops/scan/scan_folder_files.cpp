#include "report/shellops/scan/scan_folder_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace korvex {

namespace {

bool MatchFrom(const QString& Name, qsizetype n, const QString& Mask, qsizetype m) {
    while (m < Mask.size()) {
        const QChar c = Mask[m];
        if (c == u'*') {
            // Any run, the shortest first.
            for (qsizetype k = n; k <= Name.size(); ++k) {
                if (MatchFrom(Name, k, Mask, m + 1))
                    return true;
            }
            return false;
        }
        if (n >= Name.size())
            return false;
        if (c != u'?' && c.toCaseFolded() != Name[n].toCaseFolded())
            return false;
        ++n;
        ++m;
    }
    return n == Name.size();
}

} // namespace

bool MatchesFileMask(const QString& Name, const QString& Mask) {
    if (MatchFrom(Name, 0, Mask, 0))
        return true;
    if (Name.contains(u'.'))
        return false;
    // A name without an extension matches a mask whose extension is "*" or empty.
    if (Mask.endsWith(QLatin1String(".*")))
        return MatchFrom(Name, 0, Mask.left(Mask.size() - 2), 0);
    if (Mask.endsWith(u'.'))
        return MatchFrom(Name, 0, Mask.left(Mask.size() - 1), 0);
    return false;
}

void ScanFolderFiles(const QString& Mask, QStringList& List) {
    ScanFolderFiles(Mask, List, TScanFolderCallback());
}

void ScanFolderFiles(const QString& Mask, QStringList& List, const TScanFolderCallback& OnFolder) {
    const qsizetype slash = Mask.lastIndexOf(u'/');
    const QString folder = Mask.left(slash + 1);
    const QString fileMask = Mask.mid(slash + 1);
    if (OnFolder)
        OnFolder(folder, int(List.size()));
    QStringList subFolders;
    QDirIterator it(folder.isEmpty() ? QStringLiteral(".") : folder,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = info.fileName();
        if (!MatchesFileMask(name, fileMask))
            continue;
        if (info.isSymLink() && info.isDir())
            continue; // not followed: a link may lead back up the tree
        if (info.isDir()) {
            if (!name.startsWith(u'.'))
                subFolders.append(folder + name);
            continue;
        }
        List.append(folder + name);
    }
    for (const QString& sub : subFolders)
        ScanFolderFiles(sub + u'/' + fileMask, List, OnFolder);
}

} // namespace korvex
