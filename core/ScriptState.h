// State of the script engine: the script text and position, labels, the call
// stack, traps and timers. Variables live in VariableStore (Variables.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qandor {

inline constexpr int kMissingFileEnd = 9999999;
inline constexpr int kMaxLabels = 10000;
inline constexpr int kCallStackSize = 1000;

struct Label {
  std::string name;  // lower-cased
  int32_t position = 0;
};

struct TrapState {
  std::string label;  // empty = no trap
  int state = 0;      // 0 armed, 1 stopped, 2 stopped with an event pending
  int rightClickTrigger = 0;
  int skipTrigger = 0;
  int timerTrapActive = 0;
  std::string timerLabel;
  uint32_t timerDeadline = 0;
  int timerState = 0;
};

class DecodeCache;

struct ScriptState {
  // The whole script as Shift-JIS bytes with LF line ends; text.size() is the
  // script length and text.c_str() holds the terminating NUL.
  std::string text;
  int32_t position = 0;
  // Offsets of the newline bytes of `text`, built on first use by the save
  // files' line numbers; `newlineIndexSize` is the text size it was built for.
  std::vector<int32_t> newlineIndex;
  size_t newlineIndexSize = SIZE_MAX;
  std::array<int32_t, 100> fileEndOffsets{};
  int numberedText = 0;
  // "qnmain.zat" or "qnmain.dat" when the script came from a scrambled file,
  // empty otherwise; the error report names it instead of a numbered file.
  std::string scrambledSource;
  // One-byte XOR keys of the two scrambled script files (settings, so that a
  // game packed with other keys can be read by changing them).
  uint8_t zatKey = 0x5A;
  uint8_t datKey = 0xA5;
  int gameReached = 0;

  std::vector<Label> labels;
  std::unordered_map<std::string, int> labelIndex;  // name -> index in `labels`
  int readerNesting = 0;                            // depth of the recursive readers (NestingGuard)
  std::array<int32_t, kCallStackSize> callStack{};
  int callDepth = 0;

  TrapState traps;
  uint32_t stopwatchBase = 0;
  uint32_t randomSeed = 1;  // state of the 15-bit pseudo-random generator

  // Flags of the text machinery the main loop consults.
  int textGosubMode = 0;           // `textgosub`
  int linePage = 0;                // `linepage`
  int textSubroutineActive = 0;    // a textgosub subroutine is running
  int textSubroutineWaitKind = 0;  // 0 = '@', 1 = '\'
  // The rest of a text segment that a textgosub call cut short (an automatic
  // `clickstr` wait in the middle of a line); the `return` of that call (the
  // frame at this depth with this return position) shows it.
  std::string textSubroutineRest;
  int textSubroutineRestDepth = -1;
  int32_t textSubroutineRestPosition = 0;
  int ctrlAlt = 0;  // `ctrlalt`: the skip key is Ctrl and Alt together

  // What the readers found at script positions (script/DecodeCache.h), made
  // on first use. Shared by copies: its entries check the text they came from.
  std::shared_ptr<DecodeCache> decodeCache;

  // Debug facilities.
  int debugWindowOpen = 0;
  // The runs of a kept command name before its whole statement is kept:
  // shorter loops would not repay making it. Tests lower it to reach kept
  // statements in a few rounds.
  int runsBeforeKeepingStatements = 16;
  int debugStepChecked = 0;
  std::string debugTrace;  // the debug window's text
  // Receives every piece added to the trace (the headless window, --trace).
  std::function<void(const std::string&)> debugTraceOutput;
};

}  // namespace qandor
