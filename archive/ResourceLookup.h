// Looking resources up by the name a loose file would have.
#pragma once

#include <string_view>

namespace qandor {

struct Interpreter;

// True when an archive in use holds the file (loose files are not consulted).
bool ArchiveHoldsFile(Interpreter& in, std::string_view sjisName);

}  // namespace qandor
