// Commands of the author tools: bmpcut, chainbmp, bw2a, bw2a2 and convgif.
// They write their pictures into the game folder.
#include <sys/stat.h>

#include <utility>

#include "commands/CommandArguments.h"
#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "graphics/AuthorTools.h"
#include "graphics/ImageTag.h"
#include "graphics/PictureFiles.h"
#include "graphics/decoders/BmpDecoder.h"
#include "platform/Paths.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Readers.h"

namespace qandor {
namespace {

// The name is resolved to a disk path only for writing; the error message shows it as the script
// gave it.
void Save(Interpreter& in, const ImageObject& image, const std::string& sjisName) {
  if (!SaveBmpFile(image.dib, ResolvePath(sjisName)))
    ReportError(in, "エラー", Format("ファイル%sを書き込めません。", sjisName.c_str()));
}

// Reads a BMP file; an unreadable one is the loader's cannot-open error.
void LoadBmp(Interpreter& in, const std::string& name, ImageObject& image) {
  // A file that loads but leaves no picture counts as unreadable too, so both cases give the same
  // message.
  if (!LoadBmpFile(image, ResolvePath(name)) || !image.HoldsPicture())
    ReportError(in, "ロードエラー", Format("ファイル%sを開けません。", name.c_str()));
}

void BmpCut(Interpreter& in, int) {
  std::string name;
  ReadStringArgument(in, name);
  ExpectComma(in);
  const int columns = NumberThenComma(in);
  const int rows = EvaluateExpression(in);
  ImageObject picture;
  LoadImageTag(in, picture, name);
  // A zero or negative count would break the divisions below, so the command then ends without
  // writing a file.
  if (columns <= 0 || rows <= 0 || !picture.HoldsPicture()) return;
  // Whole-number division drops the remainder: a cell 100 pixels wide in 3 columns gives pieces of
  // 33, and the last pixel column is left out.
  const int pieceWidth = picture.CellWidth() / columns, pieceHeight = picture.dib.height / rows;
  if (pieceWidth <= 0 || pieceHeight <= 0) return;
  // Left edge of the current cell in the whole picture. With a width of 300, 3 cells and cell 1 it
  // is 300 / 3 * 1 = 100. The lower bounds keep a cell count of 0 from dividing by zero and a
  // negative cell from starting left of the picture.
  const int first = picture.dib.width / std::max(1, picture.cellCount) * std::max(0, picture.cell);
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) {
      ImageObject piece;
      piece.CreateSurface(pieceWidth, pieceHeight);
      piece.BlitInto(0, 0, pieceWidth, pieceHeight, picture, first + c * pieceWidth, r * pieceHeight);
      // The column number comes before the row number, both counted from 0, so column 1, row 0 of
      // "a" becomes "_a10.bmp".
      Save(in, piece, Format("_%s%d%d.bmp", name.c_str(), c, r));
    }
}

// Builds a strip over repeated calls: the first one writes the picture as out.bmp, and each later
// one adds its picture at the right end of that file.
void ChainBmp(Interpreter& in, int) {
  std::string name;
  ReadStringArgument(in, name);
  ImageObject picture;
  LoadBmp(in, name, picture);
  const std::string out = ResolvePath("out.bmp");
  if (!PathExists(out)) return Save(in, picture, "out.bmp");
  ImageObject old;
  LoadBmp(in, "out.bmp", old);
  const int oldWidth = old.CellWidth(), newWidth = picture.CellWidth();
  ImageObject chained;
  // The strip takes the new picture's height. With an out.bmp 100 wide and a picture 50 wide it is
  // 150 wide, and the new part starts at x 100.
  chained.CreateSurface(oldWidth + newWidth, picture.dib.height);
  chained.BlitInto(0, 0, oldWidth, picture.dib.height, old, 0, 0);
  chained.BlitInto(oldWidth, 0, newWidth, picture.dib.height, picture, 0, 0);
  Save(in, chained, "out.bmp");
}

// Pictures with a palette are compared by their colours.
void LoadBmpAs24Bit(Interpreter& in, const std::string& name, ImageObject& image) {
  LoadBmp(in, name, image);
  // A 24-bit picture is kept as loaded; one of another depth is redrawn on a new surface, which
  // then replaces it.
  if (image.dib.BitCount() == 24) return;
  ImageObject expanded;
  expanded.CreateSurface(image.dib.width, image.dib.height);
  expanded.BlitInto(0, 0, image.dib.width, image.dib.height, image, 0, 0);
  image = std::move(expanded);
}

void BlackWhiteToAlpha(Interpreter& in, bool whiteGiven) {
  std::string name;
  ReadStringArgument(in, name);
  ImageObject onBlack, onWhite;
  LoadBmpAs24Bit(in, name + "_b.bmp", onBlack);
  if (whiteGiven) {
    LoadBmpAs24Bit(in, name + "_w.bmp", onWhite);
  } else {
    // With no picture on white given, a plain white one of the same size takes its place, so the
    // two sizes always agree here.
    onWhite.CreateSurface(onBlack.dib.width, onBlack.dib.height);
    onWhite.FillImage(0, 0, onBlack.dib.width, onBlack.dib.height, 0xFFFFFF);
  }
  ImageObject alpha;
  if (!BuildAlphaPicture(onBlack, onWhite, alpha))
    ReportError(in, "エラー", Format("%s_b.bmpと%s_w.bmpの大きさが違います。", name.c_str(), name.c_str()));
  // The result is ignored because the folder may exist already; if it cannot be made, the save
  // below reports the file it could not write.
  mkdir(ResolvePath("out").c_str(), 0755);
  Save(in, alpha, "out\\" + name + ".bmp");
}

void Bw2a(Interpreter& in, int) { BlackWhiteToAlpha(in, true); }
void Bw2a2(Interpreter& in, int) { BlackWhiteToAlpha(in, false); }

void ConvGif(Interpreter& in, int) {
  std::string name;
  ReadStringArgument(in, name);
  ImageObject picture;
  LoadJpegFile(in, picture, ResolvePath(name));
  // The picture is drawn at the top left of the background image in memory; no file is written
  // here.
  in.graphics.backgroundImage.BlitInto(0, 0, picture.CellWidth(), picture.dib.height, picture, 0, 0);
}

}  // namespace

void RegisterAuthorToolCommands(CommandTable& table) {
  RegisterCommand(table, "bmpcut", BmpCut);
  RegisterCommand(table, "chainbmp", ChainBmp);
  RegisterCommand(table, "bw2a", Bw2a);
  RegisterCommand(table, "bw2a2", Bw2a2);
  RegisterCommand(table, "convgif", ConvGif);
}

}  // namespace qandor
