#include "lib/dataflow/source/stream_writer.h"

#include "lib/files/file.h"

namespace korvex {

TStreamWriter::TStreamWriter(const QString& AFileName, TTextEncoding AEncoding, int ABufferSize)
    : FFileName(AFileName), FFile(std::make_unique<TFile>(AFileName)), FEncoding(AEncoding),
      FBufferSize(ABufferSize > 0 ? ABufferSize : DefaultBufferSize) {
    FOk = FFile->OpenCreate();
    if (FOk) {
        const QByteArray preamble = TextEncodingPreamble(FEncoding);
        if (!preamble.isEmpty())
            FOk = FFile->WriteString(preamble);
    }
}

TStreamWriter::~TStreamWriter() { Close(); }

bool TStreamWriter::Opened() const { return FFile && FFile->IsOpen(); }

bool TStreamWriter::Write(const QString& AText) {
    FBuffer += AText;
    if (FBuffer.size() >= FBufferSize)
        return Flush();
    return FOk;
}

bool TStreamWriter::WriteLine(const QString& AText) { return Write(AText + QStringLiteral("\r\n")); }

bool TStreamWriter::Flush() {
    if (!FFile || !FFile->IsOpen())
        return false;
    // A high surrogate at the end waits for its partner.
    QString pending;
    if (!FBuffer.isEmpty() && FBuffer.back().isHighSurrogate()) {
        pending = FBuffer.right(1);
        FBuffer.chop(1);
    }
    if (!FBuffer.isEmpty() && FOk)
        FOk = FFile->WriteString(EncodeText(FBuffer, FEncoding));
    FBuffer = pending;
    return FOk;
}

void TStreamWriter::Close() {
    if (!FFile || !FFile->IsOpen())
        return;
    // A lone high surrogate left at the end is written as it is.
    Flush();
    if (!FBuffer.isEmpty() && FOk)
        FOk = FFile->WriteString(EncodeText(FBuffer, FEncoding));
    FBuffer.clear();
    FFile->Close();
}

} // namespace korvex
