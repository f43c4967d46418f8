// The host side shared by layer and program plug-ins: the table of host
// functions handed to every plug-in module, and the guard around each call
// into a plug-in.
#pragma once

#include <string>
#include <type_traits>

#include "sdk/qandor_plugin.h"

namespace qandor {

struct Interpreter;

// The module for a plug-in path as a script names it ("x.dll" is "x.so"),
// loaded through the plug-in module cache and given the host function table
// (its QnSetHostFunctions entry, when it has one). Null when it cannot be
// loaded or the cache is full.
void* LoadHostedPlugin(Interpreter& in, const std::string& dllPath);

// Splits a plug-in string at its first '/' into path and parameter (empty
// when there is none).
void SplitPluginString(const std::string& text, std::string& path, std::string& parameter);

// The interpreter whose plug-in is running: the host functions act on it.
// Scopes nest (a layer drawn while a program plug-in pumps messages).
class PluginCall {
 public:
  explicit PluginCall(Interpreter& in);
  ~PluginCall();
  PluginCall(const PluginCall&) = delete;
  PluginCall& operator=(const PluginCall&) = delete;
  // Throws again what a host function caught while the plug-in ran.
  void Finish();

 private:
  Interpreter& in_;
  Interpreter* previous_;
};

// Runs `call` (which calls into a plug-in) inside a PluginCall and throws
// afterwards what a host function caught meanwhile.
template <typename Call>
auto CallPlugin(Interpreter& in, Call call) {
  PluginCall scope(in);
  if constexpr (std::is_void_v<decltype(call())>) {
    call();
    scope.Finish();
  } else {
    auto result = call();
    scope.Finish();
    return result;
  }
}

// After a plug-in returned: the text slot ends inside its buffer again.
void TerminateRetString(Interpreter& in);

const QnHostFunctions& HostFunctions();

}  // namespace qandor
