// qnatool's archive writer: create, list and extract, method choice, links, safe replacement.
#include <sys/stat.h>

#include <random>
#include <set>

#include "../archive/ArchiveFixture.h"
#include "archive/ResourceLookup.h"
#include "platform/Encoding.h"
#include "platform/Paths.h"
#include "tools/qnatool/ArchiveWriter.h"

namespace qandor::test {
namespace {

// Plain literals in this file are Shift-JIS, but names on disk are UTF-8, so those are written as
// u8 literals and viewed as char.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string Bmp24(int width, int height, bool canonical) {
  Picture24 p;
  p.width = width;
  p.height = height;
  // BMP rows are padded to a multiple of four bytes: 37 pixels take 111 bytes and a stride of 112,
  // while 8 pixels take 24 and need no padding.
  p.stride = (width * 3 + 3) & ~3;
  p.bits.assign(static_cast<size_t>(p.stride) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * 3; ++x)
      p.bits[static_cast<size_t>(y) * p.stride + x] = static_cast<uint8_t>(x * 3 + y * 5);
  std::vector<uint8_t> file = CanonicalBmp24(p);
  if (!canonical) file[38] = 0x13;  // a resolution SPB cannot keep
  return std::string(file.begin(), file.end());
}

// Builds a small source tree under src, packs it into arc.qna and keeps the expected bytes of each
// source, so that tests can compare what comes back.
class WriterTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    mkdir("src", 0755);
    mkdir("src/bmp", 0755);
    mkdir("src/se", 0755);
    mkdir(U8(u8"src/アイ").c_str(), 0755);  // UTF-8 file names with Shift-JIS forms
    // The fixed seed gives the same noise on every run. Random bytes hardly compress, which is
    // what makes LZSS a bad choice for noise.wav.
    std::mt19937 random(3);
    std::string noise(5000, ' ');
    for (char& c : noise) c = static_cast<char>(random());
    // Tests pick entries by position, files_[1] for bg.bmp and files_[4] for noise.wav, so new
    // files belong at the end.
    files_ = {
        {"src/empty.txt", ""},
        {"src/bmp/bg.bmp", Bmp24(37, 21, true)},
        {"src/bmp/odd.bmp", Bmp24(8, 3, false)},
        {"src/bmp/photo.jpg", "\xFF\xD8\xFF\xE0 not really a jpeg" + noise},
        {"src/se/noise.wav", noise},
        {U8(u8"src/アイ/表ソ.txt"), "Shift-JIS names with a 0x5C trail byte"},
        {"src/large.dat", std::string(300000, 'L') + noise},
    };
    for (const auto& [path, bytes] : files_) WriteBytes(path, bytes);
  }
  bool Create(PackMethod method, bool qn2) {
    std::vector<PackSource> sources;
    std::string error;
    // Cleared so that a test counts the notes of its latest run only. A failed step is reported
    // through the error text, and the packing is skipped if collecting fails.
    notes_.clear();
    bool ok =
        CollectFiles("src", sources, error) && CreateArchive("arc.qna", sources, qn2, method, notes_, error);
    EXPECT_EQ(error, "");
    return ok;
  }
  std::map<std::string, int> Methods(bool qn2) {
    DirectoryListing listing;
    std::string error;
    std::map<std::string, int> methods;
    if (ListArchive("arc.qna", qn2, listing, error))
      for (const DirectoryEntry& item : listing.entries) methods[item.name] = item.entry.method;
    return methods;
  }
  // The bytes of the source file with the archive name `sjisName`.
  std::string Original(const std::string& sjisName) {
    // Converted before the backslashes are replaced: in Shift-JIS 表 and ソ end in the byte 0x5C,
    // which the loop below would take for a separator.
    std::string name = SjisToUtf8(sjisName);
    for (char& c : name)
      if (c == '\\') c = '/';
    for (const auto& [path, bytes] : files_)
      if (path == "src/" + name) return bytes;
    // A text that no source holds. An empty string would match empty.txt and could hide a wrong
    // name.
    return "<no such source>";
  }
  std::vector<std::pair<std::string, std::string>> files_;
  std::vector<std::string> notes_;
};

TEST_F(WriterTest, CreateThenExtractGivesEveryFileBack) {
  std::mt19937 random(5);
  std::string large;  // beyond 16 MiB, partly compressible
  large.reserve(17 << 20);
  while (large.size() < (17u << 20))
    large += "chunk " + std::to_string(random() % 1000) + static_cast<char>(random());
  // The expected bytes and the file on disk must change together, since the comparison below reads
  // files_.
  for (auto& [path, bytes] : files_)
    if (path == "src/large.dat") bytes = large;
  WriteBytes("src/large.dat", large);
  // Each method is tried in both layouts, eight rounds in all. Even Spb has to return odd.bmp byte
  // for byte, though its resolution field does not survive that format.
  for (PackMethod method : {PackMethod::Stored, PackMethod::Lzss, PackMethod::Spb, PackMethod::Auto}) {
    for (bool qn2 : {false, true}) {
      ASSERT_TRUE(Create(method, qn2));
      std::vector<std::string> notes;
      ASSERT_TRUE(ExtractArchive("arc.qna", qn2, "out", {}, notes));
      for (const auto& [path, bytes] : files_) {
        // Drops the leading "src/", because archive names are relative to the packed folder.
        std::string back = ReadBytes("out/" + path.substr(4));
        EXPECT_TRUE(back == bytes) << path << " method " << static_cast<int>(method);
      }
      // Without this, files left by one round could satisfy the checks of the next.
      ASSERT_EQ(std::system("rm -rf out"), 0);
    }
  }
}

TEST_F(WriterTest, ArchiveNamesAreLowerCaseWithBackslashesInShiftJis) {
  ASSERT_TRUE(Create(PackMethod::Stored, false));
  std::map<std::string, int> methods = Methods(false);
  EXPECT_TRUE(methods.count("bmp\\bg.bmp"));
  EXPECT_TRUE(methods.count("アイ\\表ソ.txt"));
  std::string name;
  ASSERT_TRUE(ArchiveNameOf("Bmp/BG.Bmp", name));
  EXPECT_EQ(name, "bmp\\bg.bmp");
  EXPECT_FALSE(ArchiveNameOf("\xF0\x9F\x98\x80.txt", name));  // no Shift-JIS form
  EXPECT_FALSE(ArchiveNameOf(std::string(256, 'a'), name));
}

TEST_F(WriterTest, AutoPicksWhatTheInterpreterCanRead) {
  ASSERT_TRUE(Create(PackMethod::Auto, false));
  std::map<std::string, int> methods = Methods(false);
  EXPECT_EQ(methods["bmp\\bg.bmp"], 1);     // SPB restores it and is smaller
  EXPECT_EQ(methods["bmp\\odd.bmp"], 2);    // never stored: the loader refuses that
  EXPECT_EQ(methods["bmp\\photo.jpg"], 0);  // JPEGs are read raw
  EXPECT_EQ(methods["se\\noise.wav"], 0);   // LZSS would be larger
  EXPECT_EQ(methods["large.dat"], 2);
  // Forcing Stored overrides the choice made for the BMPs. The files that are not BMPs add no
  // note, so the count is exactly two.
  ASSERT_TRUE(Create(PackMethod::Stored, false));
  EXPECT_EQ(notes_.size(), 2u);  // both BMPs stored: warned
}

TEST_F(WriterTest, TheInterpreterReadsWhatTheToolWrote) {
  ASSERT_TRUE(Create(PackMethod::Auto, true));
  // Has to agree with the qn2 flag given to Create above, or the directory would be read in the
  // wrong layout.
  in.archive.qn2Layout = 1;
  for (const char* name : {"se\\noise.wav", "large.dat", "アイ\\表ソ.txt"}) {
    // A copy, because the call takes the archive name in this string and leaves the path of the
    // work file in it.
    std::string request = name;
    ASSERT_TRUE(ExtractToWorkFile(in, request)) << name;
    EXPECT_TRUE(ReadBytes(request) == Original(name)) << name;
  }
  ArchiveEntry entry;
  // The lookup ignores case and accepts a slash for a backslash. The picture is then decoded
  // straight from the archive's bytes and rebuilt as a BMP, which must equal the source file.
  ASSERT_GE(FindArchiveEntry(in, "BMP/BG.BMP", entry), 0);
  ASSERT_EQ(entry.method, 1);
  std::string archive = ReadBytes("arc.qna");
  Picture24 picture;
  ASSERT_TRUE(DecodeSpb(reinterpret_cast<const uint8_t*>(archive.data()) + entry.bodyPosition,
                        entry.storedLength, picture));
  std::vector<uint8_t> bmp = CanonicalBmp24(picture);
  EXPECT_TRUE(std::string(bmp.begin(), bmp.end()) == files_[1].second);
}

TEST_F(WriterTest, ExtractRefusesNamesThatLeaveTheFolder) {
  RawArchive()
      .Add("..\\escape.txt", "1")
      .Add("\\root.txt", "2")
      .Add("c:\\drive.txt", "3")
      .Add("a\\.\\b.txt", "4")
      .Add("a\x81/..\\b.txt", "6")  // a lone lead byte: the '/' still separates
      .Add("fine\\ok.txt", "5")
      .Write("evil.qna");
  mkdir("out", 0755);
  std::vector<std::string> notes;
  // The result is false once an entry is refused, yet the remaining entries are still written:
  // five notes, and one file from the sixth entry.
  EXPECT_FALSE(ExtractArchive("evil.qna", false, "out", {}, notes));
  EXPECT_EQ(notes.size(), 5u);
  EXPECT_EQ(ReadBytes("out/fine/ok.txt"), "5");
  EXPECT_FALSE(PathExists("escape.txt"));
  // The machine may have a /root.txt of its own, so only one holding this entry's body counts as a
  // failure.
  EXPECT_FALSE(PathExists("/root.txt") && ReadBytes("/root.txt") == "2");
  // Also catches a refused name that was tidied up and written inside out, such as a/b.txt.
  ASSERT_EQ(std::system("test $(find out -type f | wc -l) -eq 1"), 0);
}

TEST_F(WriterTest, ExtractRefusesBodiesOutsideTheArchive) {
  RawArchive broken;
  broken.Add("pic.bmp", "xx", 1).Add("far.dat", "x", 2).Add("ok.txt", "fine");
  broken.items[0].storedLength = 0xFFFFFFF0;  // never allocated
  // One MiB, far past the end of an archive of a few bytes.
  broken.items[1].offset = 1 << 20;
  broken.Write("broken.qna");
  std::vector<std::string> notes;
  EXPECT_FALSE(ExtractArchive("broken.qna", false, "out", {}, notes));
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], "pic.bmp: damaged SPB picture");
  EXPECT_EQ(notes[1], "far.dat: body lies outside the archive");
  EXPECT_FALSE(PathExists("out/pic.bmp"));
  EXPECT_FALSE(PathExists("out/far.dat"));
  EXPECT_EQ(ReadBytes("out/ok.txt"), "fine");
}

// Links already standing in OUTDIR never lead a write outside it: a link at
// a file's name is replaced by the file, a link at a folder's name refuses
// that entry; the targets outside keep their bytes.
TEST_F(WriterTest, ExtractNeverWritesThroughLinks) {
  RawArchive()
      .Add("file.txt", "new file")
      .Add("dir\\inner.txt", "inner")
      .Add("deep\\dir\\x.txt", "x")
      .Add("plain\\ok.txt", "ok")
      .Write("links.qna");
  mkdir("outside", 0755);
  WriteBytes("outside/file.txt", "keep");
  mkdir("out", 0755);
  mkdir("out/deep", 0755);
  // A link's target is resolved from the folder that holds the link, so the one in out/deep needs
  // one more step up than the two in out.
  ASSERT_EQ(symlink("../outside/file.txt", "out/file.txt"), 0);
  ASSERT_EQ(symlink("../outside", "out/dir"), 0);
  ASSERT_EQ(symlink("../../outside", "out/deep/dir"), 0);
  std::vector<std::string> notes;
  EXPECT_FALSE(ExtractArchive("links.qna", false, "out", {}, notes));
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "dir\\inner.txt: refused, dir/ is a symbolic link or not a folder",
                       "deep\\dir\\x.txt: refused, deep/dir/ is a symbolic link or not a folder"}));
  EXPECT_EQ(ReadBytes("outside/file.txt"), "keep");
  EXPECT_FALSE(PathExists("outside/inner.txt"));
  EXPECT_FALSE(PathExists("outside/x.txt"));
  struct stat st;
  // lstat looks at the name itself. stat would follow a surviving link and report the regular file
  // outside.
  ASSERT_EQ(lstat("out/file.txt", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ReadBytes("out/file.txt"), "new file");
  EXPECT_EQ(ReadBytes("out/plain/ok.txt"), "ok");
}

// An entry that cannot be written whole (here its body runs past the end of
// the archive) leaves the file already there as it was, and no temporary
// file behind; a rewritten file keeps its mode.
TEST_F(WriterTest, ExtractReplacesAFileOnlyWhenComplete) {
  RawArchive archive;
  archive.Add("good.txt", "fresh").Add("cut.txt", "short");
  // The entry claims 1 MiB but has five bytes, so the copy fails only after it has started, when a
  // direct write would already have damaged the old file.
  archive.items[1].unpackedLength = 1 << 20;  // stored: copied up to the end
  archive.Write("cut.qna");
  mkdir("out", 0755);
  WriteBytes("out/cut.txt", "the good copy");
  WriteBytes("out/good.txt", "old");
  ASSERT_EQ(chmod("out/good.txt", 0600), 0);
  std::vector<std::string> notes;
  EXPECT_FALSE(ExtractArchive("cut.qna", false, "out", {}, notes));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(ReadBytes("out/cut.txt"), "the good copy");
  EXPECT_EQ(ReadBytes("out/good.txt"), "fresh");
  struct stat st;
  ASSERT_EQ(stat("out/good.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(std::system("test $(ls out | wc -l) -eq 2"), 0);
}

// A run of create killed midway left "arc.qna.tmpXXXXXX": the next create of
// that archive removes it; the archive keeps the mode it had.
TEST_F(WriterTest, CreateRemovesItsStaleTemporaryFilesAndKeepsTheMode) {
  WriteBytes("arc.qna.tmpAbCd12", "left by a killed run");
  // Shares the suffix but belongs to arc1.qna, so the clean-up has to match the whole archive name
  // before ".tmp".
  WriteBytes("arc1.qna.tmpAbCd12", "another archive's");
  ASSERT_TRUE(Create(PackMethod::Stored, false));
  EXPECT_FALSE(PathExists("arc.qna.tmpAbCd12"));
  EXPECT_TRUE(PathExists("arc1.qna.tmpAbCd12"));
  ASSERT_EQ(chmod("arc.qna", 0640), 0);
  ASSERT_TRUE(Create(PackMethod::Stored, false));
  struct stat st;
  ASSERT_EQ(stat("arc.qna", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(WriterTest, ExtractNamedEntriesOnly) {
  ASSERT_TRUE(Create(PackMethod::Lzss, false));
  std::vector<std::string> notes;
  // Requested names match without regard to case or slash direction, and the file is written under
  // its archive name. A name that matches nothing makes the call fail.
  EXPECT_TRUE(ExtractArchive("arc.qna", false, "out", {"SE/Noise.WAV"}, notes));
  EXPECT_TRUE(ReadBytes("out/se/noise.wav") == files_[4].second);
  EXPECT_FALSE(PathExists("out/large.dat"));
  EXPECT_FALSE(ExtractArchive("arc.qna", false, "out", {"missing.txt"}, notes));
}

TEST_F(WriterTest, SymbolicLinksArePackedUnderTheirOwnNames) {
  // The target is relative to src/se, so this points at noise.wav beside it. Both names are
  // packed.
  ASSERT_EQ(symlink("noise.wav", "src/se/alias.wav"), 0);
  ASSERT_EQ(symlink("..", "src/se/up"), 0);  // a loop back to the packed folder
  mkdir("other", 0755);
  WriteBytes("other/o.txt", "o");
  ASSERT_EQ(symlink("../other", "src/outside"), 0);  // a folder beside it
  std::vector<PackSource> sources;
  std::string error;
  ASSERT_TRUE(CollectFiles("src", sources, error)) << error;
  std::set<std::string> names;
  for (const PackSource& source : sources) {
    // Extraction refuses names with a ".." part, so a link's target must not find its way into an
    // archive name.
    EXPECT_EQ(source.name.find(".."), std::string::npos) << source.name;
    names.insert(source.name);
  }
  EXPECT_TRUE(names.count("se\\alias.wav"));
  EXPECT_TRUE(names.count("se\\noise.wav"));
  EXPECT_TRUE(names.count("outside\\o.txt"));
  EXPECT_FALSE(names.count("se\\up\\empty.txt"));  // the loop is not entered
}

TEST_F(WriterTest, NamesThatCollideAfterLowerCasingAreRefused) {
  // Lower-casing turns this into empty.txt, which the fixture already has. The test needs a
  // case-sensitive file system, as otherwise both names would be one file.
  WriteBytes("src/EMPTY.TXT", "");
  std::vector<PackSource> sources;
  std::string error;
  EXPECT_FALSE(CollectFiles("src", sources, error));
  EXPECT_NE(error.find("same archive name"), std::string::npos);
}

}  // namespace
}  // namespace qandor::test
