#pragma once

// A document package (Office Open XML, the ZIP container of a .docx file) held
// in memory as a list of named parts.
//
// A package is read whole from memory with limits on the number of entries,
// the uncompressed size of each entry and of all entries, and the compression
// ratio, so that a crafted file cannot exhaust memory. Entry names are checked:
// no absolute paths, no "." or ".." segments, no backslashes or drive letters,
// no two names that differ only in case. Encrypted entries are refused. Macro
// parts are dropped on reading, so they are never written again.

#include "platform/wordproc/file_writer.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class QIODevice;

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace korvex {

class TDeferredPart;

struct TPackageLimits {
    // The most entries a package that the suite writes has: a channel report
    // with a page for each logical channel (1 to 255), each page with its 11
    // pictures, and the report's few other parts.
    static constexpr int LargestReportEntries = 255 * 11 + 16;

    qint64 MaxPackageBytes = 64ll << 20;
    // The largest report and half as much again.
    int MaxEntries = LargestReportEntries * 3 / 2;
    qint64 MaxEntryBytes = 64ll << 20;
    qint64 MaxTotalBytes = 256ll << 20;
    // Above RatioFloor bytes an entry may expand at most MaxRatio times.
    qint64 MaxRatio = 100;
    qint64 RatioFloor = 1ll << 20;
};

class TDocxPackage {
public:
    static constexpr const char* ContentTypesPart = "[Content_Types].xml";

    // Raise EWordError; Name is the file name used in the messages. A Word
    // 97-2003 document gives the kind LegacyFormat.
    static TDocxPackage FromBytes(const QByteArray& Bytes, const QString& Name,
                                  const TPackageLimits& Limits = {});
    static TDocxPackage FromFile(const QString& FileName, const TPackageLimits& Limits = {});

    // The ZIP container, "[Content_Types].xml" first. Raises EWordError.
    QByteArray ToBytes() const;
    // The modification time of every entry that ToBytes writes, in seconds
    // since 1970 UTC, stored as that UTC time (a ZIP entry's time has no zone;
    // times before 1980 become 1 January 1980); without one, the time of
    // writing. A fixed time makes the same parts give the same bytes.
    void SetEntryTime(std::optional<qint64> SecondsSinceEpoch) { FEntryTime = SecondsSinceEpoch; }
    // The ZIP container written into Out, a device open for writing.
    // Raises EWordError with the device's reason.
    void SaveToDevice(QIODevice& Out) const;
    // Saved under FileName by Writer, which replaces the old file only with
    // the complete new one. Raises EWordError (also for no Writer).
    void SaveToFile(const QString& FileName, const TFileWriter& Writer) const;

    // A part name is the ZIP entry name ("word/document.xml"), without a leading "/".
    static bool IsSafePartName(const QString& Name);
    static bool IsLegacyDocument(const QByteArray& Bytes);

    QStringList PartNames() const;
    bool HasPart(const QString& Name) const;
    // The bytes of a deferred part are waited for (raises EWordError when
    // they cannot be made).
    QByteArray Part(const QString& Name) const;
    // Adds the part at the end or replaces its bytes. Raises EWordError for an unsafe name.
    void SetPart(const QString& Name, const QByteArray& Bytes);
    // The same with bytes that another thread is still making; they are
    // waited for when the part is read or the package written.
    void SetDeferredPart(const QString& Name, std::shared_ptr<const TDeferredPart> Bytes);
    // Part SourceName of Source under Name, deferred bytes still deferred.
    void CopyPart(const QString& Name, const TDocxPackage& Source, const QString& SourceName);
    void RemovePart(const QString& Name);
    // Folder + "/" + Stem + number + "." + Extension, the first number from 1 not in use.
    QString UniquePartName(const QString& Folder, const QString& Stem,
                           const QString& Extension) const;

    // Content types of [Content_Types].xml: the override of the part, else the
    // default of its extension, else empty.
    QString ContentType(const QString& PartName) const;
    void SetDefaultContentType(const QString& Extension, const QString& Type);
    void SetOverrideContentType(const QString& PartName, const QString& Type);
    void RemoveOverrideContentType(const QString& PartName);

private:
    // The content types of [Content_Types].xml, read once: the defaults by
    // extension and the overrides by part name, both case-folded.
    struct TContentTypes {
        QHash<QString, QString> Defaults;
        QHash<QString, QString> Overrides;
    };

    int IndexOf(const QString& Name) const;
    void Reindex();
    const TContentTypes& ContentTypes() const;
    void DropMacroParts();

    std::vector<std::pair<QString, QByteArray>> FParts;
    // The index of each part in FParts by its case-folded name.
    QHash<QString, int> FIndex;
    // The parts whose bytes are still being made, by case-folded name; their
    // entries in FParts hold no bytes.
    QHash<QString, std::shared_ptr<const TDeferredPart>> FDeferred;
    mutable std::optional<TContentTypes> FContentTypes;
    // Where UniquePartName starts to count for a folder, stem and extension.
    mutable QHash<QString, int> FNameHints;
    std::optional<qint64> FEntryTime;
};

} // namespace korvex
