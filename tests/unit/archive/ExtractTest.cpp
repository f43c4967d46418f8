// Work copies out of the archives: stored and LZSS entries, plug-in archives, scrunarc.
#include <sys/stat.h>

#include "ArchiveFixture.h"
#include "archive/Lzss.h"
#include "archive/PluginArchives.h"
#include "archive/ResourceLookup.h"
#include "platform/Paths.h"

namespace qandor::test {
namespace {

// Runs archive entries through ExtractToWorkFile and checks the work copy it leaves. The name
// passed in is also the result: on success it becomes the path of the copy, and when no archive
// delivers the entry the call returns false. A qna entry that is found but cannot be copied raises
// the fatal open error instead. Registered plug-in archives come after the qna archives. Lzss()
// makes packed bodies; RawArchive takes the body size for both lengths, so an entry that is to be
// decoded needs its unpacked length set separately.
std::string Lzss(const std::string& text) {
  std::vector<uint8_t> packed = LzssEncode(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return std::string(packed.begin(), packed.end());
}

class ExtractTest : public ArchiveTest {
 protected:
  std::string Work(const std::string& base) { return in.shell.workFolder + base; }
  // Files left in the work folder.
  int WorkFiles() {
    int count = 0;
    // -A counts dot files as well but not "." and "..", so an empty folder gives 0.
    std::string command = "ls -A '" + in.shell.workFolder + "' | wc -l";
    std::FILE* p = popen(command.c_str(), "r");
    if (p && std::fscanf(p, "%d", &count) != 1) count = -1;
    if (p) pclose(p);
    return count;
  }
};

TEST_F(ExtractTest, CopiesStoredAndLzssEntriesUnderTheBaseName) {
  std::string text = "ざわざわ、ざわざわ。 the same words, the same words, the same words.";
  RawArchive archive;
  archive.qn2 = true;
  archive.Add("se\\click.wav", "RIFF....WAVE").Add("voice\\long.txt", Lzss(text), 2);
  archive.items[1].unpackedLength = static_cast<int64_t>(text.size());
  archive.Write("arc.qna");
  in.archive.qn2Layout = 1;

  std::string name = "se/click.wav";
  ASSERT_TRUE(ExtractToWorkFile(in, name));
  EXPECT_EQ(name, Work("click.wav"));
  EXPECT_EQ(ReadBytes(name), "RIFF....WAVE");

  name = "VOICE\\Long.txt";
  ASSERT_TRUE(ExtractToWorkFile(in, name));
  EXPECT_EQ(name, Work("Long.txt"));  // the request's letter case
  EXPECT_EQ(ReadBytes(name), text);
}

TEST_F(ExtractTest, AbsentNameLeavesTheNameUnchanged) {
  RawArchive().Add("a.txt", "x").Write("arc.qna");
  std::string name = "b.txt";
  EXPECT_FALSE(ExtractToWorkFile(in, name));
  EXPECT_EQ(name, "b.txt");
  in.archive.archiveMode = 0;
  name = "a.txt";
  EXPECT_FALSE(ExtractToWorkFile(in, name));
  EXPECT_EQ(name, "a.txt");
}

TEST_F(ExtractTest, UnknownMethodGivesAnEmptyCopy) {
  RawArchive().Add("odd.bin", "data", 7).Write("arc.qna");
  std::string name = "odd.bin";
  ASSERT_TRUE(ExtractToWorkFile(in, name));
  // ReadBytes gives "<missing>" for an absent file, so the empty string proves that the copy was
  // created.
  EXPECT_EQ(ReadBytes(name), "");
}

TEST_F(ExtractTest, CopiesThatCannotBeMadeAreTheOpenError) {
  struct Case {
    const char* what;
    RawArchive archive;
    std::string request;
  };
  RawArchive spb;
  spb.Add("pic.bmp", "xx", 1);
  RawArchive shortBody;
  shortBody.Add("cut.wav", "abc");
  // The entry claims 1000 bytes while only the 3 of its body follow. The stored length stays at 3,
  // so looking at that field alone would not reveal the shortage.
  shortBody.items[0].unpackedLength = 1000;
  RawArchive farOffset;
  farOffset.Add("far.wav", "abc");
  farOffset.items[0].offset = 1 << 30;
  RawArchive lzssFar;  // an LZSS body that starts beyond the end of the file
  lzssFar.Add("far.ogg", Lzss("music"), 2);
  lzssFar.items[0].offset = 1 << 20;
  RawArchive dots;
  // Both names are found in the archive; what fails is the base name behind the last backslash,
  // ".." or nothing, which cannot name a file.
  dots.Add("se\\..", "x").Add("se\\", "y");
  Case cases[] = {
      {"SPB picture", spb, "pic.bmp"},
      {"stored length past the end", shortBody, "cut.wav"},
      {"offset past the end", farOffset, "far.wav"},
      {"LZSS body past the end", lzssFar, "far.ogg"},
      {"base name ..", dots, "se\\.."},
      {"empty base name", dots, "se\\"},
  };
  for (Case& c : cases) {
    c.archive.Write("arc.qna");
    std::string name = c.request;
    FatalError error = ExpectFatal([&] { ExtractToWorkFile(in, name); });
    EXPECT_EQ(error.title, "エラー") << c.what;
    EXPECT_EQ(error.message, c.request + "が開けませんでした。") << c.what;
    EXPECT_EQ(WorkFiles(), 0) << c.what;  // nothing half-written is left
  }
}

TEST_F(ExtractTest, EntryNamesNeverWriteOutsideTheWorkFolder) {
  RawArchive()
      .Add("..\\..\\escape.txt", "1")
      .Add("\\abs\\root.txt", "2")
      .Add("c:\\drive.txt", "3")
      .Write("arc.qna");
  for (const char* request : {"..\\..\\escape.txt", "/abs/root.txt", "C:\\drive.txt"}) {
    std::string name = request;
    ASSERT_TRUE(ExtractToWorkFile(in, name)) << request;
    // rfind with position 0 tests for a prefix; the next check then allows no further "/", so the
    // copy lies directly in the work folder.
    EXPECT_EQ(name.rfind(in.shell.workFolder, 0), 0u) << request;
    EXPECT_EQ(name.find('/', in.shell.workFolder.size()), std::string::npos) << request;
  }
  EXPECT_FALSE(IsRegularFile(folder_ + "/escape.txt"));
  EXPECT_EQ(WorkFiles(), 3);
}

// ---- plug-in archives ------------------------------------------------------

TEST_F(ExtractTest, ArcRegistrationsAreLowerCasedAndCountedToFifty) {
  ASSERT_TRUE(AddArchiveRegistration(in, "Data.SAR|C:\\Plug\\ScrUnArc.dll"));
  EXPECT_EQ(in.archive.registrations[0], "data.sar|c:\\plug\\scrunarc.dll");
  // With the one above this makes 50. Repeated text takes a new slot each time, so nothing is
  // merged, and the next call is refused.
  for (int i = 1; i < 50; ++i) ASSERT_TRUE(AddArchiveRegistration(in, "x|y.dll"));
  EXPECT_FALSE(AddArchiveRegistration(in, "x|y.dll"));
}

TEST_F(ExtractTest, BuiltInReaderServesScrunarcRegistrations) {
  RawArchive sar;
  sar.scrunarc = true;
  sar.Add("se\\click.wav", "click!").Add("BG.BMP", "upper");
  sar.Write("data.sar");
  // No such DLL exists here; the file name scrunarc.dll at the end of the path is enough to select
  // the built-in reader.
  AddArchiveRegistration(in, "data.sar|C:\\Plug\\ScrUnArc.dll");
  std::string name = "Se/Click.wav";
  ASSERT_TRUE(ExtractToWorkFile(in, name));
  // The copy is in lower case although the request was not, unlike the copies from qna archives,
  // which keep the request's case.
  EXPECT_EQ(name, Work("click.wav"));
  EXPECT_EQ(ReadBytes(name), "click!");
  EXPECT_TRUE(in.archive.pluginModules.empty());  // no module was loaded
  name = "BG.BMP";
  EXPECT_FALSE(ExtractToWorkFile(in, name));
}

TEST_F(ExtractTest, QnaArchivesComeBeforeRegistrations) {
  RawArchive().Add("a.wav", "from qna").Write("arc.qna");
  RawArchive sar;
  sar.scrunarc = true;
  sar.Add("a.wav", "from sar").Add("b.wav", "only sar");
  sar.Write("data.sar");
  AddArchiveRegistration(in, "data.sar|scrunarc.dll");
  std::string name = "a.wav";
  ASSERT_TRUE(ExtractToWorkFile(in, name));
  EXPECT_EQ(ReadBytes(name), "from qna");
  name = "b.wav";
  ASSERT_TRUE(ExtractToWorkFile(in, name));
  EXPECT_EQ(ReadBytes(name), "only sar");
}

TEST_F(ExtractTest, BrokenBuiltInArchivesDeliverNothing) {
  RawArchive good;
  good.scrunarc = true;
  good.Add("a.wav", "abc").Add("b.wav", "def");
  std::string bytes = good.Bytes();
  RawArchive longBody = good;
  longBody.items[1].storedLength = 500;
  RawArchive farEmpty = good;  // nothing to copy, but from beyond the end
  farEmpty.items[1].offset = 1 << 20;
  farEmpty.items[1].storedLength = 0;
  struct Case {
    const char* what;
    std::string bytes;
    const char* request;
  };
  // The first cut falls just behind the name's terminator (5 characters and a zero byte), so
  // offset and length are missing; the second leaves 4 of the 6 header bytes.
  const Case cases[] = {
      {"cut inside the second entry", bytes.substr(0, bytes.find("b.wav") + 6), "b.wav"},
      {"header cut", bytes.substr(0, 4), "a.wav"},
      {"body past the end", longBody.Bytes(), "b.wav"},
      {"empty body beyond the end", farEmpty.Bytes(), "b.wav"},
  };
  AddArchiveRegistration(in, "data.sar|plugins\\scrunarc.dll");
  // A registration without its archive file and one without the bar stay in place for every case;
  // they must be passed over without an error.
  AddArchiveRegistration(in, "missing.sar|scrunarc.dll");
  AddArchiveRegistration(in, "no bar here");
  for (const Case& c : cases) {
    WriteBytes("data.sar", c.bytes);
    std::string name = c.request;
    // Unlike a damaged qna body, this is a plain miss and not a fatal error.
    EXPECT_FALSE(ExtractToWorkFile(in, name)) << c.what;
    EXPECT_EQ(WorkFiles(), 0) << c.what;
  }
}

#ifdef QANDOR_TEST_ARCHIVE_PLUGIN
// The test plug-in (tests/plugins/TestArchivePlugin.cpp) holds one file,
// "inner\\hello.txt", and writes it as "hello.txt" into the destination.
TEST_F(ExtractTest, PluginArchivesGoThroughTheModuleCache) {
  // Installed as Plug.so but registered as plug.dll: the lookup has to swap the extension and
  // ignore case, since registrations are lowered.
  ASSERT_EQ(std::system(("cp '" + std::string(QANDOR_TEST_ARCHIVE_PLUGIN) + "' Plug.so").c_str()), 0);
  WriteBytes("data.pak", "anything");
  AddArchiveRegistration(in, "data.pak|missing.dll");
  // Same archive again: the plug-in that cannot be loaded must not end the search before this one.
  AddArchiveRegistration(in, "data.pak|plug.dll");
  AddArchiveRegistration(in, "other.pak|plug.dll");
  std::string name = "Inner/Hello.txt";
  ASSERT_TRUE(ExtractToWorkFile(in, name));
  EXPECT_EQ(name, Work("hello.txt"));
  EXPECT_EQ(ReadBytes(Work("hello.txt")), "hello from the plug-in");
  name = "inner/absent.txt";
  EXPECT_FALSE(ExtractToWorkFile(in, name));
  // One slot per path: the missing plug-in is remembered as missing, the
  // other is loaded once for both registrations.
  ASSERT_EQ(in.archive.pluginModules.size(), 2u);
  EXPECT_EQ(in.archive.pluginModules[0].handle, nullptr);
  EXPECT_NE(in.archive.pluginModules[1].handle, nullptr);
}
#endif

}  // namespace
}  // namespace qandor::test
