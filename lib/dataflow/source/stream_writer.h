#pragma once

// A text writer on a file: texts are collected in a buffer of characters and written
// in the chosen encoding, after the encoding's byte-order mark. Lines end in CR LF.

#include "lib/dataflow/source/text_encoding.h"

#include <QString>

#include <memory>

namespace korvex {

class TFile;

class TStreamWriter {
public:
    static constexpr int DefaultBufferSize = 1024;

    // Creates (or empties) the file; Opened() tells whether that worked.
    TStreamWriter(const QString& AFileName, TTextEncoding AEncoding, int ABufferSize = DefaultBufferSize);
    // Flushes and closes.
    ~TStreamWriter();
    TStreamWriter(const TStreamWriter&) = delete;
    TStreamWriter& operator=(const TStreamWriter&) = delete;

    bool Opened() const;
    // False once a write to the file has failed.
    bool Write(const QString& AText);
    bool WriteLine(const QString& AText);
    bool Flush();
    void Close();

    TTextEncoding Encoding() const { return FEncoding; }
    const QString& FileName() const { return FFileName; }

private:
    QString FFileName;
    std::unique_ptr<TFile> FFile;
    TTextEncoding FEncoding;
    int FBufferSize;
    QString FBuffer;
    bool FOk = false;
};

} // namespace korvex
