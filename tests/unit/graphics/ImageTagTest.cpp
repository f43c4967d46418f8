// Image tags: the grammar, string image sizes, and loads with their tag settings and errors.
#include <gtest/gtest.h>

#include <string>

#include "../archive/ArchiveFixture.h"
#include "PictureFixtures.h"
#include "archive/Lzss.h"
#include "glyphs/GlyphRasteriser.h"
#include "glyphs/MulTable.h"
#include "graphics/ImageTag.h"
#include "graphics/SpbCodec.h"
#include "graphics/StringImage.h"
#include "script/Dispatch.h"
#include "script/Expressions.h"
#include "script/Readers.h"
#include "script/Variables.h"

namespace qandor {
namespace {

using qandor::test::ReadBytes;
using qandor::test::WriteBytes;

// ---- The tag grammar ----

TEST(ImageTagGrammar, ReadsModesOptionsAndFileNames) {
  // The parser gets 3 as the default mode, so tags without a mode letter end with mode 3. After
  // the slash come cells, delay and loop mode. A delay of 0 is stored as 0xffffff, and a list in
  // angle brackets sets the delay to -1 and fills cellDelays instead. Cell counts below one are
  // raised to one.
  struct Case {
    const char* tag;
    int mode;
    int cells;
    int delay;
    int loop;
    const char* file;
  } cases[] = {
      {"bg.bmp", 3, 1, 0, 0, "bg.bmp"},
      {":a;face.bmp", 1, 1, 0, 0, "face.bmp"},
      {":l/3,160,2;cursor0.bmp", 0, 3, 160, 2, "cursor0.bmp"},
      {": \tr;x.bmp", 4, 1, 0, 0, "x.bmp"},
      {":c/2,0,3;b.bmp", 3, 2, 0xffffff, 3, "b.bmp"},
      {":a/4,<100,200,300,400>,0;x.bmp", 1, 4, -1, 0, "x.bmp"},
      {":/2, 50 ,1;y.bmp", 3, 2, 50, 1, "y.bmp"},  // no mode letter: the default
      {":x;z.bmp", 3, 1, 0, 0, "z.bmp"},           // unknown letter starts the options
      {":a/0,10,0;w.bmp", 1, 1, 10, 0, "w.bmp"},   // no picture has fewer than one cell
      {":a/-3,10,0;w.bmp", 1, 1, 10, 0, "w.bmp"},
  };
  for (const Case& c : cases) {
    // A new result for each case, so that no value is left over from the tag before.
    ParsedImageTag t;
    ASSERT_EQ(ParseImageTag(c.tag, 3, t), ImageTagProblem::None) << c.tag;
    EXPECT_EQ(t.kind, ImageTagKind::File) << c.tag;
    EXPECT_EQ(t.transMode, c.mode) << c.tag;
    EXPECT_EQ(t.cellCount, c.cells) << c.tag;
    EXPECT_EQ(t.cellDelay, c.delay) << c.tag;
    EXPECT_EQ(t.loopMode, c.loop) << c.tag;
    EXPECT_EQ(t.fileName, c.file) << c.tag;
  }
  ParsedImageTag t;
  ParseImageTag(":a/4,<100,200,300,400>,0;x.bmp", 3, t);
  EXPECT_EQ(t.cellDelays, (std::vector<int32_t>{100, 200, 300, 400}));
  ParseImageTag("plain.bmp", 0, t);
  // A tag without a mode letter takes whatever default the caller passes, here 0.
  EXPECT_EQ(t.transMode, 0);  // `transmode leftup`
}

TEST(ImageTagGrammar, ReadsKeysMasksBlankAndStringTags) {
  ParsedImageTag t;
  // The six hex digits are red, green and blue in that order, and the cell options may follow the
  // key directly.
  ASSERT_EQ(ParseImageTag(":#ff0080/2,10,0;k.bmp", 3, t), ImageTagProblem::None);
  EXPECT_EQ(t.transMode, 2);
  EXPECT_TRUE(t.keyColourGiven);
  EXPECT_EQ(t.keyRed, 0xFF);
  EXPECT_EQ(t.keyGreen, 0x00);
  EXPECT_EQ(t.keyBlue, 0x80);
  EXPECT_EQ(t.cellCount, 2);

  ASSERT_EQ(ParseImageTag(":!12;k.bmp", 3, t), ImageTagProblem::None);
  EXPECT_EQ(t.transMode, 2);
  EXPECT_EQ(t.keyIndex, 12);
  // The same object still held the colour key of the previous tag, so this also shows that parsing
  // clears old results.
  EXPECT_FALSE(t.keyColourGiven);

  ASSERT_EQ(ParseImageTag(":mmask.bmp;pic.bmp", 3, t), ImageTagProblem::None);
  EXPECT_TRUE(t.hasMask);
  EXPECT_EQ(t.maskFile, "mask.bmp");
  EXPECT_EQ(t.fileName, "pic.bmp");

  ASSERT_EQ(ParseImageTag("*3", 3, t), ImageTagProblem::None);
  EXPECT_EQ(t.kind, ImageTagKind::Blank);

  // A colour takes exactly six hex digits after its sign. The text after the second colour begins
  // with letters that are hex digits too, and these must stay in the text.
  ASSERT_EQ(ParseImageTag(":s/24,24,0;#ff0000#00ff00abcdefghij", 3, t), ImageTagProblem::None);
  EXPECT_EQ(t.kind, ImageTagKind::String);
  EXPECT_TRUE(t.sized);
  EXPECT_EQ(t.charWidth, 24);
  EXPECT_EQ(t.colours, (std::vector<uint32_t>{0xFF0000, 0x00FF00}));
  EXPECT_EQ(t.text, "abcdefghij");

  std::string twelve = ":s";
  // All twelve colours are read, but only the first eleven are kept. The twelfth is dropped
  // without becoming part of the text.
  for (int i = 0; i < 12; ++i) twelve += "#00000" + std::to_string(i % 10);
  ASSERT_EQ(ParseImageTag(twelve + "text", 3, t), ImageTagProblem::None);
  EXPECT_EQ(t.colours.size(), 11u);
  EXPECT_EQ(t.text, "text");
}

TEST(ImageTagGrammar, RejectsMalformedTags) {
  // Options need all their parts: the cell count, the delay and the loop mode for pictures, or
  // three numbers for strings. A string tag without a colour has its own problem value, because
  // the loader reports it with a different message.
  struct Case {
    const char* tag;
    ImageTagProblem problem;
  } cases[] = {
      {":a;", ImageTagProblem::None},              // an empty file name is the loader's business
      {":ax.bmp", ImageTagProblem::Malformed},     // no semicolon
      {":a/2;x.bmp", ImageTagProblem::Malformed},  // cells without the comma
      {":a/2,100;x.bmp", ImageTagProblem::Malformed},
      {":a/2,<10;x.bmp", ImageTagProblem::Malformed},
      {":a/2,<10,20;x.bmp", ImageTagProblem::Malformed},  // no closing '>'
      {":#12;x.bmp", ImageTagProblem::Malformed},
      {":#ff00", ImageTagProblem::Malformed},
      {":s/24,24;#ffffffab", ImageTagProblem::Malformed},
      {":sabc", ImageTagProblem::StringWithoutColour},
      {":s", ImageTagProblem::StringWithoutColour},
  };
  for (const Case& c : cases) {
    ParsedImageTag t;
    EXPECT_EQ(ParseImageTag(c.tag, 3, t), c.problem) << c.tag;
  }
}

TEST(ImageTagGrammar, JpegModeChangesLowerCaseBmpExtensions) {
  EXPECT_EQ(JpegModeName("bg.bmp"), "bg.jpg");
  // The whole tag goes in and only its ending changes, so the mode letter and the folder stay as
  // they were.
  EXPECT_EQ(JpegModeName(":a;chara\\face.bmp"), ":a;chara\\face.jpg");
  EXPECT_EQ(JpegModeName("bg.BMP"), "bg.BMP");
  EXPECT_EQ(JpegModeName("bg.jpg"), "bg.jpg");
  EXPECT_EQ(JpegModeName("noextension"), "noextension");
  EXPECT_EQ(JpegModeName("x."), "x.");
}

TEST(StringImageSize, FollowsTheSizeBlockOrTheFont) {
  StringImageRequest r;
  r.text = "abcdefghij";
  r.sized = true;
  r.charWidth = 24, r.charHeight = 24, r.charSpacing = 0;
  // Two bytes make one full character width: ten bytes are five characters of 24 pixels, so 120.
  // The zeros passed as font size do not matter while the request carries its own size.
  EXPECT_EQ(StringImageCellSize(r, 0, 0).width, 120);
  EXPECT_EQ(StringImageCellSize(r, 0, 0).height, 24);
  r.charSpacing = -4;  // pitch 20 < width 24: 100 + 4
  EXPECT_EQ(StringImageCellSize(r, 0, 0).width, 104);
  r.sized = false;
  // Without a size block the pitch and height passed in count: 10 bytes x 26 / 2 = 130.
  EXPECT_EQ(StringImageCellSize(r, 26, 26).width, 130);
  EXPECT_EQ(StringImageCellSize(r, 26, 26).height, 26);
}

// ---- Loading ----

using testing::BmpSpec;
using testing::Bytes;

// Built from a pair of iterators, so zero bytes inside the picture data are kept.
std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A w x h 24-bit BMP filled with one colour.
std::string SolidBmp(int w, int h, uint32_t rgb) {
  BmpSpec s;
  s.width = w, s.height = h, s.bitCount = 24;
  // Rounds the row up to a multiple of 4 bytes: 5 pixels are 15 bytes, and (15 + 3) & ~3 gives 16.
  int stride = (w * 3 + 3) & ~3;
  s.pixels.assign(static_cast<size_t>(stride) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &s.pixels[static_cast<size_t>(y) * stride + 3 * x];
      // Stored as blue, green, red. Row order does not matter here, as all rows have one colour.
      p[0] = rgb & 0xFF, p[1] = (rgb >> 8) & 0xFF, p[2] = rgb >> 16;
    }
  return AsString(testing::MakeBmp(s));
}

// Gives the pixel as 0xRRGGBB with y counted from the top. It steps 3 bytes a pixel, so it suits
// 24-bit pictures only.
uint32_t PixelAt(const ImageObject& image, int x, int y) {
  const uint8_t* p = image.dib.Row(y) + 3 * x;
  return p[2] << 16 | p[1] << 8 | p[0];
}

// Loads pictures from loose files into one member image, which stays available for inspection
// after each load. ArchivedImageTest builds on this class and switches the archive on.
class ImageLoadTest : public test::ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    in.archive.archiveMode = 0;
  }
  // Joins title and message with a bar so that one comparison covers both. The load works on the
  // member image, and a test may go on to look at what it left there.
  std::string ErrorOf(const std::string& tag) {
    try {
      LoadImageTag(in, image, tag);
    } catch (const FatalError& error) {
      return error.title + "|" + error.message;
    }
    return "no error";
  }
  // Runs one script command the way the interpreter does: the command word is read off the line
  // first and then dispatched, so the arguments are still waiting to be read. A FatalError passes
  // through to the caller.
  void RunLine(const std::string& line) {
    Source(line);
    std::string name;
    ReadName(in, name);
    Dispatch(in, name, 0);
  }
  ImageObject image;
};

TEST_F(ImageLoadTest, LoadsALooseFileWithTheTagSettings) {
  // The file name differs from the tag in its case, so the load must find it regardless of case.
  WriteBytes("Cursor0.BMP", SolidBmp(300, 10, 0x123456));
  LoadImageTag(in, image, ":l/3,160,2;cursor0.bmp");
  ASSERT_TRUE(image.HoldsPicture());
  EXPECT_EQ(image.tag, ":l/3,160,2;cursor0.bmp");
  EXPECT_EQ(image.transMode, kTransLeftUp);
  EXPECT_EQ(image.cellCount, 3);
  EXPECT_EQ(image.cellDelay, 160);
  EXPECT_EQ(image.loopMode, kLoopBounce);
  EXPECT_EQ(image.CellWidth(), 100);
  EXPECT_EQ(PixelAt(image, 5, 5), 0x123456u);
}

TEST_F(ImageLoadTest, TheSameTagKeepsThePictureUntilItIsDrawnOn) {
  WriteBytes("face.bmp", SolidBmp(4, 2, 0x0000FF));
  LoadImageTag(in, image, ":a;face.bmp");
  // Written past the image object's own methods, so the tag stays and the picture still counts as
  // the one loaded.
  image.dib.Row(0)[0] = 0x77;  // marks this very picture
  image.cell = 1;
  LoadImageTag(in, image, ":a;face.bmp");
  EXPECT_EQ(image.dib.Row(0)[0], 0x77);
  // The pixels are reused, but the animation starts again from its first cell.
  EXPECT_EQ(image.cell, 0);
  // Filling empties the tag, so the next load no longer matches it and has to read the file again.
  image.FillImage(0, 0, 1, 1, 0);
  LoadImageTag(in, image, ":a;face.bmp");
  EXPECT_EQ(PixelAt(image, 0, 0), 0x0000FFu);  // read again from the file
}

TEST_F(ImageLoadTest, BlankTagsMakeAnInvisiblePixel) {
  LoadImageTag(in, image, "*3");
  ASSERT_TRUE(image.HoldsPicture());
  // One pixel is its own top left corner, and the left-up mode is set whatever the default mode
  // is.
  EXPECT_EQ(image.dib.width, 1);
  EXPECT_EQ(image.transMode, kTransLeftUp);
  EXPECT_EQ(image.tag, "*3");
}

TEST_F(ImageLoadTest, ReportsLoadErrors) {
  WriteBytes("broken.bmp", "BM not really a picture");
  WriteBytes("broken.jpg", "not a JPEG either");
  // This file exists, but its extension belongs to no known format, and the error is the same as
  // for a file that cannot be opened.
  WriteBytes("odd.xyz", "?");
  struct Case {
    const char* tag;
    const char* error;
  } cases[] = {
      {"missing.bmp", "ロードエラー|ファイルmissing.bmpを開けません。"},
      {"broken.bmp", "エラー|ロード失敗!"},
      {"broken.jpg", "エラー|JPEGがロード出来ません。OLEが使えません"},
      {"odd.xyz", "ロードエラー|ファイルodd.xyzを開けません。"},
      {":ax.bmp", "タグエラー|タグの指定がおかしいです。"},
      {":sabc", "エラー|画像タグ:sの次は色指定#rrggbbです。"},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty image without a tag, so nothing is reused from the case
    // before.
    image.ResetImage();
    EXPECT_EQ(ErrorOf(c.tag), c.error) << c.tag;
  }
}

TEST_F(ImageLoadTest, QuietAndOptionalLoadsOfMissingFiles) {
  in.persist.noLoadError = 1;
  EXPECT_EQ(ErrorOf("missing.bmp"), "no error");
  // The quiet setting suppresses only the message; no picture is put in place of the missing one.
  EXPECT_FALSE(image.HoldsPicture());
  // Switched off again, so that the result below comes from the optional load alone.
  in.persist.noLoadError = 0;
  in.graphics.pictureLoad.optionalLoad = 1;
  EXPECT_EQ(ErrorOf("missing2.bmp"), "no error");
  ASSERT_TRUE(image.HoldsPicture());
  // An optional load fills the gap with a small black placeholder, 2 pixels wide, so the image
  // does hold a picture afterwards.
  EXPECT_EQ(image.dib.width, 2);
  EXPECT_EQ(PixelAt(image, 1, 1), 0u);
}

TEST_F(ImageLoadTest, JpegModeTriesTheJpgQuietly) {
  in.graphics.pictureLoad.jpegMode = 1;
  Bytes jpeg = testing::MakeJpeg(8, 8, [](int, int) { return 0xFFFFFFu; });
  WriteBytes("bg.jpg", AsString(jpeg));
  EXPECT_EQ(ErrorOf(":c;bg.bmp"), "no error");
  ASSERT_TRUE(image.HoldsPicture());
  // The image keeps the changed tag, with the mode letter as it was and the new extension.
  EXPECT_EQ(image.tag, ":c;bg.jpg");
  EXPECT_EQ(image.dib.width, 8);
  image.ResetImage();
  // The error names the .jpg that was tried and not the .bmp that the script asked for.
  EXPECT_EQ(ErrorOf("none.bmp"), "ロードエラー(JPEGMODE)|none.jpg");
}

TEST_F(ImageLoadTest, MaskTagsCombinePictureAndMask) {
  WriteBytes("pic.bmp", SolidBmp(3, 2, 0xFF0000));
  WriteBytes("mask.bmp", SolidBmp(5, 4, 0x808080));  // larger: only the picture's size is used
  LoadImageTag(in, image, ":mmask.bmp;pic.bmp");
  ASSERT_TRUE(image.HoldsPicture());
  // Picture and mask lie side by side, 3 + 3 pixels, and the mask is cut to the picture's 3 x 2.
  // In alpha mode the cell width is half of that again.
  EXPECT_EQ(image.dib.width, 6);
  EXPECT_EQ(image.dib.height, 2);
  EXPECT_EQ(image.transMode, kTransAlpha);
  EXPECT_TRUE(image.tag.empty());  // so the same tag loads again
  EXPECT_EQ(image.CellWidth(), 3);
  EXPECT_EQ(PixelAt(image, 2, 1), 0xFF0000u);
  // Column 3 is the first column of the mask half.
  EXPECT_EQ(PixelAt(image, 3, 0), 0x808080u);
  // The next tag asks for two cells, which a separate mask file does not support, so this is an
  // error and not a load.
  image.ResetImage();
  EXPECT_EQ(ErrorOf(":mmask.bmp/2,0,0;pic.bmp"),
            "エラー|画像指定タグ:mファイル名のときは複数セル画像はサポートしていません。");
}

TEST_F(ImageLoadTest, PngAlphaBecomesMasksOnlyForAlphaTags) {
  Bytes png = testing::MakePng(
      2, 1, [](int x, int) { return x == 0 ? 0xFF112233u : 0x00112233u; }, true);
  WriteBytes("p.png", AsString(png));
  LoadImageTag(in, image, "p.png");
  // Without the alpha letter the transparency is ignored and the width stays 2.
  EXPECT_EQ(image.dib.width, 2);
  LoadImageTag(in, image, ":a;p.png");
  // Two pixels of picture and two of mask. The mask is the inverse of the alpha value: 255 becomes
  // 0 and 0 becomes 255.
  ASSERT_EQ(image.dib.width, 4);
  EXPECT_EQ(image.CellWidth(), 2);
  EXPECT_EQ(PixelAt(image, 2, 0), 0x000000u);  // opaque: black mask
  EXPECT_EQ(PixelAt(image, 3, 0), 0xFFFFFFu);  // transparent: white mask
}

TEST_F(ImageLoadTest, StringImagesGetTheirCellsAndMode) {
  SetStringVariable(in, 5, "abcdefghij");
  // The text is taken from string variable 5. Ten bytes at 24 pixels give 120 a cell, and two
  // colours, each with its mask, give 4 x 120 = 480.
  LoadImageTag(in, image, ":s/24,24,0;#ff0000#00ff00$5");
  ASSERT_TRUE(image.HoldsPicture());
  EXPECT_EQ(image.dib.width, 480);
  EXPECT_EQ(image.dib.height, 24);
  EXPECT_EQ(image.cellCount, 2);
  EXPECT_EQ(image.CellWidth(), 120);
  EXPECT_EQ(image.transMode, kTransAlpha);
  EXPECT_EQ(image.loopMode, kLoopNone);
  // These are not animations: the colours are the cells, there is no looping, and the delay has
  // the same value that a delay of 0 turns into.
  EXPECT_EQ(image.cellDelay, 0xffffff);
}

TEST_F(ImageLoadTest, StringImagesTakeTheSpriteFontOrTheTextWindowFont) {
  in.text.window.pitchX = 30;
  in.text.window.fontHeight = 20;
  LoadImageTag(in, image, ":s#ffffffabcd");
  EXPECT_EQ(image.dib.width, 2 * 60);  // 4 bytes of pitch 30 / 2
  EXPECT_EQ(image.dib.height, 20);
  // Once the sprite font has a size it is used in place of the window font: 4 bytes x 18 / 2 = 36
  // a cell, then two colours with masks make 2 x 2 x 36 = 144.
  SpriteFont& font = in.graphics.screen.spriteFont;
  font.charWidth = 16, font.charHeight = 18, font.pitchX = 18;
  LoadImageTag(in, image, ":s#ffffff#000000abcd");
  EXPECT_EQ(image.dib.width, 2 * 2 * 36);
  EXPECT_EQ(image.dib.height, 18);
}

// Widths and spacings near the 32-bit limit add up without overflow: the
// pitch saturates, and the picture stays within the size limit.
TEST_F(ImageLoadTest, StringImageSizesNearTheLimitsSaturate) {
  // In the second case the pitch comes to 0, yet the last character still reaches its full width
  // past it, so the result is the limit and not 0. In the third case both numbers are negative,
  // and the width becomes 0.
  const struct {
    const char* tag;
    int width;
  } cases[] = {
      {":s/2147483647,10,2147483647;#ffffffab", kMaxPictureSide},
      {":s/2147483647,10,-2147483647;#ffffffab", kMaxPictureSide},
      {":s/-2147483647,10,-2147483647;#ffffffab", 0},
  };
  for (const auto& c : cases) {
    // Parser, font choice and size are called one after another here, so no picture of such a size
    // is ever requested.
    StringImageRequest request;
    ParsedImageTag parsed;
    ASSERT_EQ(ParseImageTag(c.tag, 3, parsed), ImageTagProblem::None) << c.tag;
    request.sized = parsed.sized;
    request.charWidth = parsed.charWidth;
    request.charHeight = parsed.charHeight;
    request.charSpacing = parsed.charSpacing;
    request.text = parsed.text;
    StringImageFont font = StringImageFontFor(in, request);
    EXPECT_EQ(font.pitch, SaturatedSum(parsed.charWidth, parsed.charSpacing)) << c.tag;
    EXPECT_EQ(StringImageCellSize(request, font.pitch, font.charHeight).width, c.width) << c.tag;
  }
  // Pitch is size plus spacing. Across, 2147483647 + 100 sticks at the top of the range; down, 10
  // - 2147483647 still fits and is kept exactly.
  RunLine("spfont \"x\",2147483647,10,100,-2147483647,0,0");
  const SpriteFont& sprite = in.graphics.screen.spriteFont;
  EXPECT_EQ(sprite.pitchX, 2147483647);
  EXPECT_EQ(sprite.pitchY, -2147483647 + 10);
  // Both sums fall below the range and stick at its lower end. The reference taken above still
  // reads the live font, so it sees the new values.
  RunLine("spfont \"x\",-2147483647,-2147483647,-100,-100,0,0");
  EXPECT_EQ(sprite.pitchX, INT32_MIN);
  EXPECT_EQ(sprite.pitchY, INT32_MIN);
  LoadImageTag(in, image, ":s#ffffffab");  // no cell size to draw: no crash
}

// The pictures of the screen model share one budget (2 GiB; three small
// string images here): the load that would pass it is an error and leaves
// its sprite empty; loading into a sprite again counts only the new picture.
TEST_F(ImageLoadTest, PicturesTogetherStayWithinTheirBudget) {
  const std::string tag = ":s/24,24,0;#ffffffab";  // 48 x 24: 3456 bytes
  LoadImageTag(in, image, tag);
  // Two bytes of text are 24 pixels wide and the mask doubles that: 48 x 3 = 144 bytes a row,
  // times 24 rows.
  const uint64_t one = PictureBytes(image);
  ASSERT_EQ(one, 3456u);
  // Three pictures fill the budget exactly, which must still be allowed.
  in.graphics.pictureBudget = 3 * one;
  for (int n = 0; n < 3; ++n) RunLine("lsp " + std::to_string(n) + ",\"" + tag + "\",0,0");
  // The budget is already full, so this passes only if the picture being replaced is not counted.
  RunLine("lsp 1,\"" + tag + "\",10,10");
  // The image passed in is counted on top of the three sprites, which makes four.
  EXPECT_EQ(HeldPictureBytes(in, image), 4 * one);  // `image` is outside the model
  try {
    RunLine("lsp 3,\"" + tag + "\",0,0");
    ADD_FAILURE() << "the fourth picture was loaded";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.title, "エラー");
    // The message gives the budget in bytes: 3 x 3456 = 10368.
    EXPECT_EQ(error.message, "画像の合計が大きすぎます（最大10368バイト）。");
  }
  EXPECT_FALSE(in.graphics.screen.sprites[3].spriteImage.HoldsPicture());
  EXPECT_TRUE(in.graphics.screen.sprites[2].spriteImage.HoldsPicture());
}

TEST(SaturatedSum, StaysInTheRange) {
  EXPECT_EQ(SaturatedSum(INT32_MAX, 1), INT32_MAX);
  EXPECT_EQ(SaturatedSum(INT32_MIN, -1), INT32_MIN);
  // Opposite extremes cancel out without clamping.
  EXPECT_EQ(SaturatedSum(INT32_MAX, INT32_MIN), -1);
  EXPECT_EQ(SaturatedSum(5, -7), -2);
}

TEST_F(ImageLoadTest, StringImagesDrawTheTextInEachColourBesideItsMask) {
  in.graphics.screen.textWindow.shadow = 0;
  LoadImageTag(in, image, ":s/24,24,0;#ff0000#0000ffAB");
  ASSERT_EQ(image.dib.width, 96);  // two cells of 2 x 24
  // The size above does not depend on a typeface, so it is checked first; the drawn strokes need
  // one.
  if (!in.text.glyphCache.rasteriser().HasFace(FontSpec{in.text.fontFace, 72, 36})) {
    GTEST_SKIP() << "no Japanese face installed";
  }
  int inked = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      // Cell 0 has its text at columns 0 to 23 and its mask at 24 to 47; cell 1 has them at 48 and
      // 72.
      uint32_t mask0 = PixelAt(image, 24 + x, y), mask1 = PixelAt(image, 72 + x, y);
      EXPECT_EQ(mask0, mask1);  // one mask for every colour
      uint32_t m = mask0 & 0xFF;
      EXPECT_EQ(mask0, m << 16 | m << 8 | m);  // grey
      // Coverage c: mask 255 - c, text colour x c / 255.
      uint32_t c = 255 - m;
      EXPECT_EQ(PixelAt(image, x, y), static_cast<uint32_t>(mulTable[255][c]) << 16);
      EXPECT_EQ(PixelAt(image, 48 + x, y), static_cast<uint32_t>(mulTable[255][c]));
      if (m == 0) ++inked;
    }
  }
  // A blank picture would meet all the checks in the loop, so some pixels must be fully covered.
  EXPECT_GT(inked, 10);
}

// ---- Archived pictures ----

class ArchivedImageTest : public ImageLoadTest {
 protected:
  // The base set-up switches the archive off, so it has to run first and the mode is set after it.
  void SetUp() override {
    ImageLoadTest::SetUp();
    in.archive.archiveMode = 1;
  }
};

TEST_F(ArchivedImageTest, DecodesSpbLzssAndJpegEntries) {
  Picture24 spb;
  // Three pixels are 9 bytes, padded to 12, so two rows fill the 24 bytes below.
  spb.width = 3, spb.height = 2, spb.stride = 12;
  spb.bits.assign(24, 0);
  for (int i = 0; i < 3; ++i) spb.bits[3 * i + 1] = 0xC0;  // bottom row green
  std::vector<uint8_t> spbBody = EncodeSpb(spb);
  std::string bmp = SolidBmp(4, 3, 0x00FFFF);
  std::vector<uint8_t> lzss = LzssEncode(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size());
  Bytes jpeg = testing::MakeJpeg(16, 8, [](int, int) { return 0x000000u; });
  test::RawArchive archive;
  // The last argument is the entry's storage method. In these tests 1 goes with SPB data, 2 with
  // LZSS data and 0 with bytes stored as they are.
  archive.Add("pic\\a.bmp", std::string(spbBody.begin(), spbBody.end()), 1);
  archive.Add("b.bmp", std::string(lzss.begin(), lzss.end()), 2);
  // Changes the entry that was added last, so it has to follow its Add call directly. An LZSS
  // stream is unpacked into a buffer of this length.
  archive.items.back().unpackedLength = static_cast<int64_t>(bmp.size());
  archive.Add("c.jpg", AsString(jpeg), 0);
  archive.Add("d.bmp", bmp, 0);
  archive.Write("arc.qna");

  // Case and the kind of slash differ from the stored name, and the entry must be found all the
  // same.
  LoadImageTag(in, image, "PIC/A.BMP");
  ASSERT_TRUE(image.HoldsPicture());
  // The green row was written first in memory, which makes it the bottom one, y = 1.
  EXPECT_EQ(PixelAt(image, 1, 1), 0x00C000u);
  EXPECT_EQ(PixelAt(image, 1, 0), 0u);
  LoadImageTag(in, image, "b.bmp");
  ASSERT_TRUE(image.HoldsPicture());
  EXPECT_EQ(PixelAt(image, 3, 2), 0x00FFFFu);
  LoadImageTag(in, image, "c.jpg");
  ASSERT_TRUE(image.HoldsPicture());
  EXPECT_EQ(image.dib.width, 16);
  // A BMP has to be packed inside an archive; the same bytes stored plainly are an error of their
  // own.
  EXPECT_EQ(ErrorOf("d.bmp"), "エラー|BMPが圧縮されていません");
  EXPECT_EQ(ErrorOf("e.bmp"), "エラー|QNAアーカイブからファイルe.bmpがみつかりません");
}

TEST_F(ArchivedImageTest, AJpegThatFailsFromMemoryFallsBackToItsStoredBytesFromThenOn) {
  Bytes jpeg = testing::MakeJpeg(8, 8, [](int, int) { return 0x000000u; });
  test::RawArchive archive;
  archive.Add("a.jpg", AsString(jpeg), 0);
  // The length is now more than the archive can supply, which makes the load from memory fail.
  archive.items.back().unpackedLength = static_cast<int64_t>(jpeg.size()) + 1000;  // beyond the file
  archive.Add("b.jpg", AsString(jpeg), 0);
  archive.Write("arc.qna");
  LoadImageTag(in, image, "a.jpg");
  ASSERT_TRUE(image.HoldsPicture());
  // The switch stays on after the first failure, so the next load skips the attempt from memory
  // although the entry b.jpg is sound.
  EXPECT_EQ(in.graphics.pictureLoad.jpegFromMemoryOff, 1);
  LoadImageTag(in, image, "b.jpg");
  EXPECT_TRUE(image.HoldsPicture());
}

TEST_F(ArchivedImageTest, OptionalPicturesMissingFromTheArchivesGetThePlaceholderEvenWhenQuiet) {
  test::RawArchive archive;
  archive.Add("other.bmp", "x", 2);
  archive.Write("arc.qna");
  in.graphics.pictureLoad.optionalLoad = 1;
  for (const char* name : {"gone.jpg", "gone.bmp", "gone.png"}) {
    // Run 0 has neither setting, run 1 the quiet setting and run 2 JPEG mode. Both settings are
    // written in each run, so nothing carries over.
    for (int quietFlag = 0; quietFlag < 3; ++quietFlag) {
      in.persist.noLoadError = quietFlag == 1;
      in.graphics.pictureLoad.jpegMode = quietFlag == 2;
      image.ResetImage();
      EXPECT_EQ(ErrorOf(name), "no error") << name << " " << quietFlag;
      // Width 2 is the placeholder; a quiet load alone would have left the image empty.
      EXPECT_EQ(image.dib.width, 2) << name << " " << quietFlag;
    }
  }
}

TEST_F(ArchivedImageTest, LzssEntriesDecodeWhateverUnpackedLengthTheyClaim) {
  std::string bmp = SolidBmp(4, 3, 0x00FFFF);
  std::vector<uint8_t> lzss = LzssEncode(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size());
  struct Case {
    int64_t unpackedLength;
    bool loads;
  } cases[] = {
      {static_cast<int64_t>(bmp.size()), true},
      {0xFFFFFFF0, true},                              // a lie far beyond what the stream can yield
      {static_cast<int64_t>(bmp.size()) - 40, false},  // the buffer cuts the pixels off
  };
  test::RawArchive archive;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The three entries hold the same stream and differ only in the length they claim.
    archive.Add("b" + std::to_string(i) + ".bmp", std::string(lzss.begin(), lzss.end()), 2);
    archive.items.back().unpackedLength = cases[i].unpackedLength;
  }
  archive.Write("arc.qna");
  for (size_t i = 0; i < std::size(cases); ++i) {
    image.ResetImage();
    std::string name = "b" + std::to_string(i) + ".bmp";
    EXPECT_EQ(ErrorOf(name), cases[i].loads ? "no error" : "エラー|ロード失敗!") << name;
    if (cases[i].loads) {
      EXPECT_EQ(PixelAt(image, 3, 2), 0x00FFFFu);
    }
  }
}

TEST_F(ArchivedImageTest, JpegModeRetriesAMaskTagWhosePictureIsNotInTheArchive) {
  // pic.bmp is missing; JPEG mode must try pic.jpg, not combine the mask
  // with nothing and keep an empty picture.
  Bytes jpeg = testing::MakeJpeg(4, 2, [](int, int) { return 0xFFFFFFu; });
  std::string mask = SolidBmp(4, 2, 0x808080);
  std::vector<uint8_t> lzss = LzssEncode(reinterpret_cast<const uint8_t*>(mask.data()), mask.size());
  test::RawArchive archive;
  archive.Add("pic.jpg", AsString(jpeg), 0);
  // The archive has the mask only as a .bmp. The retry changes just the end of the tag, so the
  // mask's name stays and is still found.
  archive.Add("mask.bmp", std::string(lzss.begin(), lzss.end()), 2);
  archive.items.back().unpackedLength = static_cast<int64_t>(mask.size());
  archive.Write("arc.qna");
  in.graphics.pictureLoad.jpegMode = 1;
  EXPECT_EQ(ErrorOf(":mmask.bmp;pic.bmp"), "no error");
  ASSERT_TRUE(image.HoldsPicture());
  EXPECT_EQ(image.dib.width, 8);
  EXPECT_EQ(image.transMode, kTransAlpha);
  // Column 5 lies in the right half, so this reads the mask and not the white picture.
  EXPECT_EQ(PixelAt(image, 5, 1), 0x808080u);
}

TEST_F(ArchivedImageTest, OtherFormatsAreCopiedOutAndTheCopyDeleted) {
  Bytes png = testing::MakePng(
      3, 1, [](int, int) { return 0xFF00FF00u; }, false);
  test::RawArchive archive;
  archive.Add("p.png", AsString(png), 0);
  archive.Write("arc.qna");
  LoadImageTag(in, image, "p.png");
  ASSERT_TRUE(image.HoldsPicture());
  EXPECT_EQ(PixelAt(image, 2, 0), 0x00FF00u);
  // ReadBytes gives this text for a file that is not there, so the copy made in the work folder is
  // gone after the load.
  EXPECT_EQ(ReadBytes(in.shell.workFolder + "p.png"), "<missing>");
}

TEST_F(ArchivedImageTest, ALooseFileWinsOverTheArchive) {
  test::RawArchive archive;
  // This entry could not be decoded, so a successful load shows that the loose file was used even
  // with the archive switched on.
  archive.Add("bg.bmp", "broken", 2);
  archive.Write("arc.qna");
  WriteBytes("bg.bmp", SolidBmp(1, 1, 0xABCDEF));
  LoadImageTag(in, image, "bg.bmp");
  EXPECT_EQ(PixelAt(image, 0, 0), 0xABCDEFu);
}

// ---- Commands ----

TEST_F(ImageLoadTest, TransmodeSetsTheDefaultMode) {
  RunLine("transmode leftup");
  // This is the mode given to later tags that name none of their own.
  EXPECT_EQ(in.graphics.pictureLoad.defaultTransMode, kTransLeftUp);
  RunLine("transmode alpha");
  EXPECT_EQ(in.graphics.pictureLoad.defaultTransMode, kTransAlpha);
  RunLine("transmode copy");
  EXPECT_EQ(in.graphics.pictureLoad.defaultTransMode, kTransCopy);
  FatalError error = ExpectFatal([&] { RunLine("transmode rightup"); });
  EXPECT_EQ(error.title, "構文エラー");
  EXPECT_EQ(error.message, "不正な命令\"transmode\"です。");
}

TEST_F(ImageLoadTest, SpiStoresLowerCaseRegistrationsUpToFifty) {
  RunLine("spi \"Plugins\\IFPNG.SPI|PNG\"");
  ASSERT_EQ(in.graphics.pictureLoad.susieRegistrations.size(), 1u);
  EXPECT_EQ(in.graphics.pictureLoad.susieRegistrations[0], "plugins\\ifpng.spi|png");
  // With the first one this makes fifty. Equal registrations are not merged, so the repeated line
  // fills the list and the next one is refused.
  for (int i = 1; i < 50; ++i) RunLine("spi \"x.spi|abc\"");
  FatalError error = ExpectFatal([&] { RunLine("spi \"y.spi|abc\""); });
  EXPECT_EQ(error.title, "エラー");
  EXPECT_EQ(error.message, "SPI設定が多すぎます。");
}

TEST_F(ImageLoadTest, SusieRegistrationsWithoutAPluginFindNoPicture) {
  WriteBytes("pic.abc", "data");
  RunLine("spi \"nothere.spi|abc\"");
  // The extension is registered, so the file counts as a known format and the failure is a failed
  // load, not a file that cannot be opened as for an unregistered extension.
  EXPECT_EQ(ErrorOf("pic.abc"), "エラー|ロード失敗!");
  RunLine("jpegmode");
  EXPECT_TRUE(in.graphics.pictureLoad.jpegMode);
}

}  // namespace
}  // namespace qandor
