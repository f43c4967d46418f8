// The commands that steer picture loading: transmode, jpegmode and spi.
#include "commands/CommandFamilies.h"
#include "core/GraphicsState.h"
#include "core/Interpreter.h"
#include "script/ErrorReport.h"
#include "script/Readers.h"
#include "script/ScriptText.h"

namespace qandor {
namespace {

// Records how pictures are to be loaded: the handlers only store settings in
// `in.graphics.pictureLoad` and load nothing themselves.
void TransMode(Interpreter& in, int) {
  std::string word;
  ReadName(in, word);
  int& mode = in.graphics.pictureLoad.defaultTransMode;
  if (word == "leftup") {
    mode = kTransLeftUp;
  } else if (word == "copy") {
    mode = kTransCopy;
  } else if (word == "alpha") {
    mode = kTransAlpha;
  } else {
    // No form of the command takes another word.
    ReportError(in, "構文エラー", "不正な命令\"transmode\"です。");
  }
}

// A one-way switch without arguments; no command in this family clears it.
void JpegMode(Interpreter& in, int) { in.graphics.pictureLoad.jpegMode = 1; }

void Spi(Interpreter& in, int) {
  std::string registration;
  ReadStringArgument(in, registration);
  std::vector<std::string>& list = in.graphics.pictureLoad.susieRegistrations;
  // Tested before the entry is added, so a list already at kMaxSusieRegistrations entries is
  // reported.
  if (list.size() >= kMaxSusieRegistrations) ReportError(in, "エラー", "SPI設定が多すぎます。");
  // Lowered with the Shift-JIS routine, since plain byte-wise lowering could damage the second
  // byte of a double-byte character. Entries keep the order of the script.
  list.push_back(LowerSjis(registration));
}

}  // namespace

void RegisterPictureLoadCommands(CommandTable& table) {
  RegisterCommand(table, "transmode", TransMode);
  RegisterCommand(table, "jpegmode", JpegMode);
  RegisterCommand(table, "spi", Spi);
}

}  // namespace qandor
