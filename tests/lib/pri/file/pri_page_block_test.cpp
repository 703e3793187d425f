// A pass that reads a PRI file in blocks and changes pages in place (the
// walk of the counter extender): the set in front of each block it reads
// must be the last set of the page before as the walk read or changed it,
// so that another recording written over the file between two blocks stops
// the read before a set of it is taken.

#include "lib/pri/file/primary_file_set.h"
#include "lib/pri/file/primary_page_block.h"
#include "tests/support/pri/pri_fixture_writer.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

namespace korvex {
namespace {

constexpr uint32_t kBlockPages = TPrimaryPageBlock::MaxPages;

QByteArray FileBytes(const QString& APath) {
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A recording of hits on AChannels channels in turn, over more than two blocks.
bool WriteHits(const QString& APath, int AChannels) {
    test::TPriFixtureWriter writer(APath);
    for (int i = 0; i < int(2 * kBlockPages + 1) * 256; ++i)
        writer.Hit(uint8_t(1 + i % AChannels), 1000 + int64_t(i) * 100);
    return writer.Finish();
}

class TBlockWalk : public TPrimaryFileSet {
public:
    using TPrimaryFileSet::TPrimaryFileSet;
    bool Open() {
        if (!OpenFileWrite())
            return false;
        ReadInBlocks();
        return true;
    }
    bool Read(uint32_t Index) { return ReadPage(Index); }
    // Changes the last set of the buffered page (one byte of it).
    bool ChangeLastSet() {
        FDataPage[PageSize - 4] ^= 0x5A;
        return ChangeCurrentPage(TAnySet::Size);
    }
    using TPrimaryFilePage::ChangedWhileRead;
    using TPrimaryFilePage::WriteChangedPages;
};

TEST(PriPageBlock, TheSetInFrontOfABlockIsTheOneTheWalkLeftThere) {
    enum class TBetween { Nothing, AnotherRecording, TheBytesBeforeTheChange };
    struct TRow {
        const char* Name;
        bool ChangeLastSet; // the walk changes the last set of the block's last page
        TBetween Between;   // what is written over the file before the next block is read
        bool Reads;
    };
    const TRow rows[] = {
        {"the file as the walk read it", false, TBetween::Nothing, true},
        {"the file as the walk changed it", true, TBetween::Nothing, true},
        {"another recording written over it", false, TBetween::AnotherRecording, false},
        {"another recording written over the changed file", true, TBetween::AnotherRecording,
         false},
        {"the recording as it was before the change written over it", true,
         TBetween::TheBytesBeforeTheChange, false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString dir = test::FreshDir();
        const QString path = dir + QStringLiteral("/walk.pri");
        const QString other = dir + QStringLiteral("/other.pri");
        ASSERT_TRUE(WriteHits(path, 4));
        ASSERT_TRUE(WriteHits(other, 3));
        const QByteArray before = FileBytes(path);

        TBlockWalk walk(path);
        ASSERT_TRUE(walk.Open());
        for (uint32_t page = 0; page < kBlockPages; ++page)
            ASSERT_TRUE(walk.Read(page));
        if (row.ChangeLastSet) {
            ASSERT_TRUE(walk.ChangeLastSet());
            ASSERT_TRUE(walk.WriteChangedPages());
        }
        switch (row.Between) {
        case TBetween::Nothing:
            break;
        case TBetween::AnotherRecording:
            ASSERT_TRUE(test::WriteOverInPlace(path, FileBytes(other)));
            break;
        case TBetween::TheBytesBeforeTheChange:
            ASSERT_TRUE(test::WriteOverInPlace(path, before));
            break;
        }
        const QByteArray held = FileBytes(path);
        EXPECT_EQ(walk.Read(kBlockPages), row.Reads);
        EXPECT_EQ(walk.ChangedWhileRead(), !row.Reads);
        // A refused read reads nothing by itself either: the walk stays on
        // the page it had.
        EXPECT_EQ(walk.PageIndex(), row.Reads ? kBlockPages : kBlockPages - 1);
        EXPECT_TRUE(FileBytes(path) == held);
    }
}

} // namespace
} // namespace korvex
