// The text-link wait (`tbtnwait`) over the links of the text on the page.
#pragma once

#include <cstdint>

namespace qandor {

struct Interpreter;

// Underlines the link under the pointer; returns the id of the clicked link
// (0 for a click beside every link), -1 for a right click, 0 when a reset
// was requested.
int32_t RunTextLinkWait(Interpreter& in);

}  // namespace qandor
