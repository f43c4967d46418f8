// Runs picture scripts on a small screen in a private game folder.
#pragma once

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/MainLoop.h"
#include "core/ProgramExit.h"
#include "graphics/ScreenReset.h"
#include "graphics/decoders/BmpDecoder.h"
#include "script/Labels.h"
#include "tests/unit/graphics/GraphicsFixture.h"

namespace qandor::test {

// Gives each test a temporary folder as its current directory, so that relative file names in a
// script resolve there, and plays script text through the main loop. The constructor enters the
// folder and resets the graphics; Run then rebuilds the script inside `in` and executes it. Run
// itself clears neither variables nor screen, so a second Run in one test goes on from what the
// first left. Results are read back through Shown, FatalMessage or `in`.
class PictureScriptTest : public GraphicsTest {
 public:
  std::string oldFolder;
  std::string folder;

  PictureScriptTest() {
    char cwd[PATH_MAX];
    oldFolder = getcwd(cwd, sizeof cwd) ? cwd : ".";
    std::string pattern = ::testing::TempDir() + "/qandor_pictures_XXXXXX";
    folder = mkdtemp(pattern.data()) ? pattern : ::testing::TempDir();
    if (chdir(folder.c_str()) != 0) ADD_FAILURE() << "chdir";
    in.graphics.humanPos[0] = kWidth / 4;
    in.graphics.humanPos[1] = kWidth / 2;
    in.graphics.humanPos[2] = kWidth * 3 / 4;
    ResetGraphics(in);
  }
  ~PictureScriptTest() override {
    // The folder is left before it is deleted, so the process does not stay in a removed
    // directory.
    if (chdir(oldFolder.c_str()) != 0) ADD_FAILURE() << "chdir back";
    std::filesystem::remove_all(folder);
  }

  // Writes a 24-bit BMP file of the given colours.
  void WritePicture(const std::string& name, int width, int height,
                    const std::function<uint32_t(int, int)>& colour) {
    ImageObject image;
    Paint(image, width, height, colour);
    ASSERT_TRUE(SaveBmpFile(image.dib, name));
  }

  // Runs `body` from `*start` until `end`; a fatal error is rethrown.
  void Run(const std::string& body) {
    in.script.text = "*start\n" + body + "\nend\n";
    in.script.numberedText = 1;
    for (auto& end : in.script.fileEndOffsets) end = kMissingFileEnd;
    // Offset of the closing newline: the body "game" makes a text of 16 characters, so 15 is
    // stored.
    in.script.fileEndOffsets[0] = static_cast<int32_t>(in.script.text.size() - 1);
    in.script.position = 0;
    CollectLabels(in);
    JumpToLabel(in, "start");
    try {
      RunMainLoop(in, 0);
    } catch (const ProgramExit&) {
    }
  }
  std::string FatalMessage(const std::string& body) {
    try {
      Run(body);
    } catch (const FatalError& e) {
      return e.message;
    }
    return "(no error)";
  }
  Bgr Shown(int x, int y) { return platform.At(x, y); }
};

}  // namespace qandor::test
