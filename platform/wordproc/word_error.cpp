#include "platform/wordproc/word_error.h"

namespace korvex {

EWordError::EWordError(const QString& Message, TKind Kind)
    : std::runtime_error(Message.toStdString()), FMessage(Message), FKind(Kind) {}

} // namespace korvex
