// Loading the mask picture of the mask effects (15 and 18).
#pragma once

#include <string>

namespace qandor {

struct Interpreter;
class ImageObject;

// Loads the mask picture by its tag; with JPEG mode a missing picture is
// retried with the jpg extension.
void LoadEffectMask(Interpreter& in, const std::string& tag, ImageObject& mask);

}  // namespace qandor
