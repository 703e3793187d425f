#include "tests/support/pri/pri_fixture_writer.h"

#include "platform/rtl/binary.h"
#include "tests/support/pri/pri_dump_text.h"

#include <algorithm>
#include <stdexcept>

namespace korvex::test {

using rtl::PutI32;
using rtl::PutU16;
using rtl::PutU32;
using rtl::PutU8;

namespace {

constexpr int64_t kDataStart = 20480; // 40 blocks of 512 bytes
constexpr int64_t kPageBytes = 8192;
constexpr int kSetBytes = 32;
constexpr int kSetsPerPage = 256;
constexpr int64_t kTimeLimit = int64_t(1) << 48;
// A hit's 32-bit time is placed by the reader relative to the page's last
// full-time set; the wrap is only seen while its Mid word is smaller, so the
// distance must stay below 2^32 − 2^16.
constexpr int64_t kHitSpan = (int64_t(1) << 32) - (int64_t(1) << 16);

uint16_t Saturated16(uint32_t v) {
    return v >= 65536 ? 65535 : uint16_t(v);
}

int64_t PagePos(uint32_t page) {
    return kDataStart + kPageBytes * int64_t(page);
}

} // namespace

QString PriFixtureKindName(TPriFixtureKind kind) {
    switch (kind) {
    case TPriFixtureKind::Directory:
        return QStringLiteral("directory");
    case TPriFixtureKind::Label:
        return QStringLiteral("label");
    case TPriFixtureKind::Dummy:
        return QStringLiteral("dummy");
    case TPriFixtureKind::DateTime:
        return QStringLiteral("datetime");
    case TPriFixtureKind::Attention:
        return QStringLiteral("attention");
    case TPriFixtureKind::Parametric:
        return QStringLiteral("parametric");
    case TPriFixtureKind::Status:
        return QStringLiteral("status");
    case TPriFixtureKind::Hit:
        return QStringLiteral("hit");
    case TPriFixtureKind::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

TPriFixtureWriter::TPriFixtureWriter(const QString& path, const TPriFixtureOptions& options)
    : FFile(path), FOptions(options), FPageBuffer(kPageBytes, 0) {
    FLastTime = options.StartTime;
    FPCTD = options.StartPCTD;
    FPCTA = options.StartPCTA;
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FFailed = true;
        FError = FFile.errorString();
    } else {
        const QByteArray area(int(kDataStart), '\0');
        if (FFile.write(area) != area.size()) {
            FFailed = true;
            FError = FFile.errorString();
        }
    }
    StartPage();
}

TPriFixtureWriter::~TPriFixtureWriter() {
    if (!FFinished)
        Finish();
}

void TPriFixtureWriter::PutTime(uint8_t* set, int64_t time) const {
    PutU16(set + 2, uint16_t(time));
    PutU16(set + 4, uint16_t(time >> 16));
    PutU16(set + 6, uint16_t(time >> 32));
}

void TPriFixtureWriter::StartPage() {
    std::fill(FPageBuffer.begin(), FPageBuffer.end(), uint8_t(0));
    uint8_t* d = FPageBuffer.data();
    PutU8(d + 0, 0); // Channel
    PutU8(d + 1, 0); // Kennung
    PutTime(d, FLastTime);
    PutU16(d + 8, FLastLabel);
    PutU16(d + 10, Saturated16(FLastLabelPage));
    PutU16(d + 12, FPCTD);
    PutU16(d + 14, FPCTA);
    PutI32(d + 16, FTRIndex);
    PutU16(d + 20, FOptions.ParUpdNo);
    PutU32(d + 22, FOptions.Counters16Only ? 0 : FLastLabelPage);
    FUsed = 1;
    FPageFullTime = FLastTime;
    FPageDirty = true;
    Record(TPriFixtureKind::Directory, FLastTime);
}

bool TPriFixtureWriter::FlushPage() {
    if (!FPageDirty)
        return !FFailed;
    FPageDirty = false;
    uint8_t* d = FPageBuffer.data();
    const auto link = FBackLinks.find(FPage);
    if (link != FBackLinks.end()) {
        PutU16(d + 8, link->second.first);
        PutU16(d + 10, Saturated16(link->second.second));
        PutU32(d + 22, FOptions.Counters16Only ? 0 : link->second.second);
    }
    if (FFailed)
        return false;
    if (!FFile.seek(PagePos(FPage)) ||
        FFile.write(reinterpret_cast<const char*>(d), kPageBytes) != kPageBytes) {
        FFailed = true;
        FError = FFile.errorString();
    }
    return !FFailed;
}

uint8_t* TPriFixtureWriter::NextSlot() {
    if (FFinished)
        throw std::logic_error("PRI fixture writer already finished");
    if (FUsed == kSetsPerPage) {
        FlushPage();
        ++FPage;
        StartPage();
    }
    return FPageBuffer.data() + kSetBytes * FUsed++;
}

void TPriFixtureWriter::Record(TPriFixtureKind kind, int64_t time, uint8_t channel,
                               uint16_t labelNo, const QString& text) {
    if (!FOptions.KeepManifest)
        return;
    FManifest.push_back({SetsWritten(), kind, time, channel, labelNo, text});
}

bool TPriFixtureWriter::HitTimeFits(int64_t time) const {
    const int64_t fullTime = FUsed == kSetsPerPage ? FLastTime : FPageFullTime;
    return time >= FLastTime && time < kTimeLimit && time - fullTime < kHitSpan;
}

void TPriFixtureWriter::CheckFullTime(int64_t time) const {
    if (time < FLastTime || time >= kTimeLimit)
        throw std::invalid_argument("PRI fixture: set times must increase and stay below 2^48");
}

void TPriFixtureWriter::Hit(uint8_t channel, int64_t time, uint32_t trIndex,
                            const TPriHitFields& f) {
    if (!HitTimeFits(time))
        throw std::invalid_argument("PRI fixture: hit time not representable in its page");
    uint8_t* s = NextSlot();
    PutU8(s + 0, channel);
    PutU8(s + 1, 4);
    PutU32(s + 2, uint32_t(time));
    PutU16(s + 6, f.EventStatus);
    PutU8(s + 8, f.Threshold);
    PutU8(s + 9, f.Amplitude);
    PutU16(s + 10, f.RiseTime);
    PutU16(s + 12, f.Duration);
    PutU16(s + 14, f.XdBRiseTime);
    PutU16(s + 16, f.XdBDuration);
    PutU16(s + 18, f.Energy);
    PutU16(s + 20, f.RMS);
    PutU16(s + 22, f.Counts);
    PutU16(s + 24, uint16_t(trIndex));
    PutU16(s + 26, f.CascadedCounts);
    PutU16(s + 28, f.CascadedEnergy);
    PutU16(s + 30, f.CascadedHits);
    if (trIndex != 0)
        FTRIndex = int32_t(trIndex);
    FLastTime = time;
    Record(TPriFixtureKind::Hit, time, channel);
}

void TPriFixtureWriter::Status(uint8_t channel, int64_t time, uint32_t trIndex) {
    Status(channel, time, TPriStatusFields{}, trIndex);
}

void TPriFixtureWriter::Status(uint8_t channel, int64_t time, const TPriStatusFields& f,
                               uint32_t trIndex) {
    if (!HitTimeFits(time))
        throw std::invalid_argument("PRI fixture: status time not representable in its page");
    uint8_t* s = NextSlot();
    PutU8(s + 0, channel);
    PutU8(s + 1, 3);
    PutU32(s + 2, uint32_t(time));
    PutU16(s + 6, f.EventStatus);
    PutU8(s + 8, f.Threshold);
    PutU16(s + 20, f.RMS);
    PutU16(s + 22, f.ENYS);
    PutU16(s + 24, uint16_t(trIndex));
    if (trIndex != 0)
        FTRIndex = int32_t(trIndex);
    FLastTime = time;
    Record(TPriFixtureKind::Status, time, channel);
}

void TPriFixtureWriter::Parametric(uint8_t channel, int64_t time, uint16_t pctd, uint16_t pcta,
                                   uint16_t markBCD) {
    TPriParametricFields f;
    f.PCTD = pctd;
    f.PCTA = pcta;
    f.MarkBCD = markBCD;
    Parametric(channel, time, f);
}

void TPriFixtureWriter::Parametric(uint8_t channel, int64_t time, const TPriParametricFields& f) {
    CheckFullTime(time);
    uint8_t* s = NextSlot();
    PutU8(s + 0, channel);
    PutU8(s + 1, 2);
    PutTime(s, time);
    PutU16(s + 8, f.Status);
    PutU16(s + 10, f.PCTD);
    PutU16(s + 12, f.PCTA);
    PutU16(s + 14, f.MarkBCD);
    for (size_t i = 0; i < f.PAx.size(); ++i)
        PutU16(s + 16 + 2 * i, uint16_t(f.PAx[i]));
    FPCTD = f.PCTD;
    FPCTA = f.PCTA;
    FLastTime = time;
    FPageFullTime = time;
    Record(TPriFixtureKind::Parametric, time, channel);
}

void TPriFixtureWriter::Label(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > 27)
        throw std::invalid_argument("PRI fixture: label text longer than 27 bytes");
    uint8_t* s = NextSlot();
    PutU8(s + 0, 1);
    PutU8(s + 1, 0);
    ++FLastLabel;
    PutU16(s + 2, FLastLabel);
    std::copy(utf8.begin(), utf8.end(), s + 4);
    FLastLabelPage = FPage;
    Record(TPriFixtureKind::Label, FLastTime, 1, FLastLabel, text);
    FLabels.push_back({FLastLabel, SetsWritten(), FLastTime, text, false});
}

void TPriFixtureWriter::Label(const QString& text, const TPriDate& date) {
    Label(text);
    const bool samePage = FUsed < kSetsPerPage;
    DateTime(date, FLastTime);
    if (samePage) {
        FLabels.back().TimeMarker = FLastTime;
        FLabels.back().HasDateTime = true;
    }
}

void TPriFixtureWriter::DateTime(const TPriDate& date, int64_t time) {
    CheckFullTime(time);
    uint8_t* s = NextSlot();
    PutU8(s + 0, 3);
    PutU8(s + 1, 0);
    PutTime(s, time);
    PutU16(s + 8, date.Year);
    PutU8(s + 10, date.Month);
    PutU8(s + 11, date.Day);
    PutU8(s + 12, date.Hour);
    PutU8(s + 13, date.Min);
    PutU8(s + 14, date.Sec);
    FLastTime = time;
    FPageFullTime = time;
    Record(TPriFixtureKind::DateTime, time, 3);
}

void TPriFixtureWriter::Attention(uint8_t channel) {
    uint8_t* s = NextSlot();
    PutU8(s + 0, channel);
    PutU8(s + 1, 1);
    Record(TPriFixtureKind::Attention, FLastTime, channel);
}

void TPriFixtureWriter::Dummy() {
    uint8_t* s = NextSlot();
    PutU8(s + 0, 2);
    PutU8(s + 1, 0);
    Record(TPriFixtureKind::Dummy, FLastTime, 2);
}

void TPriFixtureWriter::Unknown(uint8_t channel, uint8_t kennung) {
    if (kennung >= 1 && kennung <= 4)
        throw std::invalid_argument("PRI fixture: Kennung 1..4 is a known kind");
    if (kennung == 0 && channel <= 3)
        throw std::invalid_argument("PRI fixture: Kennung 0 with channel 0..3 is a known kind");
    uint8_t* s = NextSlot();
    PutU8(s + 0, channel);
    PutU8(s + 1, kennung);
    Record(TPriFixtureKind::Unknown, 0, channel);
}

void TPriFixtureWriter::Gap(uint32_t pages) {
    FlushPage();
    FPage += 1 + pages;
    StartPage();
}

void TPriFixtureWriter::OverrideBackLink(uint32_t page, uint16_t lastLabel,
                                         uint32_t lastLabelPage) {
    FBackLinks[page] = {lastLabel, lastLabelPage};
}

void TPriFixtureWriter::OverrideHeaderLabel(uint16_t lastLabel, uint32_t lastLabelPage) {
    FHeaderLabelOverride = true;
    FHeaderLabel = lastLabel;
    FHeaderLabelPage = lastLabelPage;
}

void TPriFixtureWriter::OverrideLastSetWordIndex(uint16_t value) {
    FLswiOverride = true;
    FLswi = value;
}

void TPriFixtureWriter::EncodeHeader(uint8_t* h) const {
    int64_t sets = std::max<int64_t>(1, SetsWritten() - FOptions.LaggingSets);
    const uint32_t lastPage = uint32_t((sets - 1) / kSetsPerPage);
    const int k = int((sets - 1) % kSetsPerPage) + 1;
    const uint16_t lswi = FLswiOverride ? FLswi : uint16_t((k - 1) * 16 + 1);
    const uint32_t dataPages = FPage + 1 + FReservedPages;
    const uint16_t label = FHeaderLabelOverride ? FHeaderLabel : FLastLabel;
    const uint32_t labelPage = FHeaderLabelOverride ? FHeaderLabelPage : FLastLabelPage;
    const bool only16 = FOptions.Counters16Only;

    PutU16(h + 0, Saturated16(dataPages));
    PutU16(h + 2, FOptions.Format);
    PutU16(h + 4, FOptions.ParameterOffset);
    PutU16(h + 6, Saturated16(lastPage));
    PutU16(h + 8, lswi);
    PutU16(h + 10, 0); // IDIR1
    PutU16(h + 12, uint16_t(FLastTime));
    PutU16(h + 14, uint16_t(FLastTime >> 16));
    PutU16(h + 16, uint16_t(FLastTime >> 32));
    PutU16(h + 18, label);
    PutU16(h + 20, Saturated16(labelPage));
    PutU16(h + 22, FPCTD);
    PutU16(h + 24, FPCTA);
    PutI32(h + 26, FTRIndex);
    PutU16(h + 30, FOptions.ParUpdNo);
    // 32..41: IDir12..IDir16, zero
    PutU8(h + 42, FOptions.Hardware);
    PutU8(h + 43, 0);
    PutU32(h + 44, FOptions.FileTag);
    PutU32(h + 48, only16 ? 0 : lastPage);
    PutU32(h + 52, only16 ? 0 : dataPages);
    PutU32(h + 56, only16 ? 0 : labelPage);
    // 60..73: zero
}

bool TPriFixtureWriter::Finish() {
    if (FFinished)
        return !FFailed;
    FFinished = true;
    FlushPage();
    if (FFailed)
        return false;
    const int64_t usedEnd = PagePos(FPage + 1);
    const int64_t reservedEnd = PagePos(FPage + 1 + FReservedPages);
    if (FOptions.ReservedFill != 0 && FReservedPages > 0) {
        const QByteArray page(int(kPageBytes), char(FOptions.ReservedFill));
        for (uint32_t i = 1; i <= FReservedPages && !FFailed; ++i)
            if (!FFile.seek(PagePos(FPage + i)) || FFile.write(page) != page.size())
                FFailed = true;
    } else if (!FFile.resize(reservedEnd)) {
        FFailed = true;
    }
    uint8_t header[74] = {};
    EncodeHeader(header);
    if (!FFailed &&
        (!FFile.seek(0) || FFile.write(reinterpret_cast<const char*>(header), 74) != 74))
        FFailed = true;
    if (!FFailed && FOptions.TruncateBytes > 0 && !FFile.resize(usedEnd - FOptions.TruncateBytes))
        FFailed = true;
    if (FFailed && FError.isEmpty())
        FError = FFile.errorString();
    FFile.close();
    return !FFailed;
}

QStringList PriManifestSetLines(const std::vector<TPriManifestEntry>& manifest) {
    QStringList lines;
    lines.reserve(qsizetype(manifest.size()));
    for (const TPriManifestEntry& e : manifest) {
        QString line = QString::number(e.SetNo) + '\t' + PriFixtureKindName(e.Kind) + '\t' +
                       QString::number(e.Time);
        if (e.Kind == TPriFixtureKind::Hit)
            line += '\t' + QString::number(e.Channel);
        else if (e.Kind == TPriFixtureKind::Label)
            line += '\t' + QString::number(e.LabelNo) + '\t' + PriDumpText(e.LabelText);
        lines << line;
    }
    return lines;
}

QStringList PriManifestLabelLines(const std::vector<TPriManifestLabel>& labels) {
    QStringList lines{QStringLiteral("label\t0\t1\t0\t-- Begin of File")};
    for (const TPriManifestLabel& l : labels)
        lines << QStringLiteral("label\t%1\t%2\t%3\t%4")
                     .arg(QString::number(l.Number), QString::number(l.SetNo),
                          QString::number(l.TimeMarker), PriDumpText(l.Text));
    return lines;
}

namespace {

// A small fixed generator, so that every run writes the same file.
class TMix {
public:
    explicit TMix(uint32_t seed) : FState(seed * 2654435761u + 1) {}
    uint32_t Next(uint32_t range) {
        FState = FState * 1664525u + 1013904223u;
        return (FState >> 8) % range;
    }

private:
    uint32_t FState;
};

} // namespace

bool GeneratePriFile(const QString& path, const TPriGenerateOptions& options,
                     std::vector<TPriManifestEntry>* manifest,
                     std::vector<TPriManifestLabel>* labels) {
    TPriFixtureOptions fo;
    fo.Hardware = options.Hardware;
    fo.FileTag = 0x4B000000u + options.Seed;
    fo.StartTime = 1000;
    fo.KeepManifest = options.KeepManifest;
    TPriFixtureWriter w(path, fo);
    TMix mix(options.Seed);
    int64_t t = fo.StartTime;
    uint32_t tr = 0;
    uint16_t pctd = 0;
    while (w.SetsWritten() < options.Sets) {
        const int64_t left = options.Sets - w.SetsWritten();
        if (left == 1 && w.SetsWritten() % 256 == 0) {
            w.Gap(0); // a last page that holds only its directory
            break;
        }
        const uint32_t r = mix.Next(1000);
        // Mostly small steps; now and then a jump of ~1.9e9 ticks so that the
        // 32-bit hit times wrap inside pages.
        t += 1 + mix.Next(1u << 20);
        if (mix.Next(97) == 0)
            t += 0x70000000;
        const uint8_t channel = uint8_t(1 + mix.Next(8));
        if (r < 700 && w.HitTimeFits(t)) {
            if (mix.Next(3) == 0)
                ++tr;
            w.Hit(channel, t, mix.Next(3) == 0 ? tr : 0);
        } else if (r < 800 && w.HitTimeFits(t)) {
            w.Status(channel, t);
        } else if (r < 900 || !w.HitTimeFits(t)) {
            w.Parametric(0, t, ++pctd, uint16_t(mix.Next(65536)));
        } else if (r < 940 && options.WithLabels) {
            const QString text = QStringLiteral("Prüfung %1").arg(w.LastLabel() + 1);
            if (left >= 2 && mix.Next(2) == 0)
                w.Label(text, TPriDate{2024, uint8_t(1 + mix.Next(12)), uint8_t(1 + mix.Next(28)),
                                       uint8_t(mix.Next(24)), uint8_t(mix.Next(60)),
                                       uint8_t(mix.Next(60))});
            else
                w.Label(text);
        } else if (r < 960) {
            w.Attention(channel);
        } else {
            w.Dummy();
        }
    }
    const bool ok = w.Finish();
    if (manifest)
        *manifest = w.Manifest();
    if (labels)
        *labels = w.Labels();
    return ok;
}

bool PatchFile(const QString& path, int64_t offset, const std::vector<uint8_t>& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(offset))
        return false;
    return f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
           qint64(bytes.size());
}

bool PatchU16(const QString& path, int64_t offset, uint16_t value) {
    std::vector<uint8_t> b(2);
    PutU16(b.data(), value);
    return PatchFile(path, offset, b);
}

bool PatchU32(const QString& path, int64_t offset, uint32_t value) {
    std::vector<uint8_t> b(4);
    PutU32(b.data(), value);
    return PatchFile(path, offset, b);
}

std::vector<uint8_t> ReadFileBytes(const QString& path, int64_t offset, int64_t count) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
        return {};
    const QByteArray data = f.read(count);
    return std::vector<uint8_t>(data.begin(), data.end());
}

bool WriteHexFixture(const QString& hexPath, const QString& outPath, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = hexPath + ": " + why;
        return false;
    };
    QFile in(hexPath);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(in.errorString());
    std::vector<uint8_t> data;
    bool sized = false;
    int lineNo = 0;
    while (!in.atEnd()) {
        ++lineNo;
        QString line = QString::fromUtf8(in.readLine());
        const qsizetype hash = line.indexOf('#');
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        bool ok = false;
        if (line.startsWith(QLatin1String("size "))) {
            const qlonglong size = line.mid(5).trimmed().toLongLong(&ok, 10);
            if (!ok || size <= 0 || size > (int64_t(1) << 24))
                return fail(QStringLiteral("line %1: bad size").arg(lineNo));
            data.assign(size_t(size), 0);
            sized = true;
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (!sized || colon < 0)
            return fail(QStringLiteral("line %1: expected 'size N' first, then 'OFFSET: bytes'")
                            .arg(lineNo));
        const qlonglong offset = line.left(colon).trimmed().toLongLong(&ok, 16);
        if (!ok || offset < 0)
            return fail(QStringLiteral("line %1: bad offset").arg(lineNo));
        const QStringList bytes = line.mid(colon + 1).split(' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uint v = bytes[i].toUInt(&ok, 16);
            if (!ok || bytes[i].size() != 2 || v > 255)
                return fail(QStringLiteral("line %1: bad byte '%2'").arg(lineNo).arg(bytes[i]));
            const size_t at = size_t(offset) + size_t(i);
            if (at >= data.size())
                return fail(QStringLiteral("line %1: byte beyond the size").arg(lineNo));
            data[at] = uint8_t(v);
        }
    }
    QFile out(outPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(out.errorString());
    if (out.write(reinterpret_cast<const char*>(data.data()), qint64(data.size())) !=
        qint64(data.size()))
        return fail(out.errorString());
    return true;
}

} // namespace korvex::test
