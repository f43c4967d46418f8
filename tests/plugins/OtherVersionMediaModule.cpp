// A media module built for another version of the program: its table
// carries a version that is not this program's, and nothing else.
#include "modules/MediaModule.h"

namespace {

qandor::MediaModuleApi OtherVersionTable() {
  qandor::MediaModuleApi api{};
  api.version = qandor::kMediaModuleVersion + 1;
  return api;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const qandor::MediaModuleApi* qandor_media_module() {
  static const qandor::MediaModuleApi api = OtherVersionTable();
  return &api;
}
