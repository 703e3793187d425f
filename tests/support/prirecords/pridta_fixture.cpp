#include "tests/support/prirecords/pridta_fixture.h"

#include <QByteArray>
#include <QFile>

namespace korvex::test {

bool WritePriDtaFixture(const QString& path, int32_t fileTag, int ifreqAgainstRiseXdB) {
    const QByteArray text = QByteArray("[ReplaceAttr]\r\nFileTag=") + QByteArray::number(fileTag) +
                            QByteArray("\r\nIFreq_Against_RiseXdB=") +
                            QByteArray::number(ifreqAgainstRiseXdB) + QByteArray("\r\n");
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace korvex::test
