// Settings of the transition effects.
#pragma once

#include <array>
#include <string>

#include "core/ImageObject.h"

namespace qandor {

struct UserEffect {
  int base = -1;  // -1 undefined
  int duration = 0;
  std::string mask;  // mask picture (bases 15, 18)
};

struct EffectState {
  EffectState() {
    table[0].base = 0;
    table[1].base = 1;
  }
  std::array<UserEffect, 256> table;
  int effectBlank = 30;  // ms after every effect other than 1
  int effectCut = 0;     // instant instead of 8 times faster while skipping
  int effectSpeed = 0;   // 0 normal, 1 halved, 2 instant
  // The window effect of `windoweffect`, used when the text window is removed.
  int windowEffectBase = 1;
  int windowEffectDuration = 0;
  std::string windowEffectMask;

  // What the window shows while an effect draws frames that are not yet in
  // displaySurface (blinds, curtains, scrolls).
  ImageObject windowFrame;
};

}  // namespace qandor
