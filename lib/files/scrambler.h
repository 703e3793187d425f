#pragma once

// A byte scrambler driven by a 16-bit key, offered as an option of the XML
// wrap. It hides bytes from a casual look, nothing more: it is no encryption.
// Unscrambling with the same key restores the bytes.

#include <QByteArray>

#include <cstdint>

namespace korvex {

void ScrambleBuffer(void* Buffer, int64_t Len, uint16_t Key);
void UnscrambleBuffer(void* Buffer, int64_t Len, uint16_t Key);

// Scrambles Text in place.
void ScrambleString(QByteArray& Text, uint16_t Key);
// The unscrambled form of Text.
QByteArray UnscrambleString(const QByteArray& Text, uint16_t Key);

} // namespace korvex
