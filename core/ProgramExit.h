// Thrown to end the run through the orderly shutdown: `end`, a confirmed close,
// `--until-ms`, or a started program's request to end. The driver catches it,
// runs Shutdown and exits with `status`.
#pragma once

namespace qandor {

struct ProgramExit {
  int status = 0;
};

}  // namespace qandor
