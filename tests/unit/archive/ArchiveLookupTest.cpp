// Finding qna archive entries: name matching, search order, damaged directories, the cache.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ArchiveFixture.h"
#include "archive/ResourceLookup.h"

namespace qandor::test {
namespace {

// Builds small raw archives in the fixture's temporary current folder and checks which of them
// FindArchiveEntry picks for a requested name. Where() reduces a lookup to the path of the archive
// that held the name, with "" for a miss. All lookups of one test go through the same interpreter,
// so folder settings and the directory cache carry over from one lookup to the next, and the tests
// that rewrite archives depend on that.
class LookupTest : public ArchiveTest {
 protected:
  // The archive path that holds `name`, or "" when none does.
  std::string Where(const std::string& name) {
    ArchiveEntry entry;
    return FindArchiveEntry(in, name, entry) >= 0 ? entry.archivePath : std::string();
  }
};

TEST_F(LookupTest, NormalisesTheRequestButNotTheStoredNames) {
  RawArchive().Add("bmp\\bg01.bmp", "lower").Add("BMP\\BG02.BMP", "upper").Write("arc.qna");
  EXPECT_EQ(Where("Bmp/BG01.BMP"), "arc.qna");
  EXPECT_EQ(Where("bmp\\bg01.bmp"), "arc.qna");
  // Lowering the request turns it into bmp\bg02.bmp, which is not the stored spelling, so an entry
  // stored in capitals stays out of reach even for its exact name.
  EXPECT_EQ(Where("BMP\\BG02.BMP"), "");
  EXPECT_EQ(Where("bmp\\bg02.bmp"), "");
}

TEST_F(LookupTest, ShiftJisNamesAreFoundWhetherOrNotTheArchiveLoweredTrailBytes) {
  // "ア" is 0x83 0x41: a request lowers its trail byte to 0x61.
  RawArchive().Add("se\\\x83\x41.wav", "kept").Add("se\x83\x62.wav", "lowered").Write("arc.qna");
  // The lowered request carries 0x83 0x61 but the stored trail byte is still 0x41, so a plain byte
  // comparison would miss here.
  EXPECT_EQ(Where("se\\\x83\x41.wav"), "arc.qna");
  EXPECT_EQ(Where("SE/\x83\x41.WAV"), "arc.qna");
  EXPECT_EQ(Where("se\x83\x42.wav"), "arc.qna");
}

TEST_F(LookupTest, ArchivesAreSearchedInOrderUntilTheFirstGap) {
  RawArchive().Add("a.txt", "0").Write("arc.qna");
  RawArchive().Add("a.txt", "1").Add("b.txt", "1").Write("arc1.qna");
  RawArchive().Add("c.txt", "3").Write("arc3.qna");  // arc2.qna is missing
  EXPECT_EQ(Where("a.txt"), "arc.qna");
  EXPECT_EQ(Where("b.txt"), "arc1.qna");
  EXPECT_EQ(Where("c.txt"), "");
}

TEST_F(LookupTest, ArchiveWithNoEntriesIsPassedOver) {
  // Just the six header bytes with a count of 0. The file exists, so it is no gap in the numbering
  // and the search goes on to arc1.qna.
  RawArchive().Write("arc.qna");
  RawArchive().Add("a.txt", "x").Write("arc1.qna");
  EXPECT_EQ(Where("a.txt"), "arc1.qna");
}

TEST_F(LookupTest, FoldersOfQnadirAndAddqnadir) {
  mkdir("data", 0755);
  mkdir("more", 0755);
  RawArchive().Add("a.txt", "x").Write("data/arc.qna");
  RawArchive().Add("b.txt", "y").Write("more/arc.qna");
  in.archive.archiveFolder = "data";
  EXPECT_EQ(Where("a.txt"), "data/arc.qna");
  EXPECT_EQ(Where("b.txt"), "");
  in.archive.secondArchiveFolder = "more\\";
  EXPECT_EQ(Where("b.txt"), "more/arc.qna");
  // A primary folder without archives still leads to the second one.
  in.archive.archiveFolder = "nothing";
  EXPECT_EQ(Where("b.txt"), "more/arc.qna");
  EXPECT_EQ(Where("a.txt"), "");
}

TEST_F(LookupTest, ArchiveFileNamesMatchIgnoringCase) {
  RawArchive().Add("a.txt", "x").Write("ARC.QNA");
  EXPECT_EQ(Where("a.txt"), "ARC.QNA");
}

TEST_F(LookupTest, DeliversMethodOffsetsAndLengths) {
  RawArchive archive;
  archive.qn2 = true;
  // The directory takes 50 bytes, so Bytes() pads with zeros up to 100, not counting the prefix
  // byte.
  archive.dataStart = 100;
  archive.Add("first.bin", "abc").Add("pic.bmp", "zz", 1);
  archive.items[1].unpackedLength = 54;
  archive.Write("arc.qna");
  in.archive.qn2Layout = 1;
  ArchiveEntry entry;
  EXPECT_EQ(FindArchiveEntry(in, "first.bin", entry), 100);
  EXPECT_EQ(entry.bodyPosition, 101u);
  // The second body follows the 3 bytes of the first: 100 + 3 = 103. The returned value leaves out
  // the qn2 prefix byte, while bodyPosition counts it and is the place in the file, 104.
  EXPECT_EQ(FindArchiveEntry(in, "pic.bmp", entry), 103);
  EXPECT_EQ(entry.method, 1);
  EXPECT_EQ(entry.storedLength, 2u);
  EXPECT_EQ(entry.unpackedLength, 54u);
  EXPECT_EQ(entry.bodyPosition, 104u);
}

TEST_F(LookupTest, TruncatedDirectoryEndsTheWholeSearch) {
  RawArchive broken;
  broken.Add("early.txt", "1").Add("late.txt", "2");
  std::string bytes = broken.Bytes();
  size_t cut = bytes.find("late.txt") + 3;  // inside the second entry's name
  WriteBytes("arc.qna", bytes.substr(0, cut));
  RawArchive().Add("late.txt", "x").Add("other.txt", "y").Write("arc1.qna");
  EXPECT_EQ(Where("early.txt"), "arc.qna");
  // late.txt is whole in arc1.qna, yet the damage in arc.qna ends the search before that archive
  // gets its turn.
  EXPECT_EQ(Where("late.txt"), "");
  EXPECT_EQ(Where("other.txt"), "");
}

TEST_F(LookupTest, BadDirectoriesNeverReadOutsideTheFile) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string longName(300, 'n');
  RawArchive lying;
  // Fits the two-byte count field but has its top bit set, so it would turn negative if read as a
  // signed 16-bit value.
  lying.entryCount = 40000;
  lying.Add("a.txt", "x");
  RawArchive unterminated;
  unterminated.Add("a.txt", "x");
  // One entry announced, then a name that runs into the end of the file. The length 6 is passed
  // explicitly because the header contains zero bytes.
  std::string noTerminator = std::string("\x00\x01\x00\x00\x00\x10", 6) + "a.tx";
  const Case cases[] = {
      {"empty file", ""},
      {"half a header", std::string("\x00\x01\x00", 3)},
      {"entry count that lies", lying.Bytes()},
      {"name without terminator", noTerminator},
      {"name longer than 255 bytes", RawArchive().Add(longName, "x").Bytes()},
  };
  for (const Case& c : cases) {
    WriteBytes("arc.qna", c.bytes);
    ArchiveEntry entry;
    EXPECT_EQ(FindArchiveEntry(in, longName, entry), -1) << c.what;
    EXPECT_EQ(FindArchiveEntry(in, "zzz", entry), -1) << c.what;
  }
  // The entries in front of a lying count are still found.
  lying.Write("arc.qna");
  EXPECT_EQ(Where("a.txt"), "arc.qna");
}

TEST_F(LookupTest, RequestsAndFoldersLongerThan255BytesAreAbsent) {
  std::string longName(256, 'a');
  RawArchive().Add(std::string(255, 'a'), "x").Write("arc.qna");
  EXPECT_EQ(Where(std::string(255, 'a')), "arc.qna");
  // Cut to 255 bytes, this request would equal the stored name; the miss shows that it is refused,
  // not shortened.
  EXPECT_EQ(Where(longName), "");
  in.archive.archiveFolder = std::string(300, 'd');
  EXPECT_EQ(Where(std::string(255, 'a')), "");
}

TEST_F(LookupTest, ReplacedArchiveIsReadAnew) {
  RawArchive().Add("old.txt", "x").Write("arc.qna");
  EXPECT_EQ(Where("old.txt"), "arc.qna");
  // Same size, rewritten in place within the same second.
  RawArchive().Add("new.txt", "x").Write("arc.qna");
  EXPECT_EQ(Where("old.txt"), "");
  EXPECT_EQ(Where("new.txt"), "arc.qna");
  // A new numbered archive appears, and the first one vanishes.
  RawArchive().Add("more.txt", "x").Write("arc1.qna");
  EXPECT_EQ(Where("more.txt"), "arc1.qna");
  ASSERT_EQ(unlink("arc.qna"), 0);
  // arc1.qna still holds the name, but with arc.qna gone the gap comes first.
  EXPECT_EQ(Where("more.txt"), "");
}

TEST_F(LookupTest, SettledArchivesComeFromTheCache) {
  RawArchive().Add("a.txt", "x").Write("arc.qna");
  timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "arc.qna", old, 0), 0);
  // The folder is dated after the file is written, because creating arc.qna updates the folder's
  // own time.
  ASSERT_EQ(utimensat(AT_FDCWD, ".", old, 0), 0);
  EXPECT_EQ(Where("a.txt"), "arc.qna");
  EXPECT_EQ(in.archive.directoryCache.size(), 1u);
  EXPECT_EQ(Where("b.txt"), "");
  // A rewrite with another size changes the key even with the old time.
  RawArchive().Add("b.txt", "xyz").Write("arc.qna");
  ASSERT_EQ(utimensat(AT_FDCWD, "arc.qna", old, 0), 0);
  EXPECT_EQ(Where("b.txt"), "arc.qna");
}

TEST_F(LookupTest, FileExistSeesArchivedFilesOnlyInArchiveMode) {
  RawArchive().Add("bg.bmp", "x").Write("arc.qna");
  EXPECT_TRUE(ArchiveHoldsFile(in, "BG.BMP"));
  EXPECT_FALSE(ArchiveHoldsFile(in, "fg.bmp"));
  in.archive.archiveMode = 0;
  EXPECT_FALSE(ArchiveHoldsFile(in, "bg.bmp"));
}

}  // namespace
}  // namespace qandor::test
