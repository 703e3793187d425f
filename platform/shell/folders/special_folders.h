#pragma once

// Special folders of the user and of all users, addressed by their shell folder
// numbers (CSIDL) and by the index table the programs use; on this platform
// they are the XDG folders.

#include <QString>

namespace korvex {

constexpr int CSIDL_DESKTOP = 0x00;
constexpr int CSIDL_PROGRAMS = 0x02;
constexpr int CSIDL_PERSONAL = 0x05;
constexpr int CSIDL_FAVORITES = 0x06;
constexpr int CSIDL_STARTUP = 0x07;
constexpr int CSIDL_SENDTO = 0x09;
constexpr int CSIDL_STARTMENU = 0x0B;
constexpr int CSIDL_COMMON_PROGRAMS = 0x17;
constexpr int CSIDL_COMMON_STARTUP = 0x18;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x19;
constexpr int CSIDL_APPDATA = 0x1A;
constexpr int CSIDL_COMMON_FAVORITES = 0x1F;
constexpr int CSIDL_COMMON_APPDATA = 0x23;
constexpr int CSIDL_PROGRAM_FILES = 0x26;

// Number of entries of the index table of GetSpecialFolder.
constexpr int SpecialFolderCount = 15;

// The folder's path (without a trailing separator); empty for a folder this
// platform does not have (favorites, send-to) and for unknown numbers.
QString GetSpecialFolderByCSIDL(int CSIDL);
// The CSIDL of an entry of the index table; -1 outside 0 .. SpecialFolderCount - 1.
int SpecialFolderCSIDL(int Index);
// GetSpecialFolderByCSIDL of an entry of the table; empty outside the table.
QString GetSpecialFolder(int Index);

} // namespace korvex
