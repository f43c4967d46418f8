/*
 * Looks up, marks and clears sprites, and interprets the compact scripts that change them.
 * RunSpriteScript reads one command letter at a time, takes its numbers through the small readers
 * below, and applies each command at once, so those before a malformed one have already taken
 * effect. Changes to sprites are recorded as dirty areas, not drawn here.
 */
#include "graphics/Sprites.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/Interpreter.h"
#include "graphics/Composition.h"
#include "script/ErrorReport.h"
#include "sound/Channels.h"

namespace qandor {
namespace {

// Eighteen digits always fit in a long long, so stoll cannot overflow; the nineteenth digit raises
// the error.
constexpr int kMaxDigits = 18;

[[noreturn]] void BadScript(Interpreter& in) {
  ReportError(in, "エラー", "拡張ボタン指定が間違っています。");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Up to 18 decimal digits at `i`; none give 0.
long long ReadScriptNumber(Interpreter& in, std::string_view s, size_t& i) {
  std::string digits;
  while (i < s.size() && IsDigit(s[i])) {
    digits += s[i++];
    if (digits.size() > kMaxDigits)
      ReportError(in, "構文エラー", Format("数字が長すぎます。:%s", digits.c_str()));
  }
  return digits.empty() ? 0 : std::stoll(digits);
}

void ExpectScriptByte(Interpreter& in, std::string_view s, size_t& i, char c) {
  if (i >= s.size() || s[i] != c) BadScript(in);
  ++i;
}

// Large values are clamped, not wrapped: 3000000000 becomes 2147483647, which SpriteAt then
// rejects as a sprite number.
int ToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

bool IsLayerSprite(const Sprite& sprite) { return !sprite.spriteTag.empty() && sprite.spriteTag[0] == '*'; }

void MarkSprite(Interpreter& in, const Sprite& sprite) {
  if (IsLayerSprite(sprite)) MarkWholeScreen(in);
  else MarkImageRect(in, sprite.spriteImage, sprite.spriteX, sprite.spriteY);
}

Sprite& SpriteAt(Interpreter& in, int number) {
  if (number < 0 || number >= kSpriteCount)
    ReportError(in, "エラー", Format("スプライト番号%dは0～255の範囲外です。", number));
  return in.graphics.screen.sprites[number];
}

// Commands follow each other without separators, as in "M3,10,20P3,1". There is no sign handling:
// at '-' the number reads as 0 and the next expected byte fails.
void RunSpriteScript(Interpreter& in, std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const char command = s[i++];
    switch (command) {
      case 'C':
      case 'c': {
        Sprite& sprite = SpriteAt(in, ToInt(ReadScriptNumber(in, s, i)));
        sprite.spriteVisible = 0;
        // Marking uses the picture and position, not the visible flag, so it still covers the area
        // after hiding.
        MarkSprite(in, sprite);
        break;
      }
      case 'M':
      case 'm': {
        Sprite& sprite = SpriteAt(in, ToInt(ReadScriptNumber(in, s, i)));
        ExpectScriptByte(in, s, i, ',');
        const int x = ToInt(ReadScriptNumber(in, s, i));
        ExpectScriptByte(in, s, i, ',');
        const int y = ToInt(ReadScriptNumber(in, s, i));
        // Marked before and after the move, so that both the old place and the new one are
        // redrawn.
        MarkSprite(in, sprite);
        sprite.spriteX = x, sprite.spriteY = y, sprite.spriteVisible = 1;
        MarkSprite(in, sprite);
        break;
      }
      case 'P':
      case 'p': {
        Sprite& sprite = SpriteAt(in, ToInt(ReadScriptNumber(in, s, i)));
        int cell = 0;
        // The cell is optional: "P5" shows cell 0 of sprite 5.
        if (i < s.size() && s[i] == ',') {
          ++i;
          cell = ToInt(ReadScriptNumber(in, s, i));
        }
        sprite.spriteVisible = 1;
        sprite.spriteImage.cell = cell;
        MarkSprite(in, sprite);
        break;
      }
      case 'S':
      case 's': {
        const int channel = ToInt(ReadScriptNumber(in, s, i));
        ExpectScriptByte(in, s, i, ',');
        ExpectScriptByte(in, s, i, '(');
        // The name runs to the first ')', so it cannot contain one itself.
        const size_t close = s.find(')', i);
        if (close == std::string_view::npos) BadScript(in);
        const std::string file(s.substr(i, close - i));
        i = close + 1;
        // Empty parentheses release the channel: "S2,()" frees channel 2.
        if (file.empty()) ReleaseChannel(in, channel);
        else DwavePlay(in, channel, file, false);
        break;
      }
      default: BadScript(in);
    }
  }
}

void ClearSprites(Interpreter& in) {
  for (Sprite& s : in.graphics.screen.sprites) {
    s.spriteTag.clear();
    s.spriteImage.FreeSurface();
    s.spriteX = 0, s.spriteY = 0;
  }
}

}  // namespace qandor
