#include "platform/wordproc/office_converter.h"

#include "platform/shell/folders/program_path.h"
#include "platform/wordproc/word_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {

QString TOfficeConverter::Program() {
    // Found as every program the suite starts is found: only in the absolute
    // folders of PATH, never in the current folder.
    for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString path = FindProgramOnPath(name);
        if (!path.isEmpty()) {
            return path;
        }
    }
    return {};
}

QStringList TOfficeConverter::Arguments(const QString& Source, const QString& Format,
                                        const QString& OutputFolder, const QString& ProfileFolder) {
    // An encoded URL: the office program waits, until it is ended, on a
    // profile URL that holds a plain blank.
    return {QStringLiteral("-env:UserInstallation=") +
                QString::fromLatin1(
                    QUrl::fromLocalFile(QFileInfo(ProfileFolder).absoluteFilePath()).toEncoded()),
            QStringLiteral("--headless"),
            QStringLiteral("--norestore"),
            QStringLiteral("--convert-to"),
            Format,
            QStringLiteral("--outdir"),
            QFileInfo(OutputFolder).absoluteFilePath(),
            QFileInfo(Source).absoluteFilePath()};
}

QString TOfficeConverter::OutputFile(const QString& Source, const QString& Format,
                                     const QString& OutputFolder) {
    return QDir(QFileInfo(OutputFolder).absoluteFilePath())
        .filePath(QFileInfo(Source).completeBaseName() + u'.' + Format);
}

QString TOfficeConverter::Convert(const QString& Source, const QString& Format,
                                  const QString& OutputFolder, int TimeoutMs) {
    const QString program = Program();
    if (program.isEmpty()) {
        throw EWordError(QStringLiteral("\"%1\" cannot be converted: LibreOffice is not installed.")
                             .arg(Source));
    }
    QTemporaryDir profile;
    if (!profile.isValid()) {
        throw EWordError(
            QStringLiteral("\"%1\" cannot be converted: no temporary folder.").arg(Source));
    }
    const QString output = OutputFile(Source, Format, OutputFolder);
    // An output of an earlier run may lie under the name: only one that this
    // conversion wrote counts (the office program replaces it).
    const auto look = [&output] {
        struct stat st {};
        return ::stat(QFile::encodeName(output).constData(), &st) == 0
                   ? std::optional<struct stat>(st)
                   : std::nullopt;
    };
    const std::optional<struct stat> before = look();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The program is a wrapper that starts the office process proper: both run
    // in a process group of their own, so that a time-out ends them together.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(program, Arguments(Source, Format, OutputFolder, profile.path()));
    const bool finished = process.waitForStarted() && process.waitForFinished(TimeoutMs);
    if (!finished) {
        if (const qint64 group = process.processId(); group > 0)
            ::kill(pid_t(-group), SIGKILL);
        process.kill();
        process.waitForFinished(5000);
    }
    const std::optional<struct stat> after = look();
    const bool written = after && (!before || before->st_ino != after->st_ino ||
                                   before->st_mtim.tv_sec != after->st_mtim.tv_sec ||
                                   before->st_mtim.tv_nsec != after->st_mtim.tv_nsec);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !written) {
        throw EWordError(
            QStringLiteral("\"%1\" could not be converted to %2: %3")
                .arg(Source, Format, QString::fromLocal8Bit(process.readAll()).trimmed()));
    }
    return output;
}

} // namespace korvex
