/*
 * Applies the settings file and checks for the debug marker; the flag is only set here, not
 * cleared.
 */
#include "app/StartupSettings.h"

#include <string>

#include "core/Interpreter.h"
#include "platform/Paths.h"

namespace qandor {

void ApplyConfigText(Interpreter& in, std::string_view text) {
  constexpr std::string_view kCdFadeOff = "cdfadeoff";
  while (!text.empty()) {
    size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    // A last line without a newline gives npos, and the whole rest is removed, which ends the
    // loop.
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    // Only the beginning counts: "cdfadeoff=0" sets the flag too.
    if (line.substr(0, kCdFadeOff.size()) == kCdFadeOff) in.shell.cdfadeoff = 1;
  }
}

void ReadConfigFile(Interpreter& in) {
  std::string path = ResolvePath("config.txt");
  std::string text;
  if (IsRegularFile(path) && ReadWholeFile(path, text)) ApplyConfigText(in, text);
}

bool DebugMarkerPresent() { return PathExists(ResolvePath(kDebugMarkerFile)); }

}  // namespace qandor
