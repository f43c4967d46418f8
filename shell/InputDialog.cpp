#include "shell/InputDialog.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "platform/Encoding.h"
#include "script/ErrorReport.h"
#include "shell/ModalDialog.h"

namespace qandor {
namespace {

// The dialog's field holds at most 255 bytes.
constexpr size_t kFieldBytes = 255;
// A dialog answered this often without an acceptable answer (a replay that
// has run out of text, a backend that always cancels) ends the run instead
// of asking for ever.
constexpr int kMaxUnansweredDialogs = 100;

// value * numerator / denominator to the nearest whole number, halves away
// from zero.
int MulDiv(int value, int numerator, int denominator) {
  const int64_t product = static_cast<int64_t>(value) * numerator;
  const int64_t half = denominator / 2;
  const int64_t rounded = product >= 0 ? (product + half) / denominator : (product - half) / denominator;
  return static_cast<int>(
      std::clamp<int64_t>(rounded, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Dialog units of the dialog's 9-point face: a quarter of its 6-pixel
// average width across, an eighth of its 12-pixel height down, at 96 pixels
// per inch.
DialogBox FromDialogUnits(int x, int y, int width, int height, int ppi) {
  auto across = [ppi](int units) { return MulDiv(units, 6 * ppi, 4 * 96); };
  auto down = [ppi](int units) { return MulDiv(units, 12 * ppi, 8 * 96); };
  return {across(x), down(y), across(width), down(height)};
}

std::string CutToField(std::string sjis) {
  if (sjis.size() <= kFieldBytes) return sjis;
  size_t end = 0;
  while (end < kFieldBytes) {
    const size_t step = IsSjisLeadByte(sjis[end]) ? 2 : 1;
    if (end + step > kFieldBytes) break;
    end += step;
  }
  sjis.resize(end);
  return sjis;
}

}  // namespace

std::string InputRefusal(std::string_view answer, int maxLength, bool fullWidth) {
  if (maxLength == kNumberInput) {
    for (size_t i = 0; i < answer.size(); ++i) {
      const char c = answer[i];
      if ((c < '0' || c > '9') && !(i == 0 && c == '-')) return "数値を入力してください。";
    }
    return "";
  }
  if (answer.empty()) return "文字列を入力してください。";
  if (answer.size() > static_cast<uint32_t>(maxLength)) return "文字列が長すぎます。";
  if (fullWidth) {
    for (size_t i = 0; i < answer.size(); i += 2) {
      if (!IsSjisLeadByte(answer[i])) return "全て全角文字で入力してください。";
    }
  }
  return "";
}

InputDialogLayout LayOutInputDialog(const InputLayoutNumbers& numbers, int ppi) {
  InputDialogLayout layout;
  const DialogBox client = FromDialogUnits(0, 0, 227, 53, ppi);
  layout.clientWidth = client.width;
  layout.clientHeight = client.height;
  layout.prompt = FromDialogUnits(7, 7, 213, 13, ppi);
  layout.field = FromDialogUnits(7, 26, 153, 17, ppi);
  layout.button = FromDialogUnits(180, 25, 40, 20, ppi);
  if (!numbers.given) return layout;
  layout.windowWidth = MulDiv(numbers.dialogWidth, ppi, 72);
  layout.windowHeight = MulDiv(numbers.dialogHeight, ppi, 72);
  const int gap = MulDiv(20, ppi, 72);
  layout.field.width = MulDiv(numbers.fieldWidth, ppi, 72);
  layout.field.height = MulDiv(numbers.fieldHeight, ppi, 72);
  // The button's width is its rectangle's right minus left plus one, its
  // right edge `gap` pixels inside the window's width.
  const int span = layout.button.width;
  layout.button = {layout.windowWidth - gap - span - 1, layout.field.y, span + 1, layout.field.height};
  return layout;
}

std::string AskPlayer(Interpreter& in, const InputQuestion& question) {
  const bool numbers = question.maxLength == kNumberInput;
  const char* title = numbers ? "数値入力" : "文字列入力";
  DialogState dialog;
  dialog.kind = DialogKind::Input;
  dialog.titleUtf8 = SjisToUtf8(title);
  dialog.promptUtf8 = SjisToUtf8(question.prompt);
  dialog.textUtf8 = SjisToUtf8(question.defaultText);
  dialog.maxLength = numbers ? 0 : std::max(question.maxLength, 0);
  dialog.numbersOnly = numbers;
  dialog.inputLayout = LayOutInputDialog(in.text.inputLayout, kDialogPixelsPerInch);
  std::string answer;
  int unanswered = 0;
  RunModalDialog(in, dialog, [&](DialogAction action) {
    if (action == DialogAction::Changed) return false;
    if (action == DialogAction::Cancel) {
      // Esc takes the default text; without one the dialog stays open.
      if (question.defaultText.empty()) return false;
      answer = question.defaultText;
      return true;
    }
    answer = CutToField(Utf8ToSjis(dialog.textUtf8));
    const std::string refusal = InputRefusal(answer, question.maxLength, question.fullWidth);
    if (refusal.empty()) return true;
    ShowMessageBoxPaused(in, refusal, title, MessageBoxKind::Ok, MessageBoxIcon::Error);
    if (action == DialogAction::Unanswered && ++unanswered >= kMaxUnansweredDialogs)
      ReportError(in, "エラー", Format("%sに答えが得られませんでした。", title));
    dialog.textUtf8 = SjisToUtf8(answer);
    return false;
  });
  return answer;
}

int32_t NumberOfAnswer(std::string_view answer) {
  int64_t value = 0;
  size_t i = 0;
  const bool negative = !answer.empty() && answer[0] == '-';
  if (negative) ++i;
  for (; i < answer.size() && answer[i] >= '0' && answer[i] <= '9'; ++i) {
    value = std::min<int64_t>(value * 10 + (answer[i] - '0'), int64_t{1} << 32);
  }
  if (negative) value = -value;
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace qandor
