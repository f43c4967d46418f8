#include "script/Random.h"

#include "core/ScriptState.h"

namespace qandor {

// Linear congruential generator (multiplier 214013, increment 2531011) whose
// bits 16..30 form the value: the classic 15-bit generator of C run-time
// libraries, so seeded runs keep their familiar distribution.
void SeedRandom(ScriptState& script, uint32_t seed) { script.randomSeed = seed; }

int32_t NextRandom(ScriptState& script) {
  script.randomSeed = script.randomSeed * 214013u + 2531011u;
  return static_cast<int32_t>((script.randomSeed >> 16) & 0x7FFFu);
}

}  // namespace qandor
