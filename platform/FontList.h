// The installed faces a player may pick for the story's text, through
// fontconfig: outline fonts of fixed or dual pitch, vertical-writing variants
// ('@' names) left out, Japanese-capable faces first, each group in name
// order. Family names are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace qandor {

std::vector<std::string> ListTextFaces();

}  // namespace qandor
