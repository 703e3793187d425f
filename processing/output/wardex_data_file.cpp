#include "processing/output/wardex_data_file.h"

#include "lib/files/file.h"
#include "lib/files/file_utils.h"
#include "platform/rtl/ansi.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace korvex {

namespace {

// The buffer is written out when it holds this much.
constexpr qsizetype kFlushSize = 64 * 1024;
// Bytes 0 to 23: header lines 1 and 2 with their line ends.
constexpr int kPatchSize = 24;
constexpr int kCountFieldOffset = 15;
constexpr int kFieldWidth = 9;

const char* const kFixedHeaderLines[] = {
    "-1,\"\"",
    ".54",
    nullptr, // GEOMFILE
    "\"TCIDNUM.\",\"\"",
    "\"CTYPE#..\",\"1\"",
    "\"INSERVIC\",\"1\"",
    "\"TCMATT..\",\"\"",
    "\"TCINSULA\",\"1\"",
    "\"PRES SET\",\"\"",
    "\"PRE VALV\",\"1\"",
    "\"SAFETY V\",\"1\"",
    "\"CAR CPTY\",\"\"",
    "\"TRCK CEN\",\"\"",
    "\"TEST TYP\",\"1\"",
    "\"TEST FLU\",\"\"",
    "\"FLU TEMP\",\"\"",
    "\"FLU SP.G\",\"\"",
    "\"LSTHCERT\",\"\"",
    "\"LSTAECER\",\"\"",
    "\"INSTSER#\",\"\"",
    "\"LSTCALBR\",\"\"",
    "\"TEST ORG\",\" \"",
    "\"T PERSON\",\" \"",
    "\"TST LOC.\",\"\"",
    "\"COMBINED\",\"1\"",
    "\"T NOTES.\",\" \"",
    "\"\",\"\"",
    "\"ENDHEADER\"",
    "0,\"S\"",
};

// Value right-aligned in the nine characters at Field (Value fits them).
void PutField(char* Field, uint32_t Value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, Value).ptr;
    const int digits = int(end - text);
    std::memset(Field, ' ', kFieldWidth);
    std::memcpy(Field + kFieldWidth - digits, text, size_t(digits));
}

} // namespace

TWardexDataFile::TWardexDataFile() = default;
TWardexDataFile::~TWardexDataFile() = default;

void TWardexDataFile::StartConversion(const TWardexConvInfo& Info) {
    Abandon();
    FInfo = Info;
    FFileCount = 0;
    FChannelMax = 0;
    FErrorText.clear();
    FState = TWardexFileState::Sound;
}

bool TWardexDataFile::CreateFile(const QString& FileName) {
    Abandon();
    FHitCounter = 0;
    FMaxTime = 0;
    ++FFileCount;
    FErrorText.clear();
    FState = TWardexFileState::Sound;
    FFileName = FileName;
    FKeptEarlier = false;
    FPlaced = false;
    // Written beside the name, which it takes once the file is whole: an
    // earlier file of the name stays until then.
    // Another user's file under the name is refused as the system refuses a
    // file the user may not write, also where the folder would let the name
    // be taken from it.
    auto output = std::make_unique<TFileReplacement>(FileName);
    int error = output->Begin();
    if (error == 0 && output->HadForeignFile())
        error = EACCES;
    if (error != 0) {
        output->Discard();
        SetWriteFailed(QStringLiteral("Can't open File '") + FileName + QStringLiteral("': ") +
                       SysErrorMessage(error) + u'.');
        return false;
    }
    FOutput = std::move(output);
    FFileToWrite = &FOutput->File();
    FBuffered = 0;
    if (FBuffer.size() < kFlushSize + 256)
        FBuffer.resize(kFlushSize + 256);
    return true;
}

bool TWardexDataFile::WriteHeader(const TWardexConvInfo& Info) {
    if (!FFileToWrite)
        return false;
    const auto line = [this](const QByteArray& Text) {
        Append(Text.constData(), size_t(Text.size()));
        PutLineEnd();
    };
    line("         ,\"U\"");
    line("         ,\"T\"");
    line("123456789,\"*\"");
    line('"' + rtl::StringToAnsi(Info.DateString) + '"');
    line("-1,\"" + rtl::StringToAnsi(Info.TestTitle) + '"');
    for (const char* fixed : kFixedHeaderLines)
        line(fixed ? QByteArray(fixed)
                   : "\"GEOMFILE\",\"" + rtl::StringToAnsi(Info.SensLocFile) + '"');
    // The header goes to the file at once, so that a file that cannot take it
    // is told apart from one that fails later; the failure names the file and
    // the system's reason ("Error writing file '...': No space left on
    // device.").
    return Flush();
}

QByteArray TWardexDataFile::DataLine(const TWARDEXSet& DataSet, int32_t FileNo, int32_t Split,
                                     float Factor) {
    char line[DataLineMax];
    return QByteArray(line, PutDataLine(line, DataSet, FileNo, Split, Factor) - line);
}

char* TWardexDataFile::PutDataLine(char* At, const TWARDEXSet& DataSet, int32_t FileNo,
                                   int32_t Split, float Factor) {
    uint64_t energy = 0;
    RoundToU64(double(DataSet.SigStren) / double(Factor), energy);
    char* const end = At + DataLineMax;
    char* p = At;
    // Every number fits; the bound check only keeps a failed conversion from
    // writing past the room.
    const auto field = [&p, end](auto Value, bool Comma) {
        p = std::to_chars(p, end, Value).ptr;
        if (Comma && p < end)
            *p++ = ',';
    };
    field(DataSet.Time, true);
    field(int64_t(DataSet.Channel) - int64_t(FileNo - 1) * Split, true);
    field(uint64_t(DataSet.Duration), true);
    field(energy, true);
    field(int64_t(DataSet.Amplitude), false);
    return p;
}

void TWardexDataFile::WriteDataSet(const TWARDEXSet& DataSet) {
    const int64_t k = FFileCount;
    const int64_t s = FInfo.SplitChannel;
    const int64_t channel = DataSet.Channel;
    if (FFileToWrite && !Failed() && (k - 1) * s < channel && channel <= k * s) {
        if (DataSet.Time > HeaderFieldMax)
            Refuse(QStringLiteral("The time of a hit, %1 ms, is too large for the header of the "
                                  "data file (at most %2 ms).")
                       .arg(DataSet.Time)
                       .arg(HeaderFieldMax));
        else if (CountLine()) {
            // Written in place at the end of the buffer, with its line end.
            PutLineEndAt(PutDataLine(Room(DataLineMax + 2), DataSet, FFileCount, FInfo.SplitChannel,
                                     FInfo.EnergyFactor));
            FMaxTime = uint32_t(DataSet.Time);
        }
    }
    if (DataSet.Channel > FChannelMax)
        FChannelMax = DataSet.Channel;
}

void TWardexDataFile::WriteMarker() {
    if (FFileToWrite && !Failed() && CountLine())
        PutTimeLine(",\"M\"");
}

bool TWardexDataFile::CountLine() {
    if (FHitCounter >= HeaderFieldMax) {
        Refuse(QStringLiteral("The data file would get more than %1 lines, too many for its "
                              "header.")
                   .arg(HeaderFieldMax));
        return false;
    }
    ++FHitCounter;
    return true;
}

bool TWardexDataFile::WriteEnd() {
    if (!FFileToWrite)
        return false;
    if (WriteFailed()) {
        Abandon();
        return false;
    }
    PutTimeLine(",\"E\"");
    const bool ok = Flush();
    FFileToWrite = nullptr;
    return ok;
}

bool TWardexDataFile::CloseIncomplete() {
    const bool ok = !FFileToWrite || Flush();
    Abandon();
    return ok;
}

void TWardexDataFile::Abandon() {
    FFileToWrite = nullptr;
    FBuffered = 0;
    Place(false);
}

bool TWardexDataFile::Place(bool AWhole) {
    if (!FOutput)
        return true;
    const std::unique_ptr<TFileReplacement> output = std::move(FOutput);
    FFileToWrite = nullptr;
    if (!AWhole && output->HadFile()) {
        output->Discard();
        FKeptEarlier = true;
        return true;
    }
    if (const int error = output->Commit(); error != 0) {
        if (!Failed())
            SetWriteFailed(QStringLiteral("Error writing file '%1': %2.")
                               .arg(FFileName, SysErrorMessage(error)));
        return false;
    }
    FPlaced = true;
    return true;
}

bool TWardexDataFile::PatchHeader(const QString& FileName) {
    char head[kPatchSize];
    TFile* file = FOutput ? &FOutput->File() : nullptr;
    const bool ok = file && file->Seek(0, soBeginning) && file->Read(head, kPatchSize) && [&] {
        PutField(head, FMaxTime);
        PutField(head + kCountFieldOffset, FHitCounter);
        return file->Seek(0, soBeginning) && file->Write(head, kPatchSize);
    }();
    if (!ok && !Failed()) {
        const QString reason = !file                ? QStringLiteral("the file is closed")
                               : file->Error() != 0 ? file->GetErrorMessage()
                                                    : QStringLiteral("the file is too short");
        SetWriteFailed(
            QStringLiteral("Error writing file '%1': the header could not be completed (%2).")
                .arg(FileName, reason));
    }
    return ok;
}

bool TWardexDataFile::AnotherBlock() const {
    return int64_t(FFileCount) * FInfo.SplitChannel < int64_t(FChannelMax);
}

char* TWardexDataFile::Room(size_t ABytes) {
    if (FBuffer.size() - FBuffered < ABytes)
        FBuffer.resize(FBuffered + ABytes);
    return FBuffer.data() + FBuffered;
}

void TWardexDataFile::Took(const char* AEnd) {
    FBuffered = size_t(AEnd - FBuffer.data());
    if (FBuffered >= size_t(kFlushSize))
        Flush();
}

void TWardexDataFile::Append(const char* AText, size_t ABytes) {
    char* p = Room(ABytes);
    if (ABytes != 0)
        std::memcpy(p, AText, ABytes);
    FBuffered += ABytes;
}

void TWardexDataFile::PutLineEnd() {
    PutLineEndAt(Room(2));
}

void TWardexDataFile::PutLineEndAt(char* AAt) {
    *AAt++ = '\r';
    *AAt++ = '\n';
    Took(AAt);
}

void TWardexDataFile::PutTimeLine(const char* Tag) {
    char* p = Room(20);
    FBuffered = size_t(std::to_chars(p, p + 20, uint64_t(FMaxTime)).ptr - FBuffer.data());
    Append(Tag, std::strlen(Tag));
    PutLineEnd();
}

bool TWardexDataFile::Flush() {
    if (!FFileToWrite)
        return false;
    if (FBuffered == 0)
        return true;
    const bool ok = FFileToWrite->Write(FBuffer.data(), qint64(FBuffered));
    // Emptied but kept: the next lines go into the same memory.
    FBuffered = 0;
    if (!ok)
        FailWrite();
    return ok;
}

void TWardexDataFile::SetWriteFailed(const QString& AText) {
    FErrorText = AText;
    FState = TWardexFileState::WriteFailed;
}

void TWardexDataFile::FailWrite() {
    if (WriteFailed())
        return;
    QString reason = FFileToWrite ? FFileToWrite->GetErrorMessage() : QString();
    if (!reason.endsWith(u'.'))
        reason += u'.';
    SetWriteFailed(QStringLiteral("Error writing file '%1': %2").arg(FFileName, reason));
}

void TWardexDataFile::Refuse(const QString& Reason) {
    if (Failed())
        return;
    FErrorText = Reason;
    FState = TWardexFileState::Refused;
}

} // namespace korvex
