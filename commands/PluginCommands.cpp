// The plug-in commands: setlayer, layermessage, exec_dll and getret.
#include <cstring>
#include <string>
#include <vector>

#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "graphics/LayerPlugins.h"
#include "graphics/ProgramPlugins.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Readers.h"
#include "script/Variables.h"

namespace qandor {
namespace {

// Connects scripts with plug-ins: it attaches and messages layers, runs program plug-ins with a
// text, and hands their results back. `getret` reads the number and string kept in
// `in.graphics.plugins`, so it is used after a plug-in has run.
void SetLayer(Interpreter& in, int) {
  const int32_t layer = EvaluateExpression(in);
  if (layer < 0 || layer >= kLayerCount) ReportError(in, "エラー", "レイヤ番号が不正です");
  // Read in a statement of its own, because the order of reads inside one argument list is not
  // fixed. A negative interval turns into a large unsigned one.
  const uint32_t interval = static_cast<uint32_t>(CommaExpression(in));
  AttachLayer(in, layer, interval, CommaString(in));
}

void LayerMessage(Interpreter& in, int) {
  const int32_t layer = EvaluateExpression(in);
  SendLayerMessage(in, layer, CommaString(in));
}

void ExecDll(Interpreter& in, int) {
  std::string text;
  ReadStringArgument(in, text);
  RunProgramPlugin(in, text);
}

void GetRet(Interpreter& in, int) {
  const PluginHostState& plugins = in.graphics.plugins;
  const char c = SkipBlanks(in);
  if (c == '%') {
    // Steps over the sign that tells the kind of target; the readers below expect to start at the
    // number.
    ++in.script.position;
    SetNumericVariableLimited(in, ReadNumberTerm(in), plugins.retNumber);
  } else if (c == '?') {
    ++in.script.position;
    int32_t number = 0;
    std::vector<int32_t> subscripts;
    ReadArrayReference(in, number, subscripts, 1);
    SetArrayElement(in, number, subscripts, plugins.retNumber);  // arrays are not limited
  } else if (c == '$') {
    ++in.script.position;
    const int32_t n = ReadNumberTerm(in);
    // The text ends at the first zero byte or, if there is none, at the end of the buffer, so a
    // completely filled buffer is not read past its end.
    SetStringVariable(
        in, n,
        std::string(plugins.retString.data(), strnlen(plugins.retString.data(), plugins.retString.size())));
  } else {
    ReportError(in, "構文エラー", "getretの第一引数は数字／文字変数／配列です。");
  }
}

}  // namespace

void RegisterPluginCommands(CommandTable& table) {
  RegisterCommand(table, "setlayer", SetLayer);
  RegisterCommand(table, "layermessage", LayerMessage);
  RegisterCommand(table, "exec_dll", ExecDll);
  RegisterCommand(table, "getret", GetRet);
}

}  // namespace qandor
