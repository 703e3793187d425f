#include "platform/registry/store/registry.h"

#include "platform/registry/lockedfile/locked_file.h"
#include "platform/rtl/binary.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <atomic>
#include <functional>
#include <optional>

namespace korvex {

namespace {

// Layout of the store file: every key is an object {"keys": {...}, "values":
// {...}}; a value is {"type": "string"|"expand"|"dword"|"binary", "data": ...}
// with binary data in Base64. The file's root object is HKEY_CURRENT_USER.
const QString kKeys = QStringLiteral("keys");
const QString kValues = QStringLiteral("values");
const QString kType = QStringLiteral("type");
const QString kData = QStringLiteral("data");

std::atomic<bool> gReadOnly{false};

QString StoreDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Korvex-Tamlin");
}

// The store parsed from Content; an empty object when there is no file yet, no
// value when the file cannot be parsed (then nothing is written over it).
std::optional<QJsonObject> ParseStore(const TLockedFileContent& content) {
    if (!content.Exists)
        return QJsonObject();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(content.Bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// The store as it is on disk; no value when the file cannot be read or parsed.
std::optional<QJsonObject> LoadStore() {
    TLockedFileContent content;
    // The store holds the user's settings alone: not what lies behind another
    // user's link under its name.
    if (!ReadSettingsFile(TRegistry::StorePath(), content, TSettingsLinks::OwnFileOnly))
        return std::nullopt;
    return ParseStore(content);
}

// The stored spelling of Name among the members of Obj, compared ignoring case.
QString FindName(const QJsonObject& obj, const QString& name) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    return {};
}

bool HasName(const QJsonObject& obj, const QString& name) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Follows Path from Root; fills Node (and the stored spelling of the path).
bool FindNode(const QJsonObject& root, const QStringList& path, QJsonObject* node,
              QStringList* canonical = nullptr) {
    QJsonObject cur = root;
    QStringList names;
    for (const QString& part : path) {
        const QJsonObject keys = cur.value(kKeys).toObject();
        if (!HasName(keys, part))
            return false;
        const QString name = FindName(keys, part);
        names << name;
        cur = keys.value(name).toObject();
    }
    if (node)
        *node = cur;
    if (canonical)
        *canonical = names;
    return true;
}

using TNodeEdit = std::function<bool(QJsonObject&)>;

// Applies Edit to the node at Path (creating missing keys when Create) and
// writes the changed nodes back up the chain. False when the node is missing or
// Edit changed nothing.
bool EditNode(QJsonObject& node, const QStringList& path, qsizetype i, bool create,
              const TNodeEdit& edit) {
    if (i == path.size())
        return edit(node);
    QJsonObject keys = node.value(kKeys).toObject();
    QString name = FindName(keys, path[i]);
    const bool exists = HasName(keys, path[i]);
    if (!exists && !create)
        return false;
    if (!exists)
        name = path[i];
    QJsonObject child = keys.value(name).toObject();
    if (!EditNode(child, path, i + 1, create, edit))
        return false;
    keys.insert(name, child);
    node.insert(kKeys, keys);
    return true;
}

// One read-modify-write of the store under its lock file. False when the store
// is read-only, cannot be read, Edit declined or the file could not be saved.
bool UpdateStore(const std::function<bool(QJsonObject&)>& edit) {
    if (gReadOnly.load())
        return false;
    if (!MakeSettingsFolder(StoreDir()))
        return false;
    const auto apply = [&](const TLockedFileContent& content, QByteArray& bytes) {
        std::optional<QJsonObject> root = ParseStore(content);
        if (!root || !edit(*root))
            return false;
        bytes = QJsonDocument(*root).toJson(QJsonDocument::Indented);
        return true;
    };
    return UpdateLockedFile(TRegistry::StorePath(), StoreDir() + QStringLiteral("/registry.lock"),
                            apply, TSettingsLinks::OwnFileOnly) == TLockedUpdateResult::Written;
}

QStringList SplitKey(const QString& key) {
    return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QString TypeName(TRegDataType type) {
    switch (type) {
    case rdString:
        return QStringLiteral("string");
    case rdExpandString:
        return QStringLiteral("expand");
    case rdInteger:
        return QStringLiteral("dword");
    case rdBinary:
        return QStringLiteral("binary");
    case rdUnknown:
        break;
    }
    return QStringLiteral("unknown");
}

TRegDataType TypeOf(const QJsonObject& value) {
    const QString t = value.value(kType).toString();
    for (TRegDataType type : {rdString, rdExpandString, rdInteger, rdBinary})
        if (t == TypeName(type))
            return type;
    return rdUnknown;
}

// The stored value object of Name in the key at Path; empty when missing.
std::optional<QJsonObject> FindValue(const QStringList& path, const QString& name) {
    const std::optional<QJsonObject> root = LoadStore();
    QJsonObject node;
    if (!root || !FindNode(*root, path, &node))
        return std::nullopt;
    const QJsonObject values = node.value(kValues).toObject();
    if (!HasName(values, name))
        return std::nullopt;
    return values.value(FindName(values, name)).toObject();
}

[[noreturn]] void RaiseType(const QString& name) {
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

[[noreturn]] void RaiseGet(const QString& name) {
    throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
}

} // namespace

ERegistryException::ERegistryException(const QString& message)
    : std::runtime_error(message.toStdString()), FMessage(message) {}

TRegistry::TRegistry(uint32_t access) : FAccess(access) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetReadOnly(bool readOnly) {
    gReadOnly.store(readOnly);
}

bool TRegistry::ReadOnly() {
    return gReadOnly.load();
}

QString TRegistry::StorePath() {
    return StoreDir() + QStringLiteral("/registry.json");
}

QString TRegistry::CurrentPath() const {
    return FPath.join(QLatin1Char('\\'));
}

QStringList TRegistry::Resolve(const QString& key) const {
    if (key.startsWith(QLatin1Char('\\')) || !FOpen)
        return SplitKey(key);
    return FPath + SplitKey(key);
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    const QStringList path = Resolve(key);
    const bool wantsWrite =
        (FAccess & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | 0x10000u /* DELETE */)) != 0;
    if (wantsWrite && gReadOnly.load())
        return false;
    const std::optional<QJsonObject> root = LoadStore();
    if (!root)
        return false;
    QStringList canonical;
    if (!FindNode(*root, path, nullptr, &canonical)) {
        if (!canCreate)
            return false;
        const auto touch = [](QJsonObject&) { return true; };
        if (!UpdateStore([&](QJsonObject& r) { return EditNode(r, path, 0, true, touch); }))
            return false;
        const std::optional<QJsonObject> created = LoadStore();
        if (!created || !FindNode(*created, path, nullptr, &canonical))
            return false;
    }
    FPath = canonical;
    FOpen = true;
    FOpenAccess = FAccess;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
    const uint32_t saved = FAccess;
    FAccess = KEY_READ;
    const bool ok = OpenKey(key, false);
    FAccess = saved;
    return ok;
}

void TRegistry::CloseKey() {
    FOpen = false;
    FPath.clear();
    FOpenAccess = 0;
}

bool TRegistry::KeyExists(const QString& key) const {
    const std::optional<QJsonObject> root = LoadStore();
    return root && FindNode(*root, Resolve(key), nullptr);
}

bool TRegistry::HasSubKeys() const {
    return !GetKeyNames().isEmpty();
}

QStringList TRegistry::GetKeyNames() const {
    const std::optional<QJsonObject> root = LoadStore();
    QJsonObject node;
    if (!root || !FindNode(*root, FPath, &node))
        return {};
    return node.value(kKeys).toObject().keys();
}

QStringList TRegistry::GetValueNames() const {
    const std::optional<QJsonObject> root = LoadStore();
    QJsonObject node;
    if (!root || !FindNode(*root, FPath, &node))
        return {};
    return node.value(kValues).toObject().keys();
}

bool TRegistry::DeleteKey(const QString& key) {
    QStringList path = Resolve(key);
    if (path.isEmpty())
        return false;
    const QString last = path.takeLast();
    return UpdateStore([&](QJsonObject& root) {
        return EditNode(root, path, 0, false, [&](QJsonObject& parent) {
            QJsonObject keys = parent.value(kKeys).toObject();
            if (!HasName(keys, last))
                return false;
            keys.remove(FindName(keys, last));
            parent.insert(kKeys, keys);
            return true;
        });
    });
}

bool TRegistry::ValueExists(const QString& name) const {
    return FindValue(FPath, name).has_value();
}

TRegDataType TRegistry::GetDataType(const QString& name) const {
    const std::optional<QJsonObject> value = FindValue(FPath, name);
    return value ? TypeOf(*value) : rdUnknown;
}

bool TRegistry::DeleteValue(const QString& name) {
    if (FOpen && !(FOpenAccess & KEY_SET_VALUE))
        return false;
    return UpdateStore([&](QJsonObject& root) {
        return EditNode(root, FPath, 0, false, [&](QJsonObject& node) {
            QJsonObject values = node.value(kValues).toObject();
            if (!HasName(values, name))
                return false;
            values.remove(FindName(values, name));
            node.insert(kValues, values);
            return true;
        });
    });
}

QString TRegistry::ReadString(const QString& name) const {
    const std::optional<QJsonObject> value = FindValue(FPath, name);
    if (!value)
        return {};
    const TRegDataType type = TypeOf(*value);
    if (type != rdString && type != rdExpandString)
        RaiseType(name);
    return value->value(kData).toString();
}

int32_t TRegistry::ReadInteger(const QString& name) const {
    const std::optional<QJsonObject> value = FindValue(FPath, name);
    if (!value)
        RaiseGet(name);
    if (TypeOf(*value) != rdInteger)
        RaiseType(name);
    const double d = value->value(kData).toDouble();
    if (!(d >= -2147483648.0 && d <= 2147483647.0))
        RaiseType(name);
    return int32_t(d);
}

QByteArray TRegistry::ReadBinaryData(const QString& name) const {
    const std::optional<QJsonObject> value = FindValue(FPath, name);
    if (!value)
        RaiseGet(name);
    if (TypeOf(*value) != rdBinary)
        RaiseType(name);
    return QByteArray::fromBase64(value->value(kData).toString().toLatin1());
}

double TRegistry::ReadFloat(const QString& name) const {
    // A float is kept as its 8 little-endian bytes, as binary data.
    const QByteArray bytes = ReadBinaryData(name);
    if (bytes.size() != 8)
        RaiseType(name);
    return rtl::GetF64(reinterpret_cast<const uint8_t*>(bytes.constData()));
}

bool TRegistry::ReadBool(const QString& name) const {
    return ReadInteger(name) != 0;
}

void TRegistry::WriteValue(const QString& name, const QJsonObject& value) {
    const bool allowed = !FOpen || (FOpenAccess & KEY_SET_VALUE);
    const bool ok =
        allowed && UpdateStore([&](QJsonObject& root) {
            return EditNode(root, FPath, 0, false, [&](QJsonObject& node) {
                QJsonObject values = node.value(kValues).toObject();
                // An existing value keeps its stored spelling.
                values.insert(HasName(values, name) ? FindName(values, name) : name, value);
                node.insert(kValues, values);
                return true;
            });
        });
    if (!ok)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}

void TRegistry::WriteString(const QString& name, const QString& value) {
    WriteValue(name, QJsonObject{{kType, TypeName(rdString)}, {kData, value}});
}

void TRegistry::WriteExpandString(const QString& name, const QString& value) {
    WriteValue(name, QJsonObject{{kType, TypeName(rdExpandString)}, {kData, value}});
}

void TRegistry::WriteInteger(const QString& name, int32_t value) {
    WriteValue(name, QJsonObject{{kType, TypeName(rdInteger)}, {kData, double(value)}});
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value) {
    WriteValue(name, QJsonObject{{kType, TypeName(rdBinary)},
                                 {kData, QString::fromLatin1(value.toBase64())}});
}

void TRegistry::WriteFloat(const QString& name, double value) {
    uint8_t raw[8];
    rtl::PutF64(raw, value);
    WriteBinaryData(name, QByteArray(reinterpret_cast<const char*>(raw), 8));
}

void TRegistry::WriteBool(const QString& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

} // namespace korvex
