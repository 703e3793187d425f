#pragma once

// The exception of the word-processor layer: a document that cannot be read,
// written or changed as asked. Its message names the document and the fault.

#include <QString>

#include <stdexcept>

namespace korvex {

class EWordError : public std::runtime_error {
public:
    enum class TKind {
        General,
        // A Word 97-2003 binary document (.doc), which the layer does not read.
        LegacyFormat,
        // The name holds no regular file (a FIFO, a device): refused at once,
        // never opened for reading.
        NotRegularFile,
    };

    explicit EWordError(const QString& Message, TKind Kind = TKind::General);
    QString Message() const { return FMessage; }
    TKind Kind() const { return FKind; }

private:
    QString FMessage;
    TKind FKind;
};

} // namespace korvex
