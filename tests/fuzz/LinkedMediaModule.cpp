// Every fuzz target decodes media with the module's code linked into it
// rather than a module loaded from beside the program.
#include "modules/MediaModule.h"

namespace {

const bool kMediaModuleLinked = (qandor::UseLinkedMediaModule(qandor_media_module()), true);

}  // namespace
