// The benchmarks run from their own folder, not beside the program: they
// load the media module this build made by its full path.
#include "modules/MediaModule.h"

namespace {

const bool kMediaModuleNamed = (qandor::SetMediaModulePath(QANDOR_MEDIA_MODULE), true);

}  // namespace
