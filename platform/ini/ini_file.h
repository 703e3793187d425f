#pragma once

// INI files with the semantics of the Windows profile functions: section and
// key names compare without regard to letter case, blanks around names and
// values are dropped and one pair of enclosing quotes is taken off a value;
// the first section of a name and the first key of a name count. Every call
// reads the file afresh (or, where the program's own settings are read once
// per run, the file as first read) and every write goes straight to the file, changing
// only the line it concerns and keeping all other lines byte for byte, comments
// included. A write is a read-modify-write under the lock file "<file>.lock"
// and replaces the file atomically, so programs writing at once keep each
// other's keys. Lines are read as UTF-8 where valid, else as Windows-1252;
// written lines are UTF-8.

#include "platform/registry/lockedfile/locked_file.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

namespace korvex {

// Raised when a write cannot be stored, when the file exists but cannot be
// read or is another user's (then it is left as it is), or when a name or value would break the
// file's line structure (a line break, a "=" in a key, a "]" in a section).
class EIniFileException : public std::runtime_error {
public:
    // foreign: the file under the name is another user's, which the user's
    // own settings never replace.
    explicit EIniFileException(const QString& message, bool foreign = false);
    QString Message() const { return FMessage; }
    bool Foreign() const { return FForeign; }

private:
    QString FMessage;
    bool FForeign;
};

// When the values of a file are read.
enum class TIniReads {
    EveryCall, // from the file at every call (a file that other programs write)
    // From the file at the first call of the run, then as read then, until
    // this program writes the file (its next read is from the file again):
    // for settings that no other program changes while this one runs.
    OncePerRun,
};

class TIniFile {
public:
    // AUsersOwnOnly: the file holds the user's own settings, so that another
    // user's file under the name (or behind another user's link) counts as
    // none: it is neither read nor replaced (a write raises), and the values
    // have their defaults.
    explicit TIniFile(const QString& fileName, bool usersOwnOnly = false,
                      TIniReads reads = TIniReads::EveryCall);
    virtual ~TIniFile();

    // The files read once per run are read from the file again at their next
    // read (for tests, which change the files beside the program).
    static void ReadAllAgain();

    const QString& FileName() const { return FFileName; }

    // A missing value gives the default; "key=" gives an empty string. A file
    // that cannot be read gives the defaults (its writes raise).
    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    // Decimal or "$"/"0x" hexadecimal; anything else gives the default.
    int32_t ReadInteger(const QString& section, const QString& ident, int32_t def) const;
    bool ReadBool(const QString& section, const QString& ident, bool def) const;
    // With "." as decimal separator, whatever the user's locale.
    double ReadFloat(const QString& section, const QString& ident, double def) const;

    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int32_t value);
    void WriteBool(const QString& section, const QString& ident, bool value);
    void WriteFloat(const QString& section, const QString& ident, double value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    // Key names of a section, in file order.
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSections() const;
    // "key=value" lines of a section.
    QStringList ReadSectionValues(const QString& section) const;

    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);
    // Writes are immediate; kept for callers that flush.
    void UpdateFile() {}

private:
    QString FFileName;
    TSettingsLinks FLinks;
    TIniReads FReads;
};

} // namespace korvex
