// Commands that help authors debug their scripts: chkdbg, createdebugwindow
// and grptest.
#include <string>

#include "commands/CommandFamilies.h"
#include "core/ImageObject.h"
#include "core/Interpreter.h"
#include "graphics/ImageAnalysis.h"
#include "graphics/ImageTag.h"
#include "platform/Paths.h"
#include "script/DebugTrace.h"
#include "script/ErrorReport.h"
#include "script/Readers.h"
#include "script/Variables.h"

namespace qandor {
namespace {

// The file an author puts in the game folder to mark his own machine.
constexpr const char* kAuthorMarkerFile = "86420753";

void ChkDbg(Interpreter& in, int) {
  const int32_t n = ReadNumericVariableNumber(in, "chkdbgの第一引数は数字変数です。");
  SetNumericVariable(in, n, IsRegularFile(ResolvePath(kAuthorMarkerFile)) ? 1 : 0);  // not limited
}

void CreateDebugWindow(Interpreter& in, int) { OpenDebugWindow(in); }

// The picture is analysed as it would show at (0, 0) of a 640 x 480 window:
// a smaller picture is padded with black, so the walk never leaves it.
void GrpTest(Interpreter& in, int) {
  std::string name;
  ReadStringArgument(in, name);
  ImageObject loaded;
  LoadImageTag(in, loaded, name);
  ImageObject picture;
  picture.CreateSurface(kAnalysisWidth, kAnalysisHeight);
  picture.BlitInto(0, 0, kAnalysisWidth, kAnalysisHeight, loaded, 0, 0);
  // Drawn straight into the window, as far as the screen reaches: the
  // window keeps the screen's size and the rest of the game's picture.
  in.platform.DrawToWindow(picture.dib.View(), 0, 0);
  const std::string report = DifferenceReport(name, CountChannelDifferences(picture.dib));
  if (!WriteFileAtomically(ResolvePath("out.txt"), report)) {
    ReportError(in, "エラー", "ファイルout.txtを書き込めません。");
  }
}

}  // namespace

void RegisterDebugCommands(CommandTable& table) {
  RegisterCommand(table, "chkdbg", ChkDbg);
  RegisterCommand(table, "createdebugwindow", CreateDebugWindow);
  RegisterCommand(table, "grptest", GrpTest);
}

}  // namespace qandor
