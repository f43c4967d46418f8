// Label table, jumps and the call stack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qandor {

struct Interpreter;

void CollectLabels(Interpreter& in);
void JumpToLabel(Interpreter& in, std::string_view name);
bool FindLabel(const Interpreter& in, std::string_view name);
// Pushes a subroutine frame; overflowMessage is reported (title "スタックエラー")
// when the stack is full.
void PushReturnPosition(Interpreter& in, int32_t position, const char* overflowMessage);
int32_t PopReturnPosition(Interpreter& in);
// Adds a label to the label log (upper-cased, '/' turned into '\') unless it
// is there already.
void AddToLabelLog(Interpreter& in, std::string_view name);
bool LabelLogHolds(const Interpreter& in, std::string_view name);

}  // namespace qandor
