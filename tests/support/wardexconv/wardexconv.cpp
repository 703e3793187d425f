// wardexconv PRI [--split N] [--energy F] [--title T] [--date D] [--filter KFL]
//            [--events CH:FUNC,...] [--write-over OTHER]
//
// Runs the converter of Wardex headless on PRI and writes the data files
// beside it (PRI's name with ".dat", then "2.dat", ...). --split is the
// channel block of a file (2 to 999, default 48), --energy the energy units
// per nVs (0.001 to 1000, default 1), --title and --date the header's texts
// (default: no title, today's date), --filter a filter entry (.kfl) of the
// settings library, --events the channels of the event builder with their
// functions (Normal, Guard or Combined, or 1 to 3), e.g. "1:Normal,2:Guard".
// --write-over writes the bytes of the file OTHER over PRI in place, without
// cutting it, after the first step of the conversion (its first status):
// another recording copied over the one converted.
//
// Prints each data file written with its number of lines, then "n output
// file(s) have been created." (not when the PRI file was changed while it was
// read). Exit status 0 when the conversion ran to its end; 1 with the
// program's message on standard error when it failed; 2 for a wrong command
// line.

#include "apps/converter/conversion/wardex_converter.h"
#include "lib/sources/data_source_aet3.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/rtl/format.h"
#include "processing/core/ev_chan_list.h"
#include "processing/core/event_processor.h"
#include "processing/core/filter_processor.h"
#include "tests/support/drive/write_over.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace korvex;

namespace {

int Usage(const char* Problem) {
    std::fprintf(stderr,
                 "wardexconv: %s\nusage: wardexconv PRI [--split N] [--energy F] [--title T] "
                 "[--date D] [--filter KFL] [--events CH:FUNC,...] [--write-over OTHER]\n",
                 Problem);
    return 2;
}

int Fail(const QString& Message) {
    std::fprintf(stderr, "%s\n", Message.toUtf8().constData());
    return 1;
}

void Put(const QString& Line) {
    std::printf("%s\n", Line.toUtf8().constData());
}

// "CH:FUNC" entries; nothing on a malformed one.
std::optional<std::vector<TEvChanEntry>> ParseEvents(const QString& Text) {
    std::vector<TEvChanEntry> entries;
    for (const QString& item : Text.split(u',')) {
        const QStringList parts = item.split(u':');
        int32_t channel = 0;
        if (parts.size() != 2 || !rtl::TryStrToInt(parts[0], channel) || channel < 1 ||
            channel > 255)
            return std::nullopt;
        int function = 0;
        for (int f = ecoNorm; f < EvChanFuncCount; ++f)
            if (parts[1].compare(EvChanFuncText(f), Qt::CaseInsensitive) == 0 ||
                parts[1] == QString::number(f))
                function = f;
        if (function == 0)
            return std::nullopt;
        entries.push_back({channel, TEvChanFunc(function)});
    }
    return entries;
}

// The line ends in ABytes bytes at AText: sixteen bytes at a time, each lane
// counting up to 255 of them before the lanes are summed (a data file is tens of
// megabytes, and the count is part of every conversion this program runs).
qsizetype LineEnds(const char* AText, qsizetype ABytes) {
    qsizetype lines = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i newline = _mm_set1_epi8('\n');
    while (ABytes - i >= 16) {
        const qsizetype vectors = std::min<qsizetype>((ABytes - i) / 16, 255);
        __m128i counts = _mm_setzero_si128();
        for (qsizetype k = 0; k < vectors; ++k, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText + i));
            // A matching byte is all ones, -1: subtracted, it counts one.
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, newline));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        lines += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    }
#endif
    return lines + std::count(AText + i, AText + ABytes, '\n');
}

// Counted block by block: the file is never held in memory as a whole.
qsizetype LineCount(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qsizetype lines = 0;
    char block[1 << 16];
    for (qint64 n; (n = file.read(block, sizeof block)) > 0;)
        lines += LineEnds(block, n);
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);

    QString pri, filter, writeOver;
    TWardexConvInfo info = DefaultWardexConvInfo();
    std::vector<TEvChanEntry> events;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QStringLiteral("--"))) {
            if (!pri.isEmpty())
                return Usage("one PRI file only");
            pri = a;
            continue;
        }
        if (i + 1 >= args.size())
            return Usage("an option without its value");
        const QString value = args[++i];
        if (a == QStringLiteral("--split")) {
            if (!rtl::TryStrToInt(value, info.SplitChannel) || info.SplitChannel < 2 ||
                info.SplitChannel > 999)
                return Usage("--split takes a whole number from 2 to 999");
        } else if (a == QStringLiteral("--energy")) {
            double factor = 0;
            if (!rtl::TryStrToFloat(value, factor, rtl::InvariantFormatSettings()) ||
                !(factor >= 0.001 && factor <= 1000))
                return Usage("--energy takes a number from 0.001 to 1000");
            info.EnergyFactor = float(factor);
        } else if (a == QStringLiteral("--title")) {
            info.TestTitle = value;
        } else if (a == QStringLiteral("--date")) {
            info.DateString = value;
        } else if (a == QStringLiteral("--write-over")) {
            writeOver = value;
        } else if (a == QStringLiteral("--filter")) {
            filter = value;
        } else if (a == QStringLiteral("--events")) {
            const auto parsed = ParseEvents(value);
            if (!parsed)
                return Usage("--events takes CH:FUNC,... with channels 1 to 255 and the "
                             "functions Normal, Guard or Combined");
            events = *parsed;
        } else {
            return Usage("unknown option");
        }
    }
    if (pri.isEmpty())
        return Usage("no PRI file");

    // The boxes the converter shows are answered OK; their texts are the
    // program's messages.
    dialogs::TScriptedResponder boxes;
    boxes.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService boxService(boxes);
    const auto lastBox = [&boxes](const QString& Fallback) {
        return boxes.Count() > 0 ? boxes.Last().Text : Fallback;
    };

    TWardexConverter converter;
    if (!converter.Setup(pri))
        return Fail(lastBox(pri + QStringLiteral(" could not be opened.")));
    if (!filter.isEmpty()) {
        const QString problem = LoadFilterLibraryEntry(filter, *converter.FilterProcessor());
        if (!problem.isEmpty())
            return Fail(problem);
        converter.DataSource()->Reset();
    }
    TEventBuilder& builder = converter.EventProcessor()->EventBuilder();
    for (const TEvChanEntry& entry : events)
        builder.SetChanFunction(entry.Channel, entry.Function);

    bool tried = writeOver.isEmpty();
    converter.SetOnStatus([&](TWardexConverter*, const QString&) {
        if (tried)
            return;
        tried = true;
        if (!test::WriteOverInPlace(pri, writeOver))
            std::fprintf(stderr, "wardexconv: the file could not be written over\n");
    });
    const bool done = converter.Execute(info);
    for (int k = 1; k <= converter.FilesCreated(); ++k) {
        const QString name = converter.OutputFileName(k);
        Put(QStringLiteral("%1\t%2 lines").arg(name).arg(LineCount(name)));
    }
    if (!converter.RecordingChanged())
        Put(QString::number(converter.FilesCreated()) +
            QStringLiteral(" output file(s) have been created."));
    if (!done)
        return Fail(converter.ErrorText().isEmpty() ? lastBox(QStringLiteral("Conversion stopped."))
                                                    : converter.ErrorText());
    return 0;
}
