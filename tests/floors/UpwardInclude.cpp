// Built as a ground-floor file: it sees core/ and what stands below, so the
// include of a roof header must fail to build.
#include "app/Lifecycle.h"
#include "core/Interpreter.h"
