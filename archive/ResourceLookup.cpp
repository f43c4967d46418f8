#include "archive/ResourceLookup.h"

#include "shell/Interpreter.h"

namespace qandor {

bool ArchiveHoldsFile(Interpreter& in, std::string_view sjisName) {
  (void)in;
  (void)sjisName;
  return false;
}

}  // namespace qandor
