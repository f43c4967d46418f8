// Effect commands: the user effect table, the blank after effects, the skip
// and speed settings, and `print`.
#include "commands/CommandArguments.h"
#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "graphics/Effects.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Readers.h"
#include "script/Variables.h"

namespace qandor {
namespace {

void Effect(Interpreter& in, int) {
  const int number = NumberThenComma(in);
  // Numbers 0 and 1 cannot be redefined by a script. As ReportError does not return, the table is
  // indexed only with 2 to 255.
  if (number < 2 || number > 255)
    ReportError(in, "パラメータエラー", "effect命令の第一パラメータは2～255です。");
  UserEffect& entry = in.graphics.effects.table[number];
  entry.base = EvaluateExpression(in);
  // An instant effect ends the argument list here. The duration and mask keep whatever an earlier
  // definition of the same number stored.
  if (entry.base == kEffectInstant) return;
  ExpectComma(in);
  entry.duration = EvaluateExpression(in);
  // Only these two bases take a third argument; for others a mask left from an earlier definition
  // stays in the entry.
  if (entry.base == kEffectMaskWipe || entry.base == kEffectSoftMask) {
    ExpectComma(in);
    ReadStringArgument(in, entry.mask);
  }
}

void EffectBlank(Interpreter& in, int) { in.graphics.effects.effectBlank = EvaluateExpression(in); }
// Takes no argument and only raises the flag; no command in this group lowers it again.
void EffectCut(Interpreter& in, int) { in.graphics.effects.effectCut = 1; }
void SetEffectSpeed(Interpreter& in, int) { in.graphics.effects.effectSpeed = EvaluateExpression(in); }

void GetEffectSpeed(Interpreter& in, int) {
  // The argument names the variable to write to, so its number is read rather than its value.
  const int32_t variable = ReadNumericVariableNumber(in, "geteffectspeedの第一引数は数字変数です。");
  SetNumericVariableLimited(in, variable, in.graphics.effects.effectSpeed);
}

void Print(Interpreter& in, int) { ReadEffectAndRefresh(in); }

}  // namespace

void RegisterEffectCommands(CommandTable& table) {
  RegisterCommand(table, "effect", Effect);
  RegisterCommand(table, "effectblank", EffectBlank);
  RegisterCommand(table, "effectcut", EffectCut);
  RegisterCommand(table, "seteffectspeed", SetEffectSpeed);
  RegisterCommand(table, "geteffectspeed", GetEffectSpeed);
  RegisterCommand(table, "print", Print);
}

}  // namespace qandor
