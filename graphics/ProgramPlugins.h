// Program plug-ins: `exec_dll` runs the plug-in's QnPlugInMain, which has the
// window to itself until it returns.
#pragma once

#include <string>

namespace qandor {

struct Interpreter;

// `text` is "x.dll", optionally followed by "/parameter". A plug-in that
// cannot be loaded or lacks QnPlugInMain is an error.
void RunProgramPlugin(Interpreter& in, const std::string& text);

}  // namespace qandor
