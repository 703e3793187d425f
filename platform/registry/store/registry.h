#pragma once

// Per-user registry: a typed key/value store kept in one JSON file below
// $XDG_CONFIG_HOME/Korvex-Tamlin/. It stands for the HKEY_CURRENT_USER branch:
// keys form a tree, key and value names are compared without regard to letter
// case (the first spelling is kept), values carry a type. Every write is a
// read-modify-write of the file under a lock file and lands atomically, so
// several objects and processes see the same store.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

class QJsonObject;

namespace korvex {

// Access rights of an open key (the values of the Windows registry).
constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr uint32_t KEY_NOTIFY = 0x0010;
constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// Raised by a read of a value of the wrong type (or a missing value where a
// number is asked for) and by a write that cannot be stored.
class ERegistryException : public std::runtime_error {
public:
    explicit ERegistryException(const QString& message);
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

class TRegistry {
public:
    explicit TRegistry(uint32_t access = KEY_ALL_ACCESS);
    virtual ~TRegistry();

    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Access used by the next OpenKey.
    uint32_t Access() const { return FAccess; }
    void SetAccess(uint32_t access) { FAccess = access; }

    // Path of the open key below the root, components joined by "\"; empty
    // when no key is open.
    QString CurrentPath() const;
    bool HasCurrentKey() const { return FOpen; }

    // Opens Key relative to the open key (or from the root when Key begins
    // with "\" or no key is open). CanCreate creates missing keys. On failure
    // the open key stays as it was.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();

    bool KeyExists(const QString& key) const;
    bool HasSubKeys() const;
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;
    // Deletes Key with everything below it.
    bool DeleteKey(const QString& key);

    bool ValueExists(const QString& name) const;
    TRegDataType GetDataType(const QString& name) const;
    bool DeleteValue(const QString& name);

    // A missing string value reads as empty; numbers and binary data of a
    // missing value or of another type raise ERegistryException.
    QString ReadString(const QString& name) const;
    int32_t ReadInteger(const QString& name) const;
    double ReadFloat(const QString& name) const;
    bool ReadBool(const QString& name) const;
    QByteArray ReadBinaryData(const QString& name) const;

    void WriteString(const QString& name, const QString& value);
    void WriteExpandString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int32_t value);
    void WriteFloat(const QString& name, double value);
    void WriteBool(const QString& name, bool value);
    void WriteBinaryData(const QString& name, const QByteArray& value);

    // The read-only mode stands for a user without write right on the branch:
    // opens with write access and key creation fail, nothing is written.
    static void SetReadOnly(bool readOnly);
    static bool ReadOnly();

    // The store file ($XDG_CONFIG_HOME/Korvex-Tamlin/registry.json).
    static QString StorePath();

private:
    QStringList Resolve(const QString& key) const;
    void WriteValue(const QString& name, const QJsonObject& value);

    uint32_t FAccess;
    uint32_t FOpenAccess = 0;
    bool FOpen = false;
    QStringList FPath;
};

} // namespace korvex
