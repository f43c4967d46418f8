// State of the plug-in host: the 32 layer records, the two return slots
// shared by layer and program plug-ins, and what the host functions need
// while a plug-in runs.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <unordered_set>

#include "sdk/qandor_plugin.h"

namespace qandor {

inline constexpr int kLayerCount = 32;

struct LayerRecord {
  uint32_t interval = 0;  // ms between Timer turns; 0 = never
  uint32_t lastTick = 0;  // clock of the last Timer turn; kept by setlayer
  QnInitializeEntry initializeProc = nullptr;
  QnFinalizeEntry finalizeProc = nullptr;
  QnTimerEntry timerProc = nullptr;
  QnDrawEntry drawProc = nullptr;
  QnMessageEntry messageProc = nullptr;
  std::string parameter;  // text after the first '/' of the setlayer string
};

struct PluginHostState {
  std::array<LayerRecord, kLayerCount> layers;
  int32_t retNumber = 0;
  // A plug-in writes a NUL-terminated text of at most 255 bytes; the last
  // byte is set to NUL again after every call, so the text always ends here.
  std::array<char, QN_RET_STRING_SIZE> retString{};
  // The window keeps what a program plug-in, a video or a web page shows:
  // WM_PAINT leaves it alone.
  int paintSuspended = 0;
  int finalized = 0;  // the layers' Finalize entries have run
  // Blocks handed out by AllocDIB and not yet freed.
  std::unordered_set<unsigned char*> dibBlocks;
  // What a host function threw (the end of the run, a load error) while a
  // plug-in ran; thrown again once the plug-in has returned, since nothing
  // may unwind through a plug-in's frames.
  std::exception_ptr pending;
  // Tokens whose addresses are the handles a program plug-in gets.
  char instanceToken = 0;
  char windowToken = 0;
};

}  // namespace qandor
