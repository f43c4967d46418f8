/*
 * Turns the argument list into a RunOptions and supplies the fixed usage and version texts.
 * ParseCommandLine walks the arguments once from left to right, storing into the caller's options
 * as it goes, and stops at the first error with a message in `error`. Numeric values pass through
 * ParseUnsigned, which checks their range before they are narrowed. After a failure the options
 * read before the error are already stored, so the result is only complete when true is returned.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace qandor {
namespace {

// The whole string has to be decimal digits: from_chars takes no leading space or sign here, and
// the end check refuses a tail, so "12x" fails although 12 was read. `out` may have changed even
// when the result is false.
bool ParseUnsigned(const std::string& text, uint64_t highest, uint64_t& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out <= highest;
}

}  // namespace

const char* UsageText() {
  return "usage: qandor [options] [GAME_DIR]\n"
         "  --headless          run without a window on a virtual clock\n"
         "  --input FILE        replay file of player input\n"
         "  --until-ms N        end the run when the clock reaches N ms\n"
         "  --dump-vars FILE    write the variables as JSON at the end of the run\n"
         "  --transcript FILE   write every text segment, one a line\n"
         "  --trace FILE        write the debug window's trace (headless default: stderr)\n"
         "  --screenshot FILE   write the display as PNG at the end of the run\n"
         "  --audio-out FILE    headless: write everything mixed as a WAV file\n"
         "  --fullscreen        start in full screen\n"
         "  --scale N           scale the window by N\n"
         "  --version           show the version\n"
         "  --help              show this text\n";
}

const char* VersionText() { return "qandor 2.24\n"; }

bool ParseCommandLine(const std::vector<std::string>& args, RunOptions& options, std::string& error) {
  bool haveGameDir = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument whatever it looks like and steps `i` past it, so that the loop does
    // not read it again: `--input --headless` names a file called "--headless".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--fullscreen") {
      options.fullScreen = true;
    } else if (arg == "--help" || arg == "-h") {
      options.showHelp = true;
    } else if (arg == "--version") {
      options.showVersion = true;
    } else if (arg == "--input") {
      if (!value(options.inputFile)) return false;
    } else if (arg == "--dump-vars") {
      if (!value(options.dumpVarsFile)) return false;
    } else if (arg == "--transcript") {
      if (!value(options.transcriptFile)) return false;
    } else if (arg == "--trace") {
      if (!value(options.traceFile)) return false;
    } else if (arg == "--screenshot") {
      if (!value(options.screenshotFile)) return false;
    } else if (arg == "--audio-out") {
      if (!value(options.audioOutFile)) return false;
    } else if (arg == "--until-ms") {
      uint64_t n = 0;
      if (!value(text)) return false;
      if (!ParseUnsigned(text, UINT32_MAX, n)) {
        error = "--until-ms needs a number of milliseconds, not '" + text + "'";
        return false;
      }
      options.untilMs = static_cast<uint32_t>(n);
    } else if (arg == "--scale") {
      uint64_t n = 0;
      if (!value(text)) return false;
      // 0 passes the upper bound and is refused separately, because a scale of 0 in RunOptions
      // means fitting the window.
      if (!ParseUnsigned(text, 16, n) || n == 0) {
        error = "--scale needs a factor from 1 to 16, not '" + text + "'";
        return false;
      }
      options.scale = static_cast<int>(n);
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else {
      // A lone "-" and an empty argument also arrive here and count as the folder. The flag is
      // needed because gameDir starts as "." and so cannot show whether one was given.
      if (haveGameDir) {
        error = "only one game folder may be given";
        return false;
      }
      options.gameDir = arg;
      haveGameDir = true;
    }
  }
  return true;
}

}  // namespace qandor
