#pragma once

// The program's writer of whole files, handed to the word processor, which
// writes no file by itself: the layer above puts every file the suite saves
// in its place the one way it has (a new file beside the name, renamed over
// it). Write writes the file's bytes into the device it is given; the writer
// puts them under FileName only when Write returned True, and answers False
// with the reason in Error, in the system's words, when it could not.

#include <QString>

#include <functional>

class QIODevice;

namespace korvex {

using TFileWriter = std::function<bool(
    const QString& FileName, const std::function<bool(QIODevice& Out)>& Write, QString& Error)>;

} // namespace korvex
