// The button commands: the table (btndef, btn, spbtn and its variants,
// exbtn, cselbtn, delbtn, btncancel), the wait settings and the waits.
#include <algorithm>

#include "commands/CommandArguments.h"
#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "graphics/ImageTag.h"
#include "graphics/Sprites.h"
#include "input/ButtonWait.h"
#include "input/TextLinkWait.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Readers.h"
#include "script/Variables.h"

namespace qandor {
namespace {

ButtonState& Buttons(Interpreter& in) { return in.graphics.buttons; }

// Adds an empty entry at the end of the table. The reference holds only until the table next grows
// or shrinks, so callers fill the entry at once.
Button& AppendButton(Interpreter& in) {
  std::vector<Button>& buttons = Buttons(in).buttons;
  if (buttons.size() >= kMaxButtons) {
    ReportError(in, "エラー", Format("ボタンが多すぎます（最大%zu個です）。", kMaxButtons));
  }
  return buttons.emplace_back();
}

// The right and bottom edges are inclusive: x 10 with width 20 gives 29, and a width of 0 puts the
// right edge left of x. The sums are made in 64 bits and clamped, so extreme script values cannot
// overflow.
void SetRect(Button& b, int32_t x, int32_t y, int32_t w, int32_t h) {
  b.buttonX = x;
  b.buttonY = y;
  b.buttonW = w;
  b.buttonH = h;
  b.buttonX2 = static_cast<int32_t>(std::clamp<int64_t>(int64_t{x} + w - 1, INT32_MIN, INT32_MAX));
  b.buttonY2 = static_cast<int32_t>(std::clamp<int64_t>(int64_t{y} + h - 1, INT32_MIN, INT32_MAX));
}

void BtnDef(Interpreter& in, int) {
  ButtonState& st = Buttons(in);
  // The bare word clear empties the table without reading a tag, and leaves the recorded tag as it
  // was.
  if (!TakeBareWord(in, {"clear"}).empty()) {
    ResetButtons(st);
    return;
  }
  std::string tag;
  ReadStringArgument(in, tag);
  ResetButtons(st);
  // Save files record the tag of the button-definition picture.
  in.graphics.buttonDefinitionTag = tag;
  // An empty tag still resets the table and is recorded, but loads no picture.
  if (!tag.empty()) LoadImageTag(in, st.btndefImage, tag);
}

void Btn(Interpreter& in, int) {
  const int32_t id = EvaluateExpression(in);
  // Each initialiser is finished before the next one starts, so the arguments are read in script
  // order. As arguments of a single call their order would not be fixed.
  const int32_t x = CommaExpression(in), y = CommaExpression(in);
  const int32_t w = CommaExpression(in), h = CommaExpression(in);
  const int32_t sx = CommaExpression(in), sy = CommaExpression(in);
  Button& b = AppendButton(in);
  b.buttonId = id;
  SetRect(b, x, y, w, h);
  // Negative source corners would mark a text or sprite button.
  b.buttonSrcX = std::max(sx, 0);
  b.buttonSrcY = std::max(sy, 0);
}

// A button over sprite n: its position and cell size.
void FillSpriteButton(Button& b, const Sprite& sprite, int n, int32_t id) {
  // Position and size are copied from the sprite at this moment; the button holds no link to the
  // sprite except its number.
  b.buttonId = id;
  SetRect(b, sprite.spriteX, sprite.spriteY, sprite.spriteImage.CellWidth(), sprite.spriteImage.dib.height);
  b.buttonSrcX = 0;
  // The sprite number is stored as a negative source row, shifted by one so that sprite 0 is
  // negative too: sprite 0 gives -1, sprite 5 gives -6.
  b.buttonSrcY = -1 - n;
}

// What a sprite must have before it gets a button: Tag asks for a tag that is not empty,
// TagAndCells also for more than one cell.
enum class SpriteCheck { Tag, None, TagAndCells };

void SpriteButton(Interpreter& in, SpriteCheck check) {
  const int32_t n = EvaluateExpression(in);
  const int32_t id = CommaExpression(in);
  const Sprite& sprite = SpriteAt(in, n);
  // A sprite that fails the check is passed over without an error. Both arguments have been read
  // by then, so the script goes on after them.
  if (check != SpriteCheck::None && sprite.spriteTag.empty()) return;
  if (check == SpriteCheck::TagAndCells && sprite.spriteImage.cellCount <= 1) return;
  FillSpriteButton(AppendButton(in), sprite, n, id);
}

void SpBtn(Interpreter& in, int) { SpriteButton(in, SpriteCheck::Tag); }
void CellCheckSpBtn(Interpreter& in, int) { SpriteButton(in, SpriteCheck::TagAndCells); }

// Points the first button with this id at the sprite, or adds one if there is none. Unlike spbtn
// it does not look at the sprite's tag.
void SpBtn2(Interpreter& in, int) {
  const int32_t n = EvaluateExpression(in);
  const int32_t id = CommaExpression(in);
  const Sprite& sprite = SpriteAt(in, n);
  for (Button& b : Buttons(in).buttons) {
    if (b.buttonId != id) continue;
    // The entry may come from exbtn, whose script must not stay with the new sprite.
    b.buttonSpec.clear();
    FillSpriteButton(b, sprite, n, id);
    return;
  }
  FillSpriteButton(AppendButton(in), sprite, n, id);
}

void ExBtn(Interpreter& in, int) {
  const int32_t n = EvaluateExpression(in);
  const int32_t id = CommaExpression(in);
  std::string script = CommaString(in);
  const Sprite& sprite = SpriteAt(in, n);
  Button& b = AppendButton(in);
  FillSpriteButton(b, sprite, n, id);
  // Replaces the value FillSpriteButton has just set, so it must come after that call. The offset
  // of 1000 marks the button as one with a script: sprite 5 gives -1005 instead of -6.
  b.buttonSrcY = -1000 - n;
  b.buttonSpec = std::move(script);
}

// One string for the whole table, unlike the script exbtn stores with each button.
void ExBtnD(Interpreter& in, int) { ReadStringArgument(in, Buttons(in).exbtnDefault); }

// Makes a button the size of line n of the current custom selection, placed at x, y.
void CselBtn(Interpreter& in, int) {
  const int32_t n = EvaluateExpression(in);
  const int32_t id = CommaExpression(in);
  const int32_t x = CommaExpression(in), y = CommaExpression(in);
  const SelectionSettings& s = in.text.selection;
  // The number must lie within both the selection's count and the stored lines, because it indexes
  // the lines below.
  if (n < 0 || n >= s.cselCount || static_cast<size_t>(n) >= s.customLines.size()) {
    ReportError(in, "エラー", Format("cselbtnの番号%dに当たる選択肢がありません。", n));
  }
  const TextWindow& w = in.text.window;
  const int64_t bytes = static_cast<int64_t>(s.customLines[static_cast<size_t>(n)].size());
  const bool vertical = w.vertical != 0;
  // The length is in bytes, and a full-width character has two, so each byte takes half a pitch:
  // 10 bytes at a pitch of 26 give 130 pixels. Vertical text runs down, so there the length sets
  // the height.
  const int64_t width = vertical ? w.pitchX : bytes * w.pitchX / 2;
  const int64_t height = vertical ? bytes * w.pitchY / 2 : w.pitchY;
  Button& b = AppendButton(in);
  b.buttonId = id;
  SetRect(b, x, y, static_cast<int32_t>(std::clamp<int64_t>(width, 0, INT32_MAX)),
          static_cast<int32_t>(std::clamp<int64_t>(height, 0, INT32_MAX)));
  b.buttonSrcX = -1 - n;
  b.buttonSrcY = 0;
}

void DelBtn(Interpreter& in, int) {
  const int32_t id = EvaluateExpression(in);
  for (Button& b : Buttons(in).buttons) {
    // Every button with the id is moved away, not erased, so the order and size of the table stay
    // the same and btncancel still counts it. SetRect moves the right edge along with the left.
    if (b.buttonId == id) SetRect(b, kButtonOutOfReach, b.buttonY, b.buttonW, b.buttonH);
  }
}

void BtnCancel(Interpreter& in, int) {
  const int32_t count = EvaluateExpression(in);
  std::vector<Button>& buttons = Buttons(in).buttons;
  // Takes buttons off the end, the newest first. Of 5 buttons, a count of 2 leaves 3, a count of 9
  // leaves none and a negative count leaves all 5.
  const size_t removed =
      static_cast<size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(buttons.size())));
  buttons.resize(buttons.size() - removed);
}

void MaskBtn(Interpreter& in, int) { Buttons(in).maskThreshold = EvaluateExpression(in); }
void BtnArea(Interpreter& in, int) { Buttons(in).areaLine = EvaluateExpression(in); }
void BtnTime(Interpreter& in, int) {
  Buttons(in).timeLimit = EvaluateExpression(in);
  // btntime and btntime2 set the same limit and differ only in this flag, so the later of the two
  // decides both.
  Buttons(in).waitForVoice = 0;
}
void BtnTime2(Interpreter& in, int) {
  Buttons(in).timeLimit = EvaluateExpression(in);
  Buttons(in).waitForVoice = 1;
}
void GetBtnTimer(Interpreter& in, int) {
  const int32_t v = ReadNumericVariableNumber(in, "getbtntimerの第一引数は数字変数です。");
  SetNumericVariableLimited(in, v, static_cast<int32_t>(Buttons(in).lastElapsed));
}
void BtnDown(Interpreter& in, int) { Buttons(in).buttonDown = EvaluateExpression(in) != 0; }
// This command and the similar ones below take no argument and can only switch their flag on.
void TransBtn(Interpreter& in, int) { Buttons(in).transButtons = 1; }
void SpclClk(Interpreter& in, int) { Buttons(in).spaceClicks = 1; }
void GetCursor(Interpreter& in, int) { Buttons(in).getCursor = 1; }
void GetEnter(Interpreter& in, int) { Buttons(in).getEnter = 1; }
void GetTab(Interpreter& in, int) { Buttons(in).getTab = 1; }
void GetFunction(Interpreter& in, int) { Buttons(in).getFunction = 1; }
void GetPage(Interpreter& in, int) { Buttons(in).getPage = 1; }
void GetPageUp(Interpreter& in, int) { Buttons(in).getPageUp = 1; }
void EscOutCursor(Interpreter& in, int) {
  ButtonState& st = Buttons(in);
  st.escOutX = EvaluateExpression(in);
  st.escOutY = CommaExpression(in);
  st.escOutCursor = 1;
}
void BtnNoWindowErase(Interpreter& in, int) { Buttons(in).noWindowErase = 1; }

void IsDown(Interpreter& in, int) {
  const int32_t v = ReadNumericVariableNumber(in, "isdownの引数は数字変数です。");
  Platform& p = in.platform;
  // While the program is in the background the result is 0, even with the mouse button held.
  SetNumericVariableLimited(in, v, p.IsForeground() && p.IsKeyDown(VK_LBUTTON) ? 1 : 0);
}

// Shared body of the waits on the button table. The variable's number is read first, since it is
// the command's argument, and receives the result once the wait ends.
void Wait(Interpreter& in, ButtonWaitMode mode, bool emptiesTable, const char* message) {
  const int32_t v = ReadNumericVariableNumber(in, message);
  const int32_t result = RunButtonWait(in, mode);
  SetNumericVariableLimited(in, v, result);
  // Only a positive result uses up the table and its picture. After 0 or a negative one they stay,
  // so a script can wait again on the same buttons.
  if (emptiesTable && result > 0) {
    Buttons(in).buttons.clear();
    Buttons(in).btndefImage.ResetImage();
  }
}

void BtnWait(Interpreter& in, int) {
  Wait(in, ButtonWaitMode::Normal, true, "btnwaitの第一引数は数字変数です。");
}
void BtnWait2(Interpreter& in, int) {
  // Leaves the table in place whatever the result, so the same buttons can serve several waits.
  Wait(in, ButtonWaitMode::Normal, false, "btnwaitの第一引数は数字変数です。");
}
void TextBtnWait(Interpreter& in, int) {
  Wait(in, ButtonWaitMode::Text, true, "textbtnwaitの第一引数は数字変数です。");
}
void SelectBtnWait(Interpreter& in, int) {
  Wait(in, ButtonWaitMode::Selection, true, "textbtnwaitの第一引数は数字変数です。");
}
void TBtnWait(Interpreter& in, int) {
  const int32_t v = ReadNumericVariableNumber(in, "tbtnwaitの第一引数は数字変数です。");
  const int32_t result = RunTextLinkWait(in);
  SetNumericVariableLimited(in, v, result);
  // These waits use the text window's links, not the button table, and the links are dropped
  // whatever the result.
  in.text.window.links.clear();
}

}  // namespace

void RegisterButtonCommands(CommandTable& table) {
  RegisterCommand(table, "btndef", BtnDef);
  RegisterCommand(table, "btn", Btn);
  RegisterCommand(table, "spbtn", SpBtn);
  RegisterCommand(table, "spbtn2", SpBtn2);
  // Shares its handler with spbtn, which already passes over a sprite without a tag.
  RegisterCommand(table, "existspbtn", SpBtn);
  RegisterCommand(table, "cellcheckspbtn", CellCheckSpBtn);
  RegisterCommand(table, "exbtn", ExBtn);
  RegisterCommand(table, "exbtn_d", ExBtnD);
  RegisterCommand(table, "cselbtn", CselBtn);
  RegisterCommand(table, "delbtn", DelBtn);
  RegisterCommand(table, "btncancel", BtnCancel);
  RegisterCommand(table, "maskbtn", MaskBtn);
  RegisterCommand(table, "btnarea", BtnArea);
  RegisterCommand(table, "btntime", BtnTime);
  // A second name for btntime, with the same handler.
  RegisterCommand(table, "btntimer", BtnTime);
  RegisterCommand(table, "btntime2", BtnTime2);
  RegisterCommand(table, "getbtntimer", GetBtnTimer);
  RegisterCommand(table, "btndown", BtnDown);
  RegisterCommand(table, "transbtn", TransBtn);
  RegisterCommand(table, "spclclk", SpclClk);
  RegisterCommand(table, "getcursor", GetCursor);
  RegisterCommand(table, "getenter", GetEnter);
  RegisterCommand(table, "gettab", GetTab);
  RegisterCommand(table, "getfunction", GetFunction);
  RegisterCommand(table, "getpage", GetPage);
  RegisterCommand(table, "getpageup", GetPageUp);
  RegisterCommand(table, "escoutcursor", EscOutCursor);
  RegisterCommand(table, "btnnowindowerase", BtnNoWindowErase);
  RegisterCommand(table, "isdown", IsDown);
  RegisterCommand(table, "btnwait", BtnWait);
  RegisterCommand(table, "btnwait2", BtnWait2);
  RegisterCommand(table, "textbtnwait", TextBtnWait);
  RegisterCommand(table, "selectbtnwait", SelectBtnWait);
  RegisterCommand(table, "tbtnwait", TBtnWait);
}

}  // namespace qandor
