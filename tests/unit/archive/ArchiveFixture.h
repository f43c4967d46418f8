// Helpers for the archive tests: a private temporary game folder made the
// current directory, and a writer of raw archive bytes so that tests can
// build exactly the (possibly broken) directory they need.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../script/ScriptFixture.h"

namespace qandor::test {

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

inline std::string ReadBytes(const std::string& path) {
  std::string out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "<missing>";
  char block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) out.append(block, n);
  std::fclose(f);
  return out;
}

inline void PutBig(std::string& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// A qna archive (or, with `scrunarc`, the built-in plug-in format) whose
// entry offsets follow the bodies in order, unless given explicitly.
struct RawArchive {
  struct Item {
    std::string name;
    uint8_t method = 0;
    std::string body;
    int64_t offset = -1;          // -1: next free position
    int64_t storedLength = -1;    // -1: body size
    int64_t unpackedLength = -1;  // -1: body size
  };
  std::vector<Item> items;
  bool qn2 = false;
  bool scrunarc = false;
  int64_t entryCount = -1;  // -1: the number of items
  int64_t dataStart = -1;   // -1: just behind the directory

  RawArchive& Add(std::string name, std::string body, uint8_t method = 0) {
    Item item;
    item.name = std::move(name);
    item.body = std::move(body);
    item.method = method;
    items.push_back(std::move(item));
    return *this;
  }

  std::string Directory(uint32_t start) const {
    std::string dir;
    PutBig(dir, static_cast<uint32_t>(entryCount < 0 ? items.size() : entryCount), 2);
    PutBig(dir, start, 4);
    uint32_t next = 0;
    for (const Item& item : items) {
      dir += item.name;
      dir.push_back('\0');
      if (!scrunarc) dir.push_back(static_cast<char>(item.method));
      uint32_t size = static_cast<uint32_t>(item.body.size());
      PutBig(dir, item.offset < 0 ? next : static_cast<uint32_t>(item.offset), 4);
      PutBig(dir, item.storedLength < 0 ? size : static_cast<uint32_t>(item.storedLength), 4);
      if (!scrunarc)
        PutBig(dir, item.unpackedLength < 0 ? size : static_cast<uint32_t>(item.unpackedLength), 4);
      next += size;
    }
    return dir;
  }

  std::string Bytes() const {
    uint32_t start = static_cast<uint32_t>(Directory(0).size());
    if (dataStart >= 0) start = static_cast<uint32_t>(dataStart);
    std::string out = qn2 ? std::string("Q") : std::string();
    out += Directory(start);
    if (out.size() - (qn2 ? 1 : 0) < start) out.resize(start + (qn2 ? 1 : 0), '\0');
    for (const Item& item : items) out += item.body;
    return out;
  }

  void Write(const std::string& path) const { WriteBytes(path, Bytes()); }
};

// A fresh interpreter in a private temporary folder that is the current
// directory for the test; the work folder lies inside it.
class ArchiveTest : public ScriptTest {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    char pattern[] = "/tmp/qandor-archive-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    ASSERT_EQ(mkdir("work", 0700), 0);
    in.shell.workFolder = folder_ + "/work/";
    in.archive.archiveMode = 1;
  }
  void TearDown() override {
    ASSERT_EQ(chdir(previous_.c_str()), 0);
    std::string command = "rm -rf '" + folder_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string folder_;
  std::string previous_;
};

}  // namespace qandor::test
