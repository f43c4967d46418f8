// Replay files and the global-variable file are outside input: parsing and
// playing any bytes must not crash, and a parsed replay plays to the end.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/VariableState.h"
#include "persist/Environment.h"
#include "persist/GlobalState.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  qandor::VariableState vars;
  qandor::DecodeGlobalVariables(bytes, vars);
  qandor::DecodeLog(bytes, 0xA5);
  qandor::DecodeEnvironment(bytes);

  std::vector<qandor::ReplayEvent> events;
  std::string error;
  if (qandor::ParseReplay(bytes, events, error)) {
    qandor::HeadlessPlatform platform;
    platform.SetReportStream(nullptr);
    platform.SetReplay(std::move(events));
    platform.SetTimer(1, 100);
    qandor::Message message;
    for (int i = 0; i < 64; ++i) {
      platform.Sleep(1u << (i % 24));
      while (platform.PeekMessage(message, true)) {
      }
      platform.ShowMessageBox("", "", qandor::MessageBoxKind::YesNo, qandor::MessageBoxIcon::None);
      qandor::DialogState dialog;
      dialog.kind = i % 2 ? qandor::DialogKind::Input : qandor::DialogKind::Volume;
      dialog.sliders.resize(3);
      platform.PollDialog(dialog);
    }
  }
  return 0;
}
