/*
 * Maps a command name to its handler and runs it. The table is filled on first use by the
 * registration calls of the command families and is read-only for callers afterwards. Dispatch
 * deals with a pending restart first, then traces, looks up and calls the handler; a name without
 * one is tried as a voice shorthand before it ends in ReportError, which throws. FindCommand and
 * DispatchTo split the same path for callers that look a handler up separately, without trace or
 * shorthand.
 */
#include "script/Dispatch.h"

#include <cstdio>
#include <cstdlib>

#include "script/CommandNames.h"
#include "script/DebugTrace.h"
#include "script/ErrorReport.h"
#include "script/commands/CommandFamilies.h"
#include "shell/Interpreter.h"
#include "shell/Lifecycle.h"
#include "sound/Sound.h"

namespace qandor {

namespace {

CommandTable BuildCommandTable() {
  CommandTable table;
  RegisterJumpCommands(table);
  RegisterFlowCommands(table);
  RegisterVariableCommands(table);
  RegisterSystemCommands(table);
  RegisterWindowCommands(table);
  RegisterMenuBarCommands(table);
  RegisterArchiveCommands(table);
  RegisterPictureLoadCommands(table);
  RegisterEffectCommands(table);
  RegisterPictureCommands(table);
  RegisterSpriteCommands(table);
  RegisterSoundCommands(table);
  RegisterVideoCommands(table);
  RegisterAuthorToolCommands(table);
  RegisterTextCommands(table);
  RegisterClickCommands(table);
  RegisterSelectionCommands(table);
  RegisterLookbackCommands(table);
  RegisterSystemMenuCommands(table);
  RegisterSaveCommands(table);
  RegisterButtonCommands(table);
  RegisterDebugCommands(table);
  RegisterPluginCommands(table);
  return table;
}

// A name that is no command may be a voice file to play at once.
bool PlayVoiceShorthandFor(Interpreter& in, const std::string& name) {
  // The prefix picks the player and the file type, and the rest is the file name: "v12" plays
  // voice\12.wav, "dv12" the same file through DirectSound, and "mv12" plays voice\12.mp3. The
  // test is case-sensitive.
  if (name.size() >= 1 && name[0] == 'v') {
    PlayVoiceShorthand(in, kVoiceWave, "voice\\" + name.substr(1) + ".wav");
    return true;
  }
  if (name.size() >= 2 && name[0] == 'd' && name[1] == 'v') {
    PlayVoiceShorthand(in, kVoiceDirectSound, "voice\\" + name.substr(2) + ".wav");
    return true;
  }
  if (name.size() >= 2 && name[0] == 'm' && name[1] == 'v') {
    PlayVoiceShorthand(in, kVoiceMp3, "voice\\" + name.substr(2) + ".mp3");
    return true;
  }
  return false;
}

}  // namespace

void RegisterCommand(CommandTable& table, std::string_view name, CommandHandler handler) {
  // emplace leaves an existing entry untouched and returns false, which is how a duplicate is
  // noticed.
  if (!table.emplace(std::string(name), handler).second) {
    std::fprintf(stderr, "qandor: command registered twice: %.*s\n",
                 static_cast<int>(name.size()), name.data());
    std::abort();
  }
}

const CommandTable& Commands() {
  static const CommandTable table = BuildCommandTable();
  return table;
}

CommandHandler FindCommand(const std::string& name) {
  const CommandTable& table = Commands();
  auto it = table.find(name);
  return it == table.end() ? nullptr : it->second;
}

void DispatchTo(Interpreter& in, CommandHandler handler, int definePass) {
  // With a restart pending the handler is not run at all; the reset takes its place.
  if (in.shell.restartRequested) {
    ResetToStart(in);
    return;
  }
  handler(in, definePass);
}

void Dispatch(Interpreter& in, const std::string& name, int definePass) {
  if (in.shell.restartRequested) {
    ResetToStart(in);
    return;
  }
  // Traced before the lookup, so that a name that turns out to be invalid is traced too.
  if (in.script.debugWindowOpen) TraceCommand(in, name);
  const CommandTable& table = Commands();
  if (auto it = table.find(name); it != table.end()) {
    it->second(in, definePass);
    return;
  }
  // A command of the language that is not built yet is no voice shorthand.
  if (!IsCommandName(name) && PlayVoiceShorthandFor(in, name)) return;
  ReportError(in, "構文エラー", Format("不正な命令\"%s\"です。", name.c_str()));
}

}  // namespace qandor
