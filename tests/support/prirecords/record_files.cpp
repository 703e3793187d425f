#include "tests/support/prirecords/record_files.h"

#include <QFile>

namespace korvex::test {

bool WriteRecordFile(const QString& path, const std::vector<uint8_t>& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const auto size = qint64(bytes.size());
    return file.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
}

std::vector<uint8_t> ReadRecordFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return std::vector<uint8_t>(all.begin(), all.end());
}

} // namespace korvex::test
