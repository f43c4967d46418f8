// The script's pseudo-random generator: 15-bit values 0..32767, seeded once
// per initialisation cycle. Its state is ScriptState::randomSeed, so it is
// reproducible for a given seed and independent between interpreters.
#pragma once

#include <cstdint>

namespace qandor {

struct ScriptState;

inline constexpr int32_t kRandomMax = 32767;

void SeedRandom(ScriptState& script, uint32_t seed);
// The next value, 0..kRandomMax.
int32_t NextRandom(ScriptState& script);

}  // namespace qandor
