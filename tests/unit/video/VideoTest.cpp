// Video playback on the headless backend: the frames the window shows at
// chosen times, clicks, the video's sound, bad files, archived videos and
// StopAllSound. The fixtures are made by tools/make_video_fixtures.sh:
// colours.avi (red, green, blue, white, 250 ms each, a tone), colours.mpg
// (red, green, blue, 400 ms each, a tone) and quadrants.avi (red, green,
// blue, white quarters for 500 ms, no sound).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include "../sound/SoundFixture.h"
#include "app/WiredInterpreter.h"
#include "core/GraphicsState.h"
#include "platform/Replay.h"
#include "shell/WebPage.h"
#include "sound/MediaMusic.h"
#include "sound/Mixer.h"
#include "sound/Sound.h"
#include "tools/qnatool/ArchiveWriter.h"
#include "video/VideoDecoder.h"
#include "video/VideoPlayer.h"

namespace qandor::test {
namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

class VideoTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    for (const char* name : {"colours.avi", "colours.mpg", "quadrants.avi"}) {
      std::string command = std::string("cp '") + QANDOR_VIDEO_FIXTURES + "/" + name + "' .";
      ASSERT_EQ(system(command.c_str()), 0);
    }
    platform.SetWindowShotHook([this](const std::string& name) {
      shots_[name] = platform.WindowContents();
      shotPixels_[name] = {Pixel(name, 0.5, 0.5), Pixel(name, 0.25, 0.25), Pixel(name, 0.75, 0.25),
                           Pixel(name, 0.25, 0.75), Pixel(name, 0.75, 0.75)};
      if (onShot_) onShot_(name);
    });
  }

  void Replay(const std::string& text) {
    std::vector<ReplayEvent> events;
    std::string error;
    ASSERT_TRUE(ParseReplay(text, events, error)) << error;
    platform.SetReplay(std::move(events));
  }

  // The window's colour at a fraction of its width and height, as 0xRRGGBB.
  uint32_t Pixel(const std::string& shot, double fx, double fy) {
    const PixelView& v = shots_[shot];
    int x = static_cast<int>(fx * v.width), y = static_cast<int>(fy * v.height);
    const uint8_t* p = v.bits + static_cast<size_t>(v.height - 1 - y) * v.stride + 3 * x;
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  }
  // Every channel within a codec's rounding of the expected colour.
  static bool Near(uint32_t got, uint32_t want) {
    for (int shift : {0, 8, 16}) {
      if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 16)
        return false;
    }
    return true;
  }
  static std::string Hex(uint32_t c) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", c);
    return text;
  }
  // Centre, top left, top right, bottom left, bottom right.
  std::vector<uint32_t>& ShotPixels(const std::string& name) { return shotPixels_[name]; }

  long Ms(int variable) { return in.vars.numbers[static_cast<size_t>(variable)]; }

  std::map<std::string, PixelView> shots_;
  std::map<std::string, std::vector<uint32_t>> shotPixels_;
  std::function<void(const std::string&)> onShot_;
};

TEST(VideoDestinationTest, AviKeepsItsTwoSizesAndMpegFillsTheScreen) {
  struct Case {
    VideoKind kind;
    int width, height, wantWidth, wantHeight;
  } cases[] = {
      {VideoKind::Avi, 640, 480, 640, 480},  {VideoKind::Avi, 800, 600, 800, 600},
      {VideoKind::Avi, 400, 300, 800, 600},  {VideoKind::Avi, 320, 240, 800, 600},
      {VideoKind::Mpeg, 640, 480, 640, 480}, {VideoKind::Mpeg, 320, 240, 320, 240},
  };
  for (const Case& c : cases) {
    Size size = VideoDestination(c.kind, c.width, c.height);
    EXPECT_EQ(size.width, c.wantWidth) << c.width;
    EXPECT_EQ(size.height, c.wantHeight) << c.width;
  }
}

TEST_F(VideoTest, TheWindowShowsTheFrameThatIsDue) {
  // The script starts at virtual time 0; the AVI's frames change every
  // 250 ms, the MPEG's (after it, from about 1000 ms) every 400 ms.
  struct Case {
    const char* shot;
    uint32_t time, colour;
  } cases[] = {
      {"a1", 125, kRed},  {"a2", 375, kGreen},  {"a3", 625, kBlue},  {"a4", 875, kWhite},
      {"m1", 1200, kRed}, {"m2", 1600, kGreen}, {"m3", 2000, kBlue},
  };
  std::string replay;
  for (const Case& c : cases) replay += std::to_string(c.time) + " wshot " + c.shot + "\n";
  Replay(replay);
  Run("resettimer\navi \"colours.avi\",0\ngettimer %1\nmpegplay \"colours.mpg\",0\ngettimer %2");
  for (const Case& c : cases) {
    for (uint32_t got : ShotPixels(c.shot)) {
      EXPECT_TRUE(Near(got, c.colour)) << c.shot << ": " << Hex(got) << " for " << Hex(c.colour);
    }
  }
  EXPECT_NEAR(Ms(1), 1000, 20);  // four frames of 250 ms
  EXPECT_NEAR(Ms(2), 2200, 40);  // and 1.2 s of MPEG
}

TEST_F(VideoTest, FramesAreScaledToTheDestinationTheRightWayUp) {
  // Quarters: red top left, green top right, blue bottom left, white bottom
  // right. A 400 x 300 screen shows the top-left quarter of the AVI's
  // 800 x 600 destination; `mpegplay` fills any screen.
  struct Case {
    const char* command;
    int width, height;
    std::vector<uint32_t> want;  // centre, then the four quarters
  } cases[] = {
      {"avi", 640, 480, {0, kRed, kGreen, kBlue, kWhite}},
      {"avi", 400, 300, {kRed, kRed, kRed, kRed, kRed}},
      {"mpegplay", 400, 300, {0, kRed, kGreen, kBlue, kWhite}},
  };
  for (const Case& c : cases) {
    in.shell.screenWidth = c.width;
    in.shell.screenHeight = c.height;
    uint32_t now = platform.Now();
    Replay(std::to_string(now + 250) + " wshot q\n");
    Run(std::string(c.command) + " \"quadrants.avi\",0");
    ASSERT_EQ(shots_["q"].width, c.width) << c.command;
    std::vector<uint32_t>& got = ShotPixels("q");
    for (size_t i = 1; i < got.size(); ++i) {
      EXPECT_TRUE(Near(got[i], c.want[i]))
          << c.command << " " << c.width << " corner " << i << ": " << Hex(got[i]);
    }
    if (c.want[0] != 0) {
      EXPECT_TRUE(Near(got[0], c.want[0])) << Hex(got[0]);
    }
    shots_.clear();
  }
}

TEST_F(VideoTest, AClickStopsTheVideoOnlyWhenAsked) {
  struct Case {
    int clickStops;
    long endsAt;
  } cases[] = {{1, 300}, {0, 1000}};
  for (const Case& c : cases) {
    ReleaseSound(in);
    uint32_t start = platform.Now();
    size_t at = platform.RenderedAudioFrames();
    Replay(std::to_string(start + 300) + " click 10 10\n");
    Run("resettimer\navi \"colours.avi\"," + std::to_string(c.clickStops) + "\ngettimer %1\nwait 500");
    EXPECT_NEAR(Ms(1), c.endsAt, 20) << c.clickStops;
    // The sound stops with the picture.
    std::vector<int16_t> left = Left();
    size_t stop = at + static_cast<size_t>(c.endsAt + 20) * 44100 / 1000;
    long after = 0;
    for (size_t i = stop; i < at + (c.endsAt + 400) * 44100 / 1000 && i < left.size(); ++i)
      after += left[i] != 0;
    EXPECT_EQ(after, 0) << c.clickStops;
    in.shell.leftClicked = 0;
  }
}

TEST_F(VideoTest, TheVideosSoundPlaysAtItsVolume) {
  // `avi` plays at full volume; `mpegplay` follows the music volume.
  struct Case {
    const char* script;
    int minPeak, maxPeak;
  } cases[] = {
      {"bgmvol 0\navi \"colours.avi\",0", 14000, 18500},
      {"bgmvol 100\nmpegplay \"colours.mpg\",0", 14000, 18500},
      {"bgmvol 50\nmpegplay \"colours.mpg\",0", 3000, 4800},  // -12.5 dB
      {"bgmvol 0\nmpegplay \"colours.mpg\",0", 0, 2},
  };
  for (const Case& c : cases) {
    ReleaseSound(in);
    size_t at = platform.RenderedAudioFrames();
    Run(c.script);
    std::vector<int16_t> left = Left();
    int peak = 0;
    long sounding = 0;
    for (size_t i = at; i < left.size(); ++i) {
      peak = std::max(peak, std::abs(int{left[i]}));
      sounding += left[i] != 0;
    }
    EXPECT_GE(peak, c.minPeak) << c.script;
    EXPECT_LE(peak, c.maxPeak) << c.script;
    if (c.minPeak > 0) {
      EXPECT_GT(sounding, 30000) << c.script;  // most of a second
    }
  }
}

TEST_F(VideoTest, BgmVolumeChangesTheSoundOfAPlayingMpeg) {
  // The volume is set from inside the video, as the menu's dialog would.
  onShot_ = [this](const std::string&) { SetMediaVolume(in, 100); };
  Replay("500 wshot quiet\n");
  Run("mpegplay \"colours.mpg\",0");
  std::vector<int16_t> left = Left();
  long before = 0, after = 0;
  for (size_t i = 0; i < 22050 && i < left.size(); ++i) before += left[i] != 0;
  for (size_t i = 22491; i < left.size(); ++i) after += std::abs(int{left[i]}) > 2;
  EXPECT_GT(before, 15000);
  EXPECT_EQ(after, 0);
}

TEST_F(VideoTest, MissingVideoIsALoadErrorUnlessNoLoadError) {
  FatalError error = RunError("avi \"nothere.avi\",1");
  EXPECT_EQ(error.title, "ロードエラー");
  EXPECT_NE(error.message.find("ファイルnothere.aviを開けません。"), std::string::npos) << error.message;
  in.persist.noLoadError = 1;
  Run("mpegplay2 %5,\"nothere.mpg\",1\navi \"nothere.avi\",1\nmov %6,1");
  EXPECT_EQ(Ms(5), 1);
  EXPECT_EQ(Ms(6), 1);
}

TEST_F(VideoTest, Mpegplay2WantsANumericVariable) {
  FatalError error = RunError("mpegplay2 $1,\"colours.mpg\",0");
  EXPECT_EQ(error.title, "構文エラー");
  EXPECT_NE(error.message.find("mpegplay2の第一引数は数字変数です。"), std::string::npos);
}

TEST_F(VideoTest, BadFilesEndTheVideoEarlyWithOneLineAndTheGameGoesOn) {
  std::string avi;
  {
    std::ifstream f("colours.avi", std::ios::binary);
    avi.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // Cut inside the third frame: the header still says four. Cut after the
  // third, the file's own length is measured from the three frames left and
  // only the header's frame count tells the fourth is missing.
  Write("cut.avi", avi.substr(0, avi.size() * 7 / 10));
  Write("cut3.avi", avi.substr(0, avi.size() * 8 / 10));
  Write("junk.mpg", std::string(5000, '\x5a'));
  Write("empty.avi", "");
  struct Case {
    const char* script;
    long result, maxMs;
    const char* says;
  } cases[] = {
      {"mpegplay2 %1,\"junk.mpg\",0", 0, 20, "qandor: video junk.mpg: "},
      {"mpegplay2 %1,\"empty.avi\",0", 0, 20, "qandor: video empty.avi: "},
      {"mpegplay2 %1,\"cut.avi\",0", 1, 600, "qandor: video cut.avi: ends early"},
      {"mpegplay2 %1,\"cut3.avi\",0", 1, 800, "qandor: video cut3.avi: ends early"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    Run(std::string("resettimer\n") + c.script + "\ngettimer %2\nmov %3,7");
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Ms(1), c.result) << c.script;
    EXPECT_LE(Ms(2), c.maxMs) << c.script;
    EXPECT_EQ(Ms(3), 7) << c.script;
    EXPECT_EQ(said.rfind(c.says, 0), 0u) << c.script << ": " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

TEST_F(VideoTest, TheDecoderOpensNoOtherFileThanTheOneNamed) {
  // A list naming a playable video: following it would let a file make
  // FFmpeg read any other file (or a device that never ends).
  Write("list.ffconcat", "ffconcat version 1.0\nfile 'colours.avi'\n");
  std::string error;
  EXPECT_EQ(VideoDecoder::Open(folder_ + "/list.ffconcat", error), nullptr);
  EXPECT_NE(VideoDecoder::Open(folder_ + "/colours.avi", error), nullptr) << error;
}

TEST_F(VideoTest, ArchivedVideoPlaysFromAWorkCopyThatIsRemovedAfterwards) {
  ASSERT_EQ(system("mkdir -p src && mv colours.avi src/"), 0);
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(CreateArchive("arc.qna", {{"movie\\colours.avi", "src/colours.avi"}}, false, PackMethod::Stored,
                            notes, error))
      << error;
  in.archive.archiveMode = 1;
  long copiesWhilePlaying = -1;
  onShot_ = [&](const std::string&) {
    copiesWhilePlaying = std::system("test -n \"$(ls work)\"") == 0 ? 1 : 0;
  };
  Replay("400 wshot during\n");
  Run("resettimer\navi \"movie\\colours.avi\",0\ngettimer %1");
  EXPECT_EQ(copiesWhilePlaying, 1);
  EXPECT_TRUE(Near(ShotPixels("during")[0], kGreen)) << Hex(ShotPixels("during")[0]);
  EXPECT_NEAR(Ms(1), 1000, 20);
  EXPECT_EQ(std::system("test -z \"$(ls work)\""), 0) << "the work copy is left";
  EXPECT_TRUE(in.sound.videoWorkCopy.empty());
}

TEST_F(VideoTest, TheWindowKeepsWorkingWhileAVideoPlays) {
  // Alt+Enter switches to full screen and the video plays on to its end.
  Replay("300 key alt down\n310 key enter down\n320 key enter up\n330 key alt up\n");
  Run("resettimer\navi \"colours.avi\",1\ngettimer %1");
  EXPECT_TRUE(platform.FullScreen());
  EXPECT_NEAR(Ms(1), 1000, 20);

  // The close box, confirmed, ends the run from inside the video; the work
  // copy goes and the sound stops.
  ASSERT_EQ(system("mkdir -p src && mv colours.avi src/"), 0);
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(
      CreateArchive("arc.qna", {{"colours.avi", "src/colours.avi"}}, false, PackMethod::Stored, notes, error))
      << error;
  in.archive.archiveMode = 1;
  uint32_t start = platform.Now();
  Replay(std::to_string(start + 300) + " answer yes\n" + std::to_string(start + 300) + " close\n");
  Run("avi \"colours.avi\",0\nmov %2,1");
  EXPECT_EQ(Ms(2), 0) << "the script went on after the close";
  EXPECT_NEAR(platform.Now(), start + 300, 20);
  EXPECT_EQ(in.sound.videoPlaying + in.graphics.plugins.paintSuspended, 0);
  EXPECT_FALSE(in.sound.mixer && in.sound.mixer->IsPlaying(kVideoSlot));
  EXPECT_EQ(std::system("test -z \"$(ls work)\""), 0) << "the work copy is left";
}

TEST_F(VideoTest, StopAllSoundEndsAPlayingVideo) {
  ASSERT_EQ(system("mkdir -p src && mv colours.mpg src/"), 0);
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(
      CreateArchive("arc.qna", {{"colours.mpg", "src/colours.mpg"}}, false, PackMethod::Stored, notes, error))
      << error;
  in.archive.archiveMode = 1;
  onShot_ = [this](const std::string&) { StopAllSound(in); };
  Replay("300 wshot stop\n");
  Run("resettimer\nmpegplay \"colours.mpg\",0\ngettimer %1");
  EXPECT_NEAR(Ms(1), 300, 20);
  EXPECT_EQ(std::system("test -z \"$(ls work)\""), 0) << "the work copy is left";
  std::vector<int16_t> left = Left();
  long after = 0;
  for (size_t i = 310 * 441 / 10; i < left.size(); ++i) after += left[i] != 0;
  EXPECT_EQ(after, 0);
  EXPECT_EQ(in.sound.videoPlaying, 0);
  EXPECT_EQ(in.graphics.plugins.paintSuspended, 0);
}

TEST_F(VideoTest, TheGamePictureStaysAwayWhileTheVideoPlaysAndComesBackAfter) {
  CreateScreenSurfaces(in.graphics, 640, 480);
  ImageObject& display = in.graphics.displaySurface;
  display.FillImage(0, 0, display.dib.width, display.dib.height, 0x555555);
  // WM_PAINT while the video plays would bring the game picture back.
  onShot_ = [this](const std::string& name) {
    if (name == "first") platform.PostMessage({WM_PAINT, 0, 0});
  };
  Replay("100 wshot first\n200 wshot second\n1100 wshot after\n");
  Run("avi \"colours.avi\",0\nwait 200");
  EXPECT_TRUE(Near(ShotPixels("second")[0], kRed)) << Hex(ShotPixels("second")[0]);
  EXPECT_EQ(ShotPixels("after")[0], 0x555555u) << Hex(ShotPixels("after")[0]);
}

}  // namespace
}  // namespace qandor::test

namespace qandor::test {
namespace {

// A headless backend that claims a window and records what it starts.
class WindowedHeadlessPlatform : public HeadlessPlatform {
 public:
  bool HasWindow() const override { return window; }
  bool LaunchProgram(const std::vector<std::string>& argv, const std::vector<std::string>&) override {
    launched.push_back(argv);
    return opener;
  }
  bool window = true;
  bool opener = true;
  std::vector<std::vector<std::string>> launched;
};

TEST(WebPageTest, ThePageOpensInTheBrowserAndTheGameWaitsForAClick) {
  struct Case {
    bool window, opener;
    size_t launches;
    uint32_t endsAt;
    const char* says;
  } cases[] = {
      {true, true, 1, 300, ""},
      {true, false, 1, 0, "qandor: ie help\\index.html: xdg-open cannot be started; the game goes on\n"},
      {false, true, 0, 0, "qandor: ie help\\index.html: no browser without a window; the game goes on\n"},
  };
  for (const Case& c : cases) {
    WindowedHeadlessPlatform platform;
    platform.window = c.window;
    platform.opener = c.opener;
    std::vector<ReplayEvent> events;
    std::string error;
    // The click made before the page opened does not count.
    ASSERT_TRUE(ParseReplay("300 click 10 10\n", events, error)) << error;
    platform.SetReplay(std::move(events));
    WiredInterpreter in{platform};
    in.shell.gameFolder = "/games/one";
    in.shell.leftClicked = 1;
    testing::internal::CaptureStderr();
    ShowHtmlPage(in, "help\\index.html");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.says);
    ASSERT_EQ(platform.launched.size(), c.launches);
    if (c.launches) {
      EXPECT_EQ(platform.launched[0], (std::vector<std::string>{"xdg-open", "/games/one/help/index.html"}));
    }
    EXPECT_NEAR(platform.Now(), c.endsAt, 2) << c.window << c.opener;
    EXPECT_EQ(in.sound.pageOpen + in.graphics.plugins.paintSuspended, 0);
  }
}

}  // namespace
}  // namespace qandor::test
