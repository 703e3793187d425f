#include "lib/sources/companion_files.h"

#include "platform/ini/ini_file.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"

#include <QFileInfo>

namespace korvex {

QString CompanionFileName(const QString& FileName, const QString& Ext) {
    const int slash = int(FileName.lastIndexOf('/'));
    const int dot = int(FileName.lastIndexOf('.'));
    const QString base = dot > slash ? FileName.left(dot) : FileName;
    return base + Ext;
}

bool ReadPriDta(const QString& FileName, TPriDtaSettings& Settings) {
    if (!QFileInfo(FileName).isFile())
        return false;
    const TIniFile ini(FileName);
    const QString section = QStringLiteral("ReplaceAttr");
    Settings.FileTag = ini.ReadInteger(section, QStringLiteral("FileTag"), 0);
    Settings.IFreqAgainstRiseXdB =
        ini.ReadInteger(section, QStringLiteral("IFreq_Against_RiseXdB"), 0);
    return true;
}

bool PriDtaIFreqAgainstRiseXdB(const QString& PriFileName, uint32_t FileTag) {
    TPriDtaSettings s;
    if (!ReadPriDta(CompanionFileName(PriFileName, QStringLiteral(".pridta")), s))
        return false;
    // The file's FileTag is an INI integer; the header's a 32-bit word.
    return uint32_t(s.FileTag) == FileTag && s.IFreqAgainstRiseXdB == 1;
}

QString AcqTimeString(int64_t Ticks, int64_t TimeBase, bool IncludeMS) {
    if (TimeBase < 1)
        return {};
    const int64_t perDay = TimeBase * 86400;
    const int64_t days = Ticks / perDay;
    int64_t r = Ticks - days * perDay;
    const int64_t hours = r / (3600 * TimeBase);
    r -= hours * 3600 * TimeBase;
    const int64_t minutes = r / (60 * TimeBase);
    r -= minutes * 60 * TimeBase;
    const int64_t seconds = r / TimeBase;
    r -= seconds * TimeBase;
    const float ms = float(r) * 1000.0f / float(TimeBase);

    QString text = QString::number(days) + ' ' + QString::number(hours).rightJustified(2, ' ') +
                   ':' + QString::number(minutes).rightJustified(2, '0') + ':' +
                   QString::number(seconds).rightJustified(2, '0');
    if (IncludeMS)
        text += ' ' + rtl::FloatToStrF(ms, rtl::TFloatFormat::ffFixed, 3, 1,
                                       rtl::InvariantFormatSettings())
                          .rightJustified(5, ' ');
    return text;
}

} // namespace korvex
