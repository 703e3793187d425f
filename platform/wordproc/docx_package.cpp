#include "platform/wordproc/docx_package.h"

#include "platform/fileopen/input_file.h"
#include "platform/wordproc/deferred_part.h"
#include "platform/wordproc/relationships.h"
#include "platform/wordproc/word_error.h"
#include "platform/wordproc/xml_part.h"

#include <QDateTime>
#include <QIODevice>
#include <QSet>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace korvex {

namespace {

const QString ContentTypesNs =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");

// The word-processor main part of a macro-enabled document and of a plain one.
const QString MacroMainType =
    QStringLiteral("application/vnd.ms-word.document.macroEnabled.main+xml");
const QString PlainMainType = QStringLiteral(
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");

bool IsMacroType(const QString& Type) {
    return Type == QLatin1String("application/vnd.ms-office.vbaProject") ||
           Type == QLatin1String("application/vnd.ms-word.vbaData+xml") ||
           Type == QLatin1String("application/vnd.ms-office.activeX+xml") ||
           Type == QLatin1String("application/vnd.ms-office.activeX");
}

struct TZipCloser {
    void operator()(zip_t* Archive) const { zip_discard(Archive); }
};
struct TZipFileCloser {
    void operator()(zip_file_t* File) const { zip_fclose(File); }
};
struct TSourceFree {
    void operator()(zip_source_t* Source) const { zip_source_free(Source); }
};

QString ZipErrorText(zip_error_t* Error) {
    return QString::fromUtf8(zip_error_strerror(Error));
}

} // namespace

bool TDocxPackage::IsLegacyDocument(const QByteArray& Bytes) {
    static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    return Bytes.startsWith(QByteArray::fromRawData(signature, 8));
}

bool TDocxPackage::IsSafePartName(const QString& Name) {
    if (Name.isEmpty() || Name.size() > 1024 || Name.startsWith(u'/') || Name.contains(u'\\') ||
        Name.contains(QChar(0))) {
        return false;
    }
    if (Name.size() >= 2 && Name[1] == u':') {
        return false; // a drive letter
    }
    for (const QString& segment : Name.split(u'/')) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) {
            return false;
        }
    }
    for (const QChar c : Name) {
        if (c.unicode() < 0x20) {
            return false;
        }
    }
    return true;
}

TDocxPackage TDocxPackage::FromFile(const QString& FileName, const TPackageLimits& Limits) {
    // Opened as every input is: a FIFO or a device under the name is refused
    // at once instead of blocking the reader.
    QByteArray bytes;
    switch (const int error = ReadInputFile(FileName, Limits.MaxPackageBytes, bytes)) {
    case 0:
        break;
    case kErrorNotRegularFile:
        throw EWordError(InputRefusalText(FileName, error), EWordError::TKind::NotRegularFile);
    case EFBIG:
        throw EWordError(QStringLiteral("The document \"%1\" is larger than %2 bytes.")
                             .arg(FileName)
                             .arg(Limits.MaxPackageBytes));
    default:
        throw EWordError(QStringLiteral("The document \"%1\" cannot be opened: %2")
                             .arg(FileName, InputErrorText(error)));
    }
    return FromBytes(bytes, FileName, Limits);
}

TDocxPackage TDocxPackage::FromBytes(const QByteArray& Bytes, const QString& Name,
                                     const TPackageLimits& Limits) {
    auto fail = [&](const QString& What) {
        throw EWordError(QStringLiteral("The document \"%1\" cannot be read: %2").arg(Name, What));
    };
    if (IsLegacyDocument(Bytes)) {
        throw EWordError(QStringLiteral("The document \"%1\" is a Word 97-2003 document (.doc); "
                                        "only Word documents (.docx) can be read.")
                             .arg(Name),
                         EWordError::TKind::LegacyFormat);
    }
    if (Bytes.size() > Limits.MaxPackageBytes) {
        fail(QStringLiteral("it is larger than %1 bytes.").arg(Limits.MaxPackageBytes));
    }
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, TSourceFree> source(
        zip_source_buffer_create(Bytes.constData(), zip_uint64_t(Bytes.size()), 0, &error));
    if (!source) {
        const QString text = ZipErrorText(&error);
        zip_error_fini(&error);
        fail(text);
    }
    std::unique_ptr<zip_t, TZipCloser> archive(
        zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        const QString text = ZipErrorText(&error);
        zip_error_fini(&error);
        fail(QStringLiteral("it is not a Word document (%1).").arg(text));
    }
    zip_error_fini(&error);
    // The archive owns the source from here.
    (void)source.release();

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || count > Limits.MaxEntries) {
        fail(QStringLiteral("it holds more than %1 entries.").arg(Limits.MaxEntries));
    }
    TDocxPackage package;
    QSet<QString> folded;
    qint64 total = 0;
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat) != 0) {
            fail(QStringLiteral("entry %1 cannot be read.").arg(index));
        }
        const QString entry = QString::fromUtf8(stat.name ? stat.name : "");
        if (entry.endsWith(u'/')) {
            continue; // a folder entry holds nothing
        }
        if (!IsSafePartName(entry)) {
            fail(QStringLiteral("the entry name \"%1\" is not accepted.").arg(entry));
        }
        if (folded.contains(entry.toCaseFolded())) {
            fail(QStringLiteral("the entry \"%1\" is there twice.").arg(entry));
        }
        folded.insert(entry.toCaseFolded());
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            fail(QStringLiteral("the entry \"%1\" is encrypted.").arg(entry));
        }
        const qint64 size = qint64(stat.size);
        const qint64 packed = qint64(stat.comp_size);
        if (!(stat.valid & ZIP_STAT_SIZE) || size < 0 || size > Limits.MaxEntryBytes) {
            fail(QStringLiteral("the entry \"%1\" is larger than %2 bytes.")
                     .arg(entry)
                     .arg(Limits.MaxEntryBytes));
        }
        total += size;
        if (total > Limits.MaxTotalBytes) {
            fail(QStringLiteral("its entries are larger than %1 bytes together.")
                     .arg(Limits.MaxTotalBytes));
        }
        if (size > Limits.RatioFloor && size / std::max<qint64>(packed, 1) > Limits.MaxRatio) {
            fail(QStringLiteral("the entry \"%1\" expands more than %2 times.")
                     .arg(entry)
                     .arg(Limits.MaxRatio));
        }
        std::unique_ptr<zip_file_t, TZipFileCloser> file(
            zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
        if (!file) {
            fail(QStringLiteral("the entry \"%1\" cannot be opened.").arg(entry));
        }
        // One byte more than declared proves that the entry ends where it says.
        QByteArray data(size + 1, Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file.get(), data.data(), zip_uint64_t(size + 1));
        if (read != size) {
            fail(QStringLiteral("the entry \"%1\" is damaged.").arg(entry));
        }
        data.truncate(size);
        package.FIndex.insert(entry.toCaseFolded(), int(package.FParts.size()));
        package.FParts.emplace_back(entry, data);
    }
    if (!package.HasPart(QString::fromLatin1(ContentTypesPart))) {
        fail(QStringLiteral("it has no content types."));
    }
    ParseXmlPart(package.Part(QString::fromLatin1(ContentTypesPart)),
                 QString::fromLatin1(ContentTypesPart));
    package.DropMacroParts();
    return package;
}

void TDocxPackage::DropMacroParts() {
    QSet<QString> dropped;
    for (const auto& [name, bytes] : FParts) {
        if (IsMacroType(ContentType(name))) {
            dropped.insert(name);
        }
    }
    for (const QString& name : std::as_const(dropped)) {
        RemovePart(name);
        RemovePart(TRelationships::RelsPartName(name));
        RemoveOverrideContentType(name);
    }
    // Links to the dropped parts go with them.
    if (!dropped.isEmpty()) {
        for (auto& [name, bytes] : FParts) {
            if (!name.endsWith(QLatin1String(".rels"))) {
                continue;
            }
            const QString source = TRelationships::SourcePartName(name);
            TRelationships rels = TRelationships::Parse(bytes, name);
            bool changed = false;
            for (const TRelationship& item : std::vector<TRelationship>(rels.Items())) {
                if (!item.External &&
                    dropped.contains(TRelationships::ResolveTarget(source, item.Target))) {
                    rels.Remove(item.Id);
                    changed = true;
                }
            }
            if (changed) {
                bytes = rels.Serialize();
            }
        }
    }
    for (const auto& [name, bytes] : std::vector<std::pair<QString, QByteArray>>(FParts)) {
        if (ContentType(name) == MacroMainType) {
            SetOverrideContentType(name, PlainMainType);
        }
    }
}

namespace {

// The XML parts compress well at a fast level already.
constexpr zip_uint32_t DeflateLevel = 1;

// Pictures that are compressed already gain nothing from a second
// compression: they are stored as they are.
bool IsCompressedMedia(const QString& PartName) {
    const QString extension = PartName.mid(PartName.lastIndexOf(u'.') + 1).toCaseFolded();
    return extension == QLatin1String("png") || extension == QLatin1String("jpeg") ||
           extension == QLatin1String("jpg") || extension == QLatin1String("gif");
}

// The MS-DOS time and date fields of a ZIP entry for a UTC time: two-second
// steps, years from 1980 (earlier times are its first second).
std::pair<zip_uint16_t, zip_uint16_t> DosTime(qint64 SecondsSinceEpoch) {
    const QDateTime min(QDate(1980, 1, 1), QTime(0, 0), Qt::UTC);
    QDateTime t = QDateTime::fromSecsSinceEpoch(SecondsSinceEpoch, Qt::UTC);
    if (t < min)
        t = min;
    const QDate d = t.date();
    const QTime h = t.time();
    const int year = std::min(d.year() - 1980, 127);
    return {zip_uint16_t((h.hour() << 11) | (h.minute() << 5) | (h.second() / 2)),
            zip_uint16_t((year << 9) | (d.month() << 5) | d.day())};
}

} // namespace

QByteArray TDocxPackage::ToBytes() const {
    auto fail = [](const QString& What) {
        throw EWordError(QStringLiteral("The document cannot be written: %1").arg(What));
    };
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, TSourceFree> source(
        zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!source) {
        zip_error_fini(&error);
        fail(QStringLiteral("no memory"));
    }
    std::unique_ptr<zip_t, TZipCloser> archive(
        zip_open_from_source(source.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        const QString text = ZipErrorText(&error);
        zip_error_fini(&error);
        fail(text);
    }
    zip_error_fini(&error);
    // The archive holds a reference of its own; ours reads the result after closing.
    zip_source_keep(source.get());

    std::vector<const std::pair<QString, QByteArray>*> order;
    for (const auto& part : FParts) {
        if (part.first == QLatin1String(ContentTypesPart)) {
            order.insert(order.begin(), &part);
        } else {
            order.push_back(&part);
        }
    }
    // The bytes stay here until the archive is closed: its sources refer to them.
    std::vector<QByteArray> contents;
    contents.reserve(order.size());
    for (const auto* part : order) {
        const auto deferred = FDeferred.constFind(part->first.toCaseFolded());
        contents.push_back(deferred == FDeferred.constEnd() ? part->second
                                                            : deferred.value()->Bytes(part->first));
        const QByteArray& bytes = contents.back();
        zip_source_t* data =
            zip_source_buffer(archive.get(), bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!data) {
            fail(QString::fromUtf8(zip_strerror(archive.get())));
        }
        const QByteArray name = part->first.toUtf8();
        const zip_int64_t index =
            zip_file_add(archive.get(), name.constData(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            fail(QString::fromUtf8(zip_strerror(archive.get())));
        }
        if (IsCompressedMedia(part->first)) {
            zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_STORE, 0);
        } else {
            zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE,
                                     DeflateLevel);
        }
        if (FEntryTime) {
            const auto [time, date] = DosTime(*FEntryTime);
            if (zip_file_set_dostime(archive.get(), zip_uint64_t(index), time, date, 0) != 0) {
                fail(QString::fromUtf8(zip_strerror(archive.get())));
            }
        }
    }
    if (zip_close(archive.get()) != 0) {
        fail(QString::fromUtf8(zip_strerror(archive.get())));
    }
    (void)archive.release(); // closed

    QByteArray bytes;
    if (zip_source_open(source.get()) != 0) {
        fail(QStringLiteral("the archive cannot be read back"));
    }
    zip_source_seek(source.get(), 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(source.get());
    zip_source_seek(source.get(), 0, SEEK_SET);
    if (size > 0) {
        bytes.resize(size);
        if (zip_source_read(source.get(), bytes.data(), zip_uint64_t(size)) != size) {
            zip_source_close(source.get());
            fail(QStringLiteral("the archive cannot be read back"));
        }
    }
    zip_source_close(source.get());
    return bytes;
}

namespace {

// All of Bytes into Out. A disk that fills takes part of a write without an
// error; the write of the rest then fails with the system's reason, which Out
// keeps.
bool WriteAll(QIODevice& Out, const QByteArray& Bytes) {
    for (qint64 written = 0; written < Bytes.size();) {
        const qint64 part = Out.write(Bytes.constData() + written, Bytes.size() - written);
        if (part <= 0)
            return false;
        written += part;
    }
    return true;
}

} // namespace

void TDocxPackage::SaveToDevice(QIODevice& Out) const {
    if (!WriteAll(Out, ToBytes()))
        throw EWordError(
            QStringLiteral("The document cannot be written: %1").arg(Out.errorString()));
}

void TDocxPackage::SaveToFile(const QString& FileName, const TFileWriter& Writer) const {
    // A package that cannot be made raises inside Writer, one that cannot be
    // written fails it with the device's reason; either way Writer leaves the
    // old file as it was.
    QString error = QStringLiteral("no writer of files");
    if (!Writer || !Writer(
                       FileName,
                       // The device's reason of a failed write comes back in error.
                       [this](QIODevice& Out) { return WriteAll(Out, ToBytes()); },
                       error)) {
        throw EWordError(
            QStringLiteral("The document \"%1\" cannot be saved: %2").arg(FileName, error));
    }
}

int TDocxPackage::IndexOf(const QString& Name) const {
    return FIndex.value(Name.toCaseFolded(), -1);
}

void TDocxPackage::Reindex() {
    FIndex.clear();
    for (size_t i = 0; i < FParts.size(); ++i) {
        FIndex.insert(FParts[i].first.toCaseFolded(), int(i));
    }
}

QStringList TDocxPackage::PartNames() const {
    QStringList names;
    for (const auto& part : FParts) {
        names.append(part.first);
    }
    return names;
}

bool TDocxPackage::HasPart(const QString& Name) const {
    return IndexOf(Name) >= 0;
}

QByteArray TDocxPackage::Part(const QString& Name) const {
    const int index = IndexOf(Name);
    if (index < 0) {
        return {};
    }
    const auto deferred = FDeferred.constFind(Name.toCaseFolded());
    return deferred == FDeferred.constEnd() ? FParts[size_t(index)].second
                                            : deferred.value()->Bytes(FParts[size_t(index)].first);
}

void TDocxPackage::SetPart(const QString& Name, const QByteArray& Bytes) {
    if (!IsSafePartName(Name)) {
        throw EWordError(QStringLiteral("The part name \"%1\" is not accepted.").arg(Name));
    }
    const int index = IndexOf(Name);
    if (index < 0) {
        FIndex.insert(Name.toCaseFolded(), int(FParts.size()));
        FParts.emplace_back(Name, Bytes);
    } else {
        FParts[size_t(index)].second = Bytes;
    }
    FDeferred.remove(Name.toCaseFolded());
    if (Name.compare(QLatin1String(ContentTypesPart), Qt::CaseInsensitive) == 0) {
        FContentTypes.reset();
    }
}

void TDocxPackage::SetDeferredPart(const QString& Name,
                                   std::shared_ptr<const TDeferredPart> Bytes) {
    SetPart(Name, QByteArray());
    FDeferred.insert(Name.toCaseFolded(), std::move(Bytes));
}

void TDocxPackage::CopyPart(const QString& Name, const TDocxPackage& Source,
                            const QString& SourceName) {
    const auto deferred = Source.FDeferred.constFind(SourceName.toCaseFolded());
    if (deferred != Source.FDeferred.constEnd() && Source.HasPart(SourceName)) {
        SetDeferredPart(Name, deferred.value());
    } else {
        SetPart(Name, Source.Part(SourceName));
    }
}

void TDocxPackage::RemovePart(const QString& Name) {
    const int index = IndexOf(Name);
    if (index >= 0) {
        FParts.erase(FParts.begin() + index);
        FDeferred.remove(Name.toCaseFolded());
        FNameHints.clear();
        Reindex();
        if (Name.compare(QLatin1String(ContentTypesPart), Qt::CaseInsensitive) == 0) {
            FContentTypes.reset();
        }
    }
}

QString TDocxPackage::UniquePartName(const QString& Folder, const QString& Stem,
                                     const QString& Extension) const {
    // Numbers below the hint were in use when it was set; a removed part clears the hints.
    const QString key = Folder + u'/' + Stem + u'.' + Extension;
    int number = FNameHints.value(key, 1);
    for (;; ++number) {
        const QString name = Folder + u'/' + Stem + QString::number(number) + u'.' + Extension;
        if (!HasPart(name)) {
            FNameHints.insert(key, number);
            return name;
        }
    }
}

const TDocxPackage::TContentTypes& TDocxPackage::ContentTypes() const {
    if (FContentTypes) {
        return *FContentTypes;
    }
    TContentTypes types;
    const QString typesName = QString::fromLatin1(ContentTypesPart);
    if (HasPart(typesName)) {
        const QDomDocument document = ParseXmlPart(Part(typesName), typesName);
        for (QDomElement element = document.documentElement().firstChildElement();
             !element.isNull(); element = element.nextSiblingElement()) {
            const QString type = element.attribute(QStringLiteral("ContentType"));
            if (element.tagName() == QLatin1String("Override")) {
                // The first override of a part holds.
                const QString name = element.attribute(QStringLiteral("PartName")).toCaseFolded();
                if (!types.Overrides.contains(name)) {
                    types.Overrides.insert(name, type);
                }
            } else if (element.tagName() == QLatin1String("Default")) {
                // The last default of an extension holds.
                types.Defaults.insert(element.attribute(QStringLiteral("Extension")).toCaseFolded(),
                                      type);
            }
        }
    }
    FContentTypes = std::move(types);
    return *FContentTypes;
}

QString TDocxPackage::ContentType(const QString& PartName) const {
    const TContentTypes& types = ContentTypes();
    const auto found = types.Overrides.constFind((u'/' + PartName).toCaseFolded());
    if (found != types.Overrides.constEnd()) {
        return found.value();
    }
    const QString extension = PartName.mid(PartName.lastIndexOf(u'.') + 1).toCaseFolded();
    return types.Defaults.value(extension);
}

namespace {

QDomDocument ContentTypesDocument(const TDocxPackage& Package) {
    const QString name = QString::fromLatin1(TDocxPackage::ContentTypesPart);
    if (!Package.HasPart(name)) {
        QDomDocument types;
        QDomElement root = types.createElement(QStringLiteral("Types"));
        root.setAttribute(QStringLiteral("xmlns"), ContentTypesNs);
        types.appendChild(root);
        return types;
    }
    return ParseXmlPart(Package.Part(name), name);
}

// Sets the entry whose KeyAttribute equals Key (without regard to case), or
// adds one; an empty Type removes it.
void SetTypeEntry(TDocxPackage& Package, const QString& Tag, const QString& KeyAttribute,
                  const QString& Key, const QString& Type) {
    QDomDocument types = ContentTypesDocument(Package);
    QDomElement root = types.documentElement();
    for (QDomElement element = root.firstChildElement(Tag); !element.isNull();
         element = element.nextSiblingElement(Tag)) {
        if (element.attribute(KeyAttribute).compare(Key, Qt::CaseInsensitive) == 0) {
            if (Type.isEmpty()) {
                root.removeChild(element);
            } else {
                element.setAttribute(QStringLiteral("ContentType"), Type);
            }
            Package.SetPart(QString::fromLatin1(TDocxPackage::ContentTypesPart),
                            SerializeXmlPart(types));
            return;
        }
    }
    if (Type.isEmpty()) {
        return;
    }
    QDomElement element = types.createElement(Tag);
    element.setAttribute(KeyAttribute, Key);
    element.setAttribute(QStringLiteral("ContentType"), Type);
    // Defaults stand before the overrides.
    const QDomElement firstOverride = root.firstChildElement(QStringLiteral("Override"));
    if (Tag == QLatin1String("Default") && !firstOverride.isNull()) {
        root.insertBefore(element, firstOverride);
    } else {
        root.appendChild(element);
    }
    Package.SetPart(QString::fromLatin1(TDocxPackage::ContentTypesPart), SerializeXmlPart(types));
}

} // namespace

void TDocxPackage::SetDefaultContentType(const QString& Extension, const QString& Type) {
    SetTypeEntry(*this, QStringLiteral("Default"), QStringLiteral("Extension"), Extension, Type);
}

void TDocxPackage::SetOverrideContentType(const QString& PartName, const QString& Type) {
    SetTypeEntry(*this, QStringLiteral("Override"), QStringLiteral("PartName"), u'/' + PartName,
                 Type);
}

void TDocxPackage::RemoveOverrideContentType(const QString& PartName) {
    SetTypeEntry(*this, QStringLiteral("Override"), QStringLiteral("PartName"), u'/' + PartName,
                 QString());
}

} // namespace korvex
