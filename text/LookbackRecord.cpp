#include "text/LookbackRecord.h"

#include <algorithm>
#include <cstdint>

#include "core/Interpreter.h"
#include "core/LookbackHistory.h"

namespace qandor {
namespace {

void Record(Interpreter& in, std::string_view bytes) {
  LookbackHistory& h = in.text.lookback;
  if (!h.lookbackRecording) return;
  h.pageStored = 0;
  // A cell is kept whole or not at all.
  if (h.pageBuffer.size() + bytes.size() <= kPageBufferSize) h.pageBuffer.append(bytes);
}

}  // namespace

void RecordCell(Interpreter& in, std::string_view twoBytes) { Record(in, twoBytes); }
void RecordLineFeed(Interpreter& in) { Record(in, "\n"); }

void CommitPage(Interpreter& in) {
  LookbackHistory& h = in.text.lookback;
  if (!h.lookbackRecording || h.pageStored) return;
  h.pageStored = 1;
  if (!h.pageBuffer.empty()) h.pages.push_back(std::move(h.pageBuffer));
  h.pageBuffer.clear();
  // One page goes per commit, as the history grows by at most one.
  const int limit = std::min<int64_t>(h.maxkaisoupage, static_cast<int64_t>(kMaxHistoryPages));
  if (h.pageCount() > limit && !h.pages.empty()) h.pages.pop_front();
}

void ClearHistory(Interpreter& in) {
  LookbackHistory& h = in.text.lookback;
  h.pages.clear();
  h.pageBuffer.clear();
  h.pageStored = 0;
  CommitPage(in);
}

}  // namespace qandor
