// The commands of the lookback: its history, colour, sound and buttons.
#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "graphics/ImageTag.h"
#include "graphics/Sprites.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Readers.h"
#include "text/LookbackRecord.h"

namespace qandor {
namespace {

void MaxKaisouPage(Interpreter& in, int) { in.text.lookback.maxkaisoupage = EvaluateExpression(in); }
void LookbackOn(Interpreter& in, int) { in.text.lookback.lookbackRecording = 1; }
// Stopping the recording leaves the stored history alone; emptying it is a separate command,
// lookbackflush.
void LookbackOff(Interpreter& in, int) { in.text.lookback.lookbackRecording = 0; }
void LookbackFlush(Interpreter& in, int) { ClearHistory(in); }

void LookbackColor(Interpreter& in, int) {
  // The '#' is mandatory here, unlike in ReadColourArgument, where it may be left out.
  if (SkipBlanks(in) != '#') {
    ReportError(in, "エラー", "lookbackcolorのパラメータは#rrggbbの色指定です。");
  }
  const int32_t colour = ReadColour(in, in.script.text.c_str() + in.script.position + 1);
  // ReadColour worked from a pointer behind the '#', so the position has not moved yet. Seven
  // bytes cover the '#' and its six digits.
  in.script.position += 7;
  SkipBlanks(in);
  // Each cast keeps the low eight bits of the shifted value: 0x336699 becomes red 0x33, green 0x66
  // and blue 0x99.
  in.text.lookback.lookbackColour = Rgb{static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                        static_cast<uint8_t>(colour)};
}

void LookbackVoice(Interpreter& in, int) { ReadStringArgument(in, in.text.lookback.lookbackVoice); }

// Older-page button highlighted and normal, then newer-page button
// highlighted and normal.
void LookbackButton(Interpreter& in, int) {
  for (int i = 0; i < 4; ++i) {
    std::string tag;
    // The comma separates tags, so none is expected in front of the first.
    if (i > 0) ExpectComma(in);
    ReadStringArgument(in, tag);
    // Each picture is loaded as soon as its tag is read. An error in the third argument therefore
    // comes after the first two buttons have already been replaced.
    LoadImageTag(in, in.text.lookback.buttons[static_cast<size_t>(i)], tag);
  }
}

void LookbackSp(Interpreter& in, int) {
  const int32_t older = EvaluateExpression(in);
  const int32_t newer = CommaExpression(in);
  // Numbers outside the sprite table are refused here, not when the viewer opens.
  SpriteAt(in, older);
  // Both calls are made only for their range check and their results are dropped. They come before
  // the assignments so that a refused number leaves the earlier sprite settings in force.
  SpriteAt(in, newer);
  LookbackHistory& h = in.text.lookback;
  // Marks the two sprite numbers below as set; no command in this group clears the flag again.
  h.lookbackSprites = 1;
  h.olderSprite = older;
  h.newerSprite = newer;
}

}  // namespace

void RegisterLookbackCommands(CommandTable& table) {
  RegisterCommand(table, "maxkaisoupage", MaxKaisouPage);
  RegisterCommand(table, "lookbackon", LookbackOn);
  RegisterCommand(table, "lookbackoff", LookbackOff);
  RegisterCommand(table, "lookbackflush", LookbackFlush);
  RegisterCommand(table, "lookbackcolor", LookbackColor);
  RegisterCommand(table, "lookbackvoice", LookbackVoice);
  RegisterCommand(table, "lookbackbutton", LookbackButton);
  RegisterCommand(table, "lookbacksp", LookbackSp);
}

}  // namespace qandor
