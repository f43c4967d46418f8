#include "script/Dispatch.h"

#include <cstdio>
#include <cstdlib>

#include "core/Interpreter.h"
#include "script/CommandNames.h"
#include "script/DebugTrace.h"
#include "script/ErrorReport.h"

namespace qandor {

void RegisterCommand(CommandTable& table, std::string_view name, CommandHandler handler) {
  if (!table.emplace(std::string(name), handler).second) {
    std::fprintf(stderr, "qandor: command registered twice: %.*s\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
  }
}

CommandHandler FindCommand(const Interpreter& in, const std::string& name) {
  const CommandTable* table = in.wiring.commands;
  if (!table) return nullptr;
  auto it = table->find(name);
  return it == table->end() ? nullptr : it->second;
}

void Dispatch(Interpreter& in, const std::string& name, int definePass) {
  // A return to the title is pending: the main loop carries it out.
  if (in.shell.restartRequested) return;
  if (in.script.debugWindowOpen) TraceCommand(in, name);
  if (CommandHandler handler = FindCommand(in, name)) {
    handler(in, definePass);
    return;
  }
  // A command of the language that is not built yet is no voice shorthand.
  if (!IsCommandName(name) && in.wiring.playNameAsVoice && in.wiring.playNameAsVoice(in, name)) return;
  ReportError(in, "構文エラー", Format("不正な命令\"%s\"です。", name.c_str()));
}

}  // namespace qandor
