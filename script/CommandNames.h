// The names of every command of the script language, built or not. The
// dispatcher uses them so that a command not built yet is reported as an
// invalid command instead of being taken for a voice shorthand (the names
// beginning with 'v': `versionstr`, `voicevol`, `voltest`, `vsp`).
#pragma once

#include <span>
#include <string_view>

namespace qandor {

// The whole list, in no particular order; every name occurs once.
std::span<const std::string_view> CommandNames();
bool IsCommandName(std::string_view name);

}  // namespace qandor
