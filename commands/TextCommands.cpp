// The commands of the text window: geometry and look, fonts, speeds and
// colours, the text position and page, the text subroutine, queries and the
// input dialogs.
#include <algorithm>

#include "commands/CommandFamilies.h"
#include "commands/TextOutput.h"
#include "core/Interpreter.h"
#include "game/TitleReset.h"
#include "graphics/Composition.h"
#include "graphics/Effects.h"
#include "graphics/ImageTag.h"
#include "input/ClickWait.h"
#include "persist/SavePoint.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Readers.h"
#include "script/ScriptText.h"
#include "script/Variables.h"
#include "shell/InputDialog.h"
#include "text/TextWindow.h"

namespace qandor {
namespace {

// Peeks at the next character without consuming it. Blanks are skipped, but a comma stays in place
// for the CommaExpression or ExpectComma that follows, which is how optional arguments are
// detected.
bool CommaFollows(Interpreter& in) { return SkipBlanks(in) == ','; }

// Reads a colour literal such as #75fe1b at the script position and leaves the position on the
// next non-blank character. A missing '#' is reported before any digit is read.
int32_t ReadColourArgument(Interpreter& in) {
  if (SkipBlanks(in) != '#') {
    ReportError(in, "構文エラー",
                "カラー指定が間違っています。HTMLと同じ形式（例：#75fe1b）で指定してください。");
  }
  const int32_t colour = ReadColour(in, in.script.text.c_str() + in.script.position + 1);
  // Seven characters are consumed: the '#' and its six digits.
  in.script.position += 7;
  SkipBlanks(in);
  return colour;
}

void PresentWholeDisplay(Interpreter& in) {
  // Rect edges are inclusive, hence the -1: a screen 640 wide is covered by 0 to 639.
  PresentDisplay(in, Rect{0, 0, in.shell.screenWidth - 1, in.shell.screenHeight - 1});
}

// The window is either a plain colour or an image, and this keeps the two exclusive. With `colour`
// set, `file` is ignored, and the old image and its file name are dropped so that no stale image
// remains recorded. Otherwise `value` is ignored and windowColour becomes -1, which marks the
// image form.
void SetWindowLook(Interpreter& in, bool colour, int32_t value, const std::string& file) {
  TextWindowLayer& layer = in.graphics.screen.textWindow;
  if (colour) {
    layer.windowColour = value;
    layer.windowImage.ResetImage();
    in.text.window.windowImageFile.clear();
    return;
  }
  layer.windowColour = -1;
  in.text.window.windowImageFile = file;
  LoadImageTag(in, layer.windowImage, file);
}

// ---- window geometry and look ------------------------------------------------

void SetWindow(Interpreter& in, int) {
  // The old window is taken away and the page and history are cleared before the first argument is
  // read, so this happens even when a later argument is reported as an error.
  TakeWindowAway(in);
  ClearTextWindow(in);
  ClearHistory(in);
  TextWindow& w = in.text.window;
  TextWindowLayer& layer = in.graphics.screen.textWindow;
  // Each argument is read in a statement of its own because every read advances the script
  // position. The order of these statements is the argument order of the command.
  const int32_t x = EvaluateExpression(in);
  const int32_t y = CommaExpression(in);
  const int32_t columns = CommaExpression(in);
  const int32_t rows = CommaExpression(in);
  if (columns < 0 || rows < 0) ReportError(in, "エラー", "setwindowの縦横文字数指定が間違っています。");
  // The four values are stored together after the check, so a negative count is reported while the
  // previous text area is still recorded.
  w.textX = x, w.textY = y, w.columns = columns, w.rows = rows;
  w.fontWidth = CommaExpression(in);
  w.fontHeight = CommaExpression(in);
  // The script gives the gap between cells, while the window stores the distance from one cell to
  // the next. A font width of 26 with a gap of 2 gives a pitch of 28. The font size must therefore
  // be read first.
  w.pitchX = static_cast<int32_t>(int64_t{CommaExpression(in)} + w.fontWidth);
  w.pitchY = static_cast<int32_t>(int64_t{CommaExpression(in)} + w.fontHeight);
  w.textSpeed = CommaExpression(in);
  w.bold = CommaExpression(in);
  layer.shadow = CommaExpression(in);
  ExpectComma(in);
  // The look decides how many arguments follow. A colour is followed by all four window edges, an
  // image by left and top alone.
  if (SkipBlanks(in) == '#') {
    SetWindowLook(in, true, ReadColourArgument(in), "");
    layer.windowLeft = CommaExpression(in);
    layer.windowTop = CommaExpression(in);
    layer.windowRight = CommaExpression(in);
    layer.windowBottom = CommaExpression(in);
  } else {
    std::string file;
    ReadStringArgument(in, file);
    SetWindowLook(in, false, 0, file);
    layer.windowLeft = CommaExpression(in);
    layer.windowTop = CommaExpression(in);
    // The image must already be loaded by SetWindowLook, because its size supplies the missing
    // edges. Edges are inclusive: with left at 8 and a cell width of 100, the right edge is 107.
    layer.windowRight = Coordinate(layer.windowLeft, 1, int64_t{layer.windowImage.CellWidth()} - 1);
    layer.windowBottom = Coordinate(layer.windowTop, 1, int64_t{layer.windowImage.dib.height} - 1);
  }
  PresentWholeDisplay(in);
}

// Changes the look alone. Text area, font, window edges and the current page stay as setwindow
// left them, so an image of another size does not move the edges. The window's part of the screen
// is then composed again and shown with the instant effect.
void SetWindow2(Interpreter& in, int) {
  if (SkipBlanks(in) == '#') {
    SetWindowLook(in, true, ReadColourArgument(in), "");
  } else {
    std::string file;
    ReadStringArgument(in, file);
    SetWindowLook(in, false, 0, file);
  }
  Rect r = ClippedWindowRect(in);
  ComposeScreen(in, r);
  RunEffect(in, kEffectInstant, 0, "", &r);
}

void WindowEffect(Interpreter& in, int) {
  EffectState& e = in.graphics.effects;
  const int32_t number = EvaluateExpression(in);
  e.windowEffectBase = number;
  // Duration and mask are reset first, so a short form of the command does not inherit values from
  // an earlier one.
  e.windowEffectDuration = 0;
  e.windowEffectMask.clear();
  if (number == kEffectInstant || !CommaFollows(in)) return;
  e.windowEffectDuration = CommaExpression(in);
  // A mask file is read for the two mask effects alone. Even there it is optional, and leaving it
  // out keeps the mask name empty.
  if ((number == kEffectMaskWipe || number == kEffectSoftMask) && CommaFollows(in)) {
    ExpectComma(in);
    ReadStringArgument(in, e.windowEffectMask);
  }
}

void EraseTextWindow(Interpreter& in, int) {
  TextWindowLayer& layer = in.graphics.screen.textWindow;
  const int32_t mode = EvaluateExpression(in);
  // Mode 2 is stored as erase mode 1 plus the keepForStanding flag. Any other mode is stored
  // unchanged and clears the flag, so the two fields must be set together.
  layer.keepForStanding = mode == 2;
  layer.eraseMode = mode == 2 ? 1 : mode;
}

// windowback, mode_pelo and rubyon take no argument and set a flag that no command in this file
// clears again.
void WindowBack(Interpreter& in, int) { in.graphics.screen.windowBack = 1; }
void ModePelo(Interpreter& in, int) { in.graphics.screen.menuPeloMode = 1; }
void RubyOn(Interpreter& in, int) { in.text.window.rubyOn = 1; }
void Underline(Interpreter& in, int) { in.graphics.screen.underline = EvaluateExpression(in); }

void TateYoko(Interpreter& in, int) {
  TextWindow& w = in.text.window;
  w.verticalPending = EvaluateExpression(in) != 0;
  // The direction changes at once if the page is still at its first cell. Otherwise it stays
  // pending until the next page wait, or until text starts at the first cell again, so a page
  // already begun keeps its direction.
  if (w.column == 0 && w.row == 0) w.vertical = w.verticalPending;
}

// ---- fonts, speed and colours ------------------------------------------------

void DefaultFont(Interpreter& in, int) { ReadStringArgument(in, in.text.configuredFontFace); }
void SetFont(Interpreter& in, int) { ReadStringArgument(in, in.text.defaultFontFace); }
// A speed of -1 is special: SegmentWalk::CharacterSpeed then takes the speed from menuTextSpeeds.
void TextSpeed(Interpreter& in, int) { in.text.window.textSpeed = EvaluateExpression(in); }

// Fills the three speeds that the menu choice 0, 1 or 2 selects while textSpeed is -1. The first
// one can also be selected by the !sd markup in text.
void DefaultSpeed(Interpreter& in, int) {
  std::array<int, 3>& speeds = in.text.window.menuTextSpeeds;
  speeds[0] = EvaluateExpression(in);
  speeds[1] = CommaExpression(in);
  speeds[2] = CommaExpression(in);
}

void SetTextSpeed(Interpreter& in, int) {
  in.text.window.textSpeedMin = EvaluateExpression(in);
  in.text.window.textSpeedMax = CommaExpression(in);
}

void SetColor(Interpreter& in, int) {
  const int32_t n = EvaluateExpression(in);
  ExpectComma(in);
  const int32_t colour = ReadColourArgument(in);
  // The number is checked before it is used as an index. ReportError does not return, so an
  // out-of-range number never reaches the table. Text selects these entries with the & markup.
  if (n < 0 || n > 255) ReportError(in, "エラー", "setcolorの番号は0-255です");
  in.text.window.colourTable[n] = colour;
}

void LinkColor(Interpreter& in, int) {
  // Values outside a byte are clamped, not reported: 300 becomes 255 and -5 becomes 0.
  auto channel = [](int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
  Rgb& c = in.text.window.linkColour;
  c.red = channel(EvaluateExpression(in));
  c.green = channel(CommaExpression(in));
  c.blue = channel(CommaExpression(in));
}

void LinePage(Interpreter& in, int) { in.script.linePage = 1; }

// ---- page, position and display ----------------------------------------------

void Locate(Interpreter& in, int) {
  // The save point is frozen before the position moves, so it is taken while the old column and
  // row are still in place.
  FreezeSavePoint(in);
  // Column and row are stored without a range check. A position outside the window is reported
  // later, when SegmentWalk::DrawCellHere draws a cell there.
  in.text.window.column = EvaluateExpression(in);
  in.text.window.row = CommaExpression(in);
}

void PutText(Interpreter& in, int) {
  std::string text;
  ReadStringArgument(in, text);
  ShowText(in, text);
  // A wait inside the text can end because a restart was requested. The reset is done here, after
  // ShowText has returned, so the segment walk is no longer running when the state is replaced.
  if (in.shell.restartRequested) ResetToStart(in);
}

void Br(Interpreter& in, int) { NewLine(in); }
// An empty segment draws no cell, but walking it brings the window in if it is not drawn. The
// usual end of a segment also applies, so a partly filled line is ended.
void TextOn(Interpreter& in, int) { ShowText(in, ""); }
void TextOff(Interpreter& in, int) { TakeWindowAway(in); }

void TextMode(Interpreter& in, int) {
  const int32_t mode = EvaluateExpression(in);
  // A drawn window is erased while the old mode is still in force, whatever the new mode is. With
  // mode 0, drawing a cell is an error and the click and page waits are passed over.
  if (in.graphics.screen.textWindow.windowDrawn) EraseTextWindowWithEffect(in);
  in.graphics.screen.textWindow.textMode = mode;
}

void TextClear(Interpreter& in, int) {
  // The page is committed before it is cleared; the reverse order would commit a page that is
  // already empty.
  CommitPage(in);
  ClearTextWindow(in);
}

void TextCommit(Interpreter& in, int) { CommitPage(in); }

// From here on, the '@' and '\' waits in text jump to this label instead of waiting themselves.
// The subroutine does its own waiting and ends the wait with texec.
void TextGosub(Interpreter& in, int) {
  ReadLabelArgument(in, in.text.window.textgosubLabel);
  in.script.textGosubMode = 1;
}

// Finishes the wait that SegmentWalk::TextgosubCall handed to the script. Outside such a call it
// does nothing, and the active flag is cleared first so that a second texec has no effect.
void TExec(Interpreter& in, int) {
  ScriptState& script = in.script;
  TextWindow& w = in.text.window;
  if (!script.textSubroutineActive) return;
  script.textSubroutineActive = 0;
  if (script.textSubroutineWaitKind == 0) {
    // After a click wait the line ends here if the wait was the last thing on its script line and
    // the row has text. In other cases the text goes on in the same row.
    if (w.lineEndsAfterWait && w.column != 0) NewLine(in);
    return;
  }
  // A page wait ends like '\' without a subroutine: the page is committed and cleared, with the
  // position back at the first cell.
  w.column = 0;
  w.row = 0;
  CommitPage(in);
  ClearTextWindow(in);
}

// Stores the kind of the latest text subroutine wait: 0 for a click wait, 1 for a page wait. texec
// does not change this value.
void IsPage(Interpreter& in, int) {
  const int32_t v = ReadNumericVariableNumber(in, "ispageの引数は数字変数です。");
  SetNumericVariableLimited(in, v, in.script.textSubroutineWaitKind);
}

void IsFull(Interpreter& in, int) {
  const int32_t v = ReadNumericVariableNumber(in, "isfullの引数は数字変数です。");
  SetNumericVariableLimited(in, v, in.shell.fullScreen);
}

// ---- queries -------------------------------------------------------------------

void StorePair(Interpreter& in, const char* message, int32_t x, int32_t y) {
  const int32_t vx = ReadNumericVariableNumber(in, message);
  ExpectComma(in);
  const int32_t vy = ReadNumericVariableNumber(in, message);
  SetNumericVariableLimited(in, vx, x);
  SetNumericVariableLimited(in, vy, y);
}

void GetCursorPos(Interpreter& in, int) {
  const Point p = TextPositionWithoutRuby(in.text.window);
  StorePair(in, "getcurposの第１，２引数は数字変数です。", p.x, p.y);
}

void GetNextLine(Interpreter& in, int) {
  const TextWindow& w = in.text.window;
  // The y of the row below the current one: with textY 16, row 2 and a pitch of 30 it is 16 + 3 *
  // 30 = 106. The x is the left edge of the text area, whatever the current column is.
  StorePair(in, "getnextlineの第１，２引数は数字変数です。", w.textX,
            Coordinate(w.textY, int64_t{w.row} + 1, w.pitchY));
}

void GetText(Interpreter& in, int) {
  const int32_t v = ReadStringVariableNumber(in, "gettextの引数は文字変数です。");
  // Works on a copy, so removing the line breaks does not alter the page buffer itself.
  std::string text = in.text.lookback.pageBuffer;
  std::erase(text, '\n');
  SetStringVariable(in, v, text);
}

// Reads two numeric-variable arguments with their own messages.
std::pair<int32_t, int32_t> TwoVariables(Interpreter& in, const char* first, const char* second) {
  const int32_t vx = ReadNumericVariableNumber(in, first);
  ExpectComma(in);
  const int32_t vy = ReadNumericVariableNumber(in, second);
  return {vx, vy};
}

void GetMousePos(Interpreter& in, int) {
  auto [vx, vy] =
      TwoVariables(in, "getmouseposの第一引数は数字変数です。", "getmouseposの第ニ引数は数字変数です。");
  const Point p = in.platform.GetPointer();
  SetNumericVariableLimited(in, vx, p.x);
  SetNumericVariableLimited(in, vy, p.y);
}

void ClickPos(Interpreter& in, int) {
  auto [vx, vy] =
      TwoVariables(in, "clickposの第一引数は数字変数です。", "clickposの第ニ引数は数字変数です。");
  // The variables are read before the wait, so a wrong argument is reported without a click. The
  // stored position is the one recorded in the shell, not the pointer's position at the time of
  // storing.
  WaitForClickAlone(in);
  SetNumericVariableLimited(in, vx, in.shell.clickX);
  SetNumericVariableLimited(in, vy, in.shell.clickY);
}

// ---- input dialogs ---------------------------------------------------------------

// The four optional layout numbers: dialog width and height, field width and
// height, in points. A command without them gives the dialog its own layout.
void ReadInputLayout(Interpreter& in) {
  InputLayoutNumbers& layout = in.text.inputLayout;
  // The flag is cleared first and set after all four numbers are read. An earlier dialog's layout
  // is therefore not reused, and an incomplete list does not count as given.
  layout.given = 0;
  if (!CommaFollows(in)) return;
  layout.dialogWidth = CommaExpression(in);
  layout.dialogHeight = CommaExpression(in);
  layout.fieldWidth = CommaExpression(in);
  layout.fieldHeight = CommaExpression(in);
  layout.given = 1;
}

// Shared by inputstr and input, which differ in one argument: input has a default text between the
// prompt and the length. The target variable is read first, but it is written after the player has
// answered.
void InputString(Interpreter& in, bool withDefault, const char* message) {
  const int32_t v = ReadStringVariableNumber(in, message);
  InputQuestion question;
  ExpectComma(in);
  ReadStringArgument(in, question.prompt);
  if (withDefault) {
    ExpectComma(in);
    ReadStringArgument(in, question.defaultText);
  }
  question.maxLength = CommaExpression(in);
  question.fullWidth = CommaExpression(in) != 0;
  ReadInputLayout(in);
  SetStringVariable(in, v, AskPlayer(in, question));
}

void InputStr(Interpreter& in, int) { InputString(in, false, "inputstrの第一引数は文字変数です。"); }
void Input(Interpreter& in, int) { InputString(in, true, "inputの第一引数は文字変数です。"); }

void InputNum(Interpreter& in, int) {
  const int32_t v = ReadNumericVariableNumber(in, "inputnumの第一引数は数字変数です。");
  // The length, width and default text are not arguments of inputnum, so they keep the values
  // InputQuestion starts with.
  InputQuestion question;
  ExpectComma(in);
  ReadStringArgument(in, question.prompt);
  ReadInputLayout(in);
  SetNumericVariableLimited(in, v, NumberOfAnswer(AskPlayer(in, question)));
}

}  // namespace

// Connects the script's command names with the handlers. The handlers are in an unnamed namespace,
// so other files reach them through this table; a new handler needs a line here to be callable
// from a script.
void RegisterTextCommands(CommandTable& table) {
  RegisterCommand(table, "setwindow", SetWindow);
  RegisterCommand(table, "setwindow2", SetWindow2);
  RegisterCommand(table, "windoweffect", WindowEffect);
  RegisterCommand(table, "erasetextwindow", EraseTextWindow);
  RegisterCommand(table, "windowback", WindowBack);
  RegisterCommand(table, "mode_pelo", ModePelo);
  RegisterCommand(table, "tateyoko", TateYoko);
  RegisterCommand(table, "rubyon", RubyOn);
  RegisterCommand(table, "underline", Underline);
  RegisterCommand(table, "defaultfont", DefaultFont);
  RegisterCommand(table, "setfont", SetFont);
  RegisterCommand(table, "textspeed", TextSpeed);
  RegisterCommand(table, "defaultspeed", DefaultSpeed);
  RegisterCommand(table, "settextspeed", SetTextSpeed);
  RegisterCommand(table, "setcolor", SetColor);
  RegisterCommand(table, "linkcolor", LinkColor);
  RegisterCommand(table, "linepage", LinePage);
  RegisterCommand(table, "locate", Locate);
  RegisterCommand(table, "puttext", PutText);
  RegisterCommand(table, "br", Br);
  RegisterCommand(table, "texton", TextOn);
  RegisterCommand(table, "textoff", TextOff);
  RegisterCommand(table, "textmode", TextMode);
  RegisterCommand(table, "textclear", TextClear);
  RegisterCommand(table, "textcommit", TextCommit);
  RegisterCommand(table, "textgosub", TextGosub);
  RegisterCommand(table, "texec", TExec);
  RegisterCommand(table, "ispage", IsPage);
  RegisterCommand(table, "isfull", IsFull);
  RegisterCommand(table, "getcursorpos", GetCursorPos);
  RegisterCommand(table, "getnextline", GetNextLine);
  RegisterCommand(table, "gettext", GetText);
  RegisterCommand(table, "getmousepos", GetMousePos);
  RegisterCommand(table, "clickpos", ClickPos);
  RegisterCommand(table, "inputstr", InputStr);
  RegisterCommand(table, "input", Input);
  RegisterCommand(table, "inputnum", InputNum);
}

}  // namespace qandor
