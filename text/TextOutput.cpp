/*
 * Passes each text segment to the transcript callback, if one is set.
 */
#include "text/TextOutput.h"

#include "shell/Interpreter.h"

namespace qandor {

void ShowText(Interpreter& in, const std::string& segment) {
  if (in.text.transcript) in.text.transcript(segment);
}

}  // namespace qandor
