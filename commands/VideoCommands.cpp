// The video commands: `avi`, `mpegplay`, `mpegplay2` and the web page of `ie`.
#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "script/Expressions.h"
#include "script/Readers.h"
#include "script/Variables.h"
#include "shell/WebPage.h"
#include "video/VideoPlayer.h"

namespace qandor {
namespace {

// A file name, then ", click stops".
void PlayVideoCommand(Interpreter& in, VideoKind kind) {
  std::string name;
  // Each read moves on through the script, so name and flag are taken by separate statements in
  // script order; as arguments of one call, C++ could evaluate them in either order.
  ReadStringArgument(in, name);
  const bool clickStops = CommaExpression(in) != 0;
  PlayVideo(in, name, kind, clickStops);
}

// `avi` and `mpegplay` differ only in the kind they pass on, and both drop the result of
// PlayVideo, which `mpegplay2` stores.
void Avi(Interpreter& in, int) { PlayVideoCommand(in, VideoKind::Avi); }
void MpegPlay(Interpreter& in, int) { PlayVideoCommand(in, VideoKind::Mpeg); }

void MpegPlay2(Interpreter& in, int) {
  const int32_t variable = ReadNumericVariableNumber(in, "mpegplay2の第一引数は数字変数です。");
  const std::string name = CommaString(in);
  const bool clickStops = CommaExpression(in) != 0;
  // The variable's number was read ahead of the name, but the variable is written only after
  // PlayVideo returns.
  SetNumericVariableLimited(in, variable, PlayVideo(in, name, VideoKind::Mpeg, clickStops));
}

void Ie(Interpreter& in, int) {
  std::string name;
  ReadStringArgument(in, name);
  ShowHtmlPage(in, name);
}

}  // namespace

void RegisterVideoCommands(CommandTable& table) {
  RegisterCommand(table, "avi", Avi);
  RegisterCommand(table, "mpegplay", MpegPlay);
  RegisterCommand(table, "mpegplay2", MpegPlay2);
  RegisterCommand(table, "ie", Ie);
}

}  // namespace qandor
