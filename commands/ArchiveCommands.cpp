// The define-block commands that switch archive use on and say where the
// archives lie: qna, qn2, qnadir, addqnadir, and arc for plug-in archives.
#include "archive/ArchiveDirectory.h"
#include "archive/PluginArchives.h"
#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "script/ErrorReport.h"
#include "script/Readers.h"

namespace qandor {
namespace {

void Qna(Interpreter& in, int) { in.archive.archiveMode = 1; }

void Qn2(Interpreter& in, int) {
  in.archive.archiveMode = 1;
  in.archive.qn2Layout = 1;
}

void QnaDir(Interpreter& in, int) {
  std::string folder;
  ReadStringArgument(in, folder);
  DropTrailingSeparator(folder);
  in.archive.archiveFolder = folder;
}

void AddQnaDir(Interpreter& in, int) {
  std::string folder;
  ReadStringArgument(in, folder);
  in.archive.secondArchiveFolder = folder;  // one trailing '\' is dropped when used
}

void Arc(Interpreter& in, int) {
  std::string registration;
  ReadStringArgument(in, registration);
  if (!AddArchiveRegistration(in, registration)) ReportError(in, "エラー", "SPI設定が多すぎます。");
}

}  // namespace

void RegisterArchiveCommands(CommandTable& table) {
  RegisterCommand(table, "qna", Qna);
  RegisterCommand(table, "qn2", Qn2);
  RegisterCommand(table, "qnadir", QnaDir);
  RegisterCommand(table, "addqnadir", AddQnaDir);
  RegisterCommand(table, "arc", Arc);
}

}  // namespace qandor
