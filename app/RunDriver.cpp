/*
 * Carries a run from the parsed options to an exit status. RunHeadless prepares its platform and
 * replay and calls RunProgram, which opens the text outputs, moves to the game folder, locks it,
 * makes the work folder and builds the interpreter. RunInterpreter then runs the cycles, turns the
 * exception that ends them into a status and works through the final steps. Relative output paths
 * count from the starting directory, so they are opened or joined to it before the folder changes.
 */
#include "app/RunDriver.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "app/InstanceLock.h"
#include "app/Lifecycle.h"
#include "app/VariableDump.h"
#include "app/WiredInterpreter.h"
#include "app/WorkFolder.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "graphics/LayerPlugins.h"
#include "persist/GlobalState.h"
#include "platform/Encoding.h"
#include "platform/HeadlessPlatform.h"
#include "platform/PngWriter.h"
#include "platform/Replay.h"
#include "platform/ShutdownSignals.h"
#include "script/ErrorReport.h"

namespace qandor {
namespace {

std::string CurrentDirectory() {
  // Falls back to "." when getcwd fails; a path that Absolute builds from that is still relative.
  std::vector<char> buffer(PATH_MAX);
  if (!::getcwd(buffer.data(), buffer.size())) return ".";
  return buffer.data();
}

// An empty path stays empty because that means the output is not wanted. With the base "/home/u",
// "a.png" becomes "/home/u/a.png", while "/tmp/a.png" is left as it is.
std::string Absolute(const std::string& base, const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return base + "/" + path;
}

void WriteDump(const Interpreter& in, const std::string& path) {
  if (!WriteVariableDump(in.vars, path))
    std::fprintf(stderr, "qandor: cannot write the variable dump %s\n", path.c_str());
}

void WriteShot(const Interpreter& in, const std::string& path) {
  if (!WriteScreenshot(in, path))
    std::fprintf(stderr, "qandor: cannot write the screenshot %s\n", path.c_str());
}

// Standard error is written and flushed before the box is shown, so the text can be read there
// while the box is waiting.
void ReportFatal(Interpreter& in, const FatalError& error, bool inMessageBox) {
  std::string text = FatalErrorText(error);
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  if (inMessageBox)
    in.platform.ShowMessageBox(SjisToUtf8(error.composed), SjisToUtf8(error.title), MessageBoxKind::Ok,
                               MessageBoxIcon::Error);
}

// The one refusal message: a box with the start-up error caption.
int RefuseStart(Platform& platform, const char* sjisText) {
  platform.ShowMessageBox(SjisToUtf8(sjisText), SjisToUtf8("起動エラー"), MessageBoxKind::Ok,
                          MessageBoxIcon::Error);
  return kExitRefused;
}

// Lets a unique_ptr own a FILE, so that the early returns of RunProgram close what was already
// opened.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

}  // namespace

std::string FatalErrorText(const FatalError& error) {
  std::string text = SjisToUtf8(error.title) + "\n" + SjisToUtf8(error.composed);
  if (text.empty() || text.back() != '\n') text += '\n';
  return text;
}

bool WriteScreenshot(const Interpreter& in, const std::string& path) {
  int width = in.shell.screenWidth, height = in.shell.screenHeight;
  PixelView view = DisplayView(in.graphics);
  if (view.bits) return WritePng(path, view);
  // Three bytes a pixel, with the row rounded up to a multiple of 4: a width of 5 gives 15 + 3 =
  // 18, and clearing the two low bits leaves 16.
  int stride = (width * 3 + 3) & ~3;
  std::vector<uint8_t> black(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
  return WritePng(path, PixelView{black.data(), width, height, stride});
}

namespace {

// Runs one step of the end of a run; whatever it throws is reported and the
// next step still runs. False when the step failed.
template <typename Step>
bool RunFinalStep(const char* what, Step step) {
  // bad_alloc derives from std::exception, so its handler has to stand before the general one.
  try {
    step();
    return true;
  } catch (const ProgramExit&) {
    // A step that asks for the program's end counts as done, since the run is ending anyway.
    return true;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "qandor: out of memory during %s\n", what);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qandor: error during %s: %s\n", what, error.what());
  } catch (...) {
    std::fprintf(stderr, "qandor: error during %s\n", what);
  }
  return false;
}

}  // namespace

int RunInterpreter(Interpreter& in, const RunOutputs& outputs) {
  int status = kExitNormal;
  try {
    RunInitialisationCycles(in);
  } catch (const ProgramExit& exit) {
    // A game that ends normally also arrives here, because the cycles do not return.
    status = exit.status;
  } catch (const FatalError& error) {
    status = kExitFatalError;
    // The plug-ins are ended while the folder is still locked; the report step below releases the
    // lock, and another run may start from then on.
    RunFinalStep("the plug-ins' end", [&] { FinalizeLayers(in); });
    // Wrapped as a step so that an exception from the conversion or the message box cannot escape
    // this handler and skip the outputs and the shutdown.
    RunFinalStep("the error report", [&] {
      if (outputs.beforeErrorReport) outputs.beforeErrorReport();
      ReportFatal(in, error, outputs.errorsInMessageBox);
    });
  } catch (const std::bad_alloc&) {
    std::fputs("qandor: out of memory\n", stderr);
    status = kExitFatalError;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qandor: internal error: %s\n", error.what());
    status = kExitFatalError;
  }
  // Every way out of the run, also out of memory, ends here: the layer
  // plug-ins are told (once), the outputs are tried and the shutdown always
  // runs.
  RunFinalStep("the plug-ins' end", [&] { FinalizeLayers(in); });
  // The dump and the screenshot come before the shutdown, while the interpreter still holds the
  // state the game ended in.
  if (!outputs.dumpVarsFile.empty())
    RunFinalStep("the variable dump", [&] { WriteDump(in, outputs.dumpVarsFile); });
  if (!outputs.screenshotFile.empty())
    RunFinalStep("the screenshot", [&] { WriteShot(in, outputs.screenshotFile); });
  // The step stands left of the && so that it runs whatever the status is. Its failure only
  // replaces a status of 0; a status carried by ProgramExit or set by an earlier error is kept.
  if (!RunFinalStep("the shutdown", [&] { Shutdown(in); }) && status == kExitNormal) status = kExitFatalError;
  return status;
}

int RunProgram(const RunOptions& options, Platform& platform, bool errorsInMessageBox,
               const std::function<void(Interpreter&)>& prepare) {
  // Has to be read before the chdir below, after which the current directory is the game folder.
  std::string startDirectory = CurrentDirectory();
  RunOutputs outputs;
  outputs.dumpVarsFile = Absolute(startDirectory, options.dumpVarsFile);
  outputs.screenshotFile = Absolute(startDirectory, options.screenshotFile);
  outputs.errorsInMessageBox = errorsInMessageBox;

  std::unique_ptr<std::FILE, FileCloser> transcript;
  // Opened before the chdir, so a relative name counts from the starting directory, and a file
  // that cannot be written refuses the run before the game starts.
  if (!options.transcriptFile.empty()) {
    transcript.reset(std::fopen(options.transcriptFile.c_str(), "wb"));
    if (!transcript) {
      std::fprintf(stderr, "qandor: cannot write the transcript %s: %s\n", options.transcriptFile.c_str(),
                   std::strerror(errno));
      return kExitRefused;
    }
  }

  std::unique_ptr<std::FILE, FileCloser> traceFile;
  if (!options.traceFile.empty()) {
    traceFile.reset(std::fopen(options.traceFile.c_str(), "wb"));
    if (!traceFile) {
      std::fprintf(stderr, "qandor: cannot write the trace %s: %s\n", options.traceFile.c_str(),
                   std::strerror(errno));
      return kExitRefused;
    }
  }
  // Headless, the debug window's text goes to standard error unless a file
  // is named; with a window, only to a named file.
  std::FILE* traceOutput = traceFile ? traceFile.get() : options.headless ? stderr : nullptr;

  // With a null buffer realpath allocates its result, which both ways on from here free; free
  // accepts the null of a failed call. When realpath fails, chdir is not tried, so errno still
  // tells the cause.
  char* canonical = ::realpath(options.gameDir.c_str(), nullptr);
  if (!canonical || ::chdir(canonical) != 0) {
    std::fprintf(stderr, "qandor: cannot open the game folder %s: %s\n", options.gameDir.c_str(),
                 std::strerror(errno));
    std::free(canonical);
    return kExitRefused;
  }
  std::string gameFolder = canonical;
  std::free(canonical);

  InstanceLock lock;
  std::string error;
  switch (lock.Acquire(gameFolder, error)) {
    case InstanceLock::Result::Acquired: break;
    case InstanceLock::Result::HeldElsewhere: return RefuseStart(platform, "同時に二つ実行しないでください");
    case InstanceLock::Result::Failed:
      std::fprintf(stderr, "qandor: %s\n", error.c_str());
      return kExitRefused;
  }

  // Done only once the lock is acquired, so a refused start does not remove temporaries of the run
  // that holds the folder.
  RemoveStaleStateTemporaries(gameFolder);

  std::string workFolder = MakeWorkFolder(error);
  if (workFolder.empty()) {
    std::fprintf(stderr, "qandor: %s\n", error.c_str());
    return RefuseStart(platform, "作業フォルダを作成できません。");
  }

  // Refers to the local `lock`, which outlives the RunInterpreter call that uses `outputs`.
  outputs.beforeErrorReport = [&lock] { lock.Release(); };
  // Declared after the files and the lock and therefore destroyed before them: the functions set
  // below keep bare FILE pointers, which have to stay open as long as the interpreter can write
  // through them.
  auto in = std::make_unique<WiredInterpreter>(platform);
  in->shell.gameFolder = gameFolder;
  in->shell.workFolder = workFolder;
  if (traceOutput) {
    in->script.debugTraceOutput = [traceOutput](const std::string& added) {
      const std::string text = SjisToUtf8(added);
      std::fwrite(text.data(), 1, text.size(), traceOutput);
      // Flushed after each piece, so that the trace is up to date even if the process is killed.
      std::fflush(traceOutput);
    };
  }
  if (std::FILE* file = transcript.get()) {
    in->text.transcript = [file](const std::string& segment) {
      std::string line = SjisToUtf8(segment) + "\n";
      std::fwrite(line.data(), 1, line.size(), file);
      std::fflush(file);
    };
  }
  if (prepare) prepare(*in);
  // The handlers are in place for the cycles and the final steps. The main loop looks for a
  // waiting signal before each statement.
  InstallShutdownSignalHandlers();
  int status = RunInterpreter(*in, outputs);
  RestoreShutdownSignalDefaults();
  // Shutdown removes the same folder as its last step; this call covers a shutdown that threw
  // before it got there.
  RemoveWorkFolder(workFolder);
  return status;
}

int RunHeadless(const RunOptions& options) {
  std::vector<ReplayEvent> events;
  std::string error;
  // Without an input file the replay is simply an empty list of events.
  if (!options.inputFile.empty() && !LoadReplayFile(options.inputFile, events, error)) {
    std::fprintf(stderr, "qandor: %s\n", error.c_str());
    return kExitRefused;
  }
  // The hooks below run when the current directory is already the game folder, so they carry this
  // copy to resolve their file names.
  std::string startDirectory = CurrentDirectory();
  HeadlessPlatform platform;
  platform.SetReplay(std::move(events));
  if (!options.audioOutFile.empty() &&
      !platform.SetAudioOut(Absolute(startDirectory, options.audioOutFile))) {
    std::fprintf(stderr, "qandor: cannot write the audio file %s: %s\n", options.audioOutFile.c_str(),
                 std::strerror(errno));
    return kExitRefused;
  }
  return RunProgram(options, platform, false, [&](Interpreter& in) {
    // The shot and dump hooks refer to the interpreter, which is destroyed when RunProgram returns
    // while the platform lives on. They may therefore be called only during the run.
    platform.SetShotHook(
        [&in, startDirectory](const std::string& file) { WriteShot(in, Absolute(startDirectory, file)); });
    platform.SetDumpHook(
        [&in, startDirectory](const std::string& file) { WriteDump(in, Absolute(startDirectory, file)); });
    platform.SetWindowShotHook([&platform, startDirectory](const std::string& file) {
      if (!WritePng(Absolute(startDirectory, file), platform.WindowContents()))
        std::fprintf(stderr, "qandor: cannot write the window picture %s\n", file.c_str());
    });
    // Ends the run by the same exception as a normal exit, so the outputs and the shutdown still
    // follow. As untilMs is optional, a limit of 0 differs from no limit.
    if (options.untilMs) platform.SetTimeLimit(*options.untilMs, [] { throw ProgramExit{kExitNormal}; });
  });
}

}  // namespace qandor
