// Feeds arbitrary bytes to the readers of every state file. The first byte
// picks the format: a save slot (decoded, then loaded into a small game with
// a screen), "gloval.sav", "envdata" or a log file ("kidoku.dat" is copied
// as it is, a prefix of its bytes, and needs no reader). A decoded
// save written back and decoded again must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "TestPlatforms.h"
#include "app/WiredInterpreter.h"
#include "core/GraphicsState.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "game/SaveLoad.h"
#include "persist/Environment.h"
#include "persist/GlobalState.h"
#include "persist/SaveFormat.h"
#include "persist/SaveSlots.h"
#include "script/ErrorReport.h"
#include "script/Labels.h"
#include "tests/fuzz/FuzzFolder.h"
#include "text/TextWindow.h"

using namespace qandor;

namespace {

void CheckSaveRoundTrip(std::string_view bytes) {
  DecodedSave first = DecodeSave(bytes, 5);
  std::string again;
  Serialiser w = Serialiser::Writer(again);
  SerialiseFields(w, first.fields, first.fields.arrays.size());
  SerialiseTail(w, first.tail);
  DecodedSave second = DecodeSave(again, 5);
  std::string third;
  Serialiser w2 = Serialiser::Writer(third);
  SerialiseFields(w2, second.fields, second.fields.arrays.size());
  SerialiseTail(w2, second.tail);
  if (again != third || !second.complete) std::abort();
}

void LoadIntoGame(std::string_view bytes) {
  std::ofstream("save1.dat", std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  test::NullPlatform platform(1, 2000);
  WiredInterpreter in(platform);
  in.shell.screenWidth = 160;
  in.shell.screenHeight = 120;
  CreateScreenSurfaces(in.graphics, 160, 120);
  in.script.text = "*start\nmov %0,1:mov %1,2\n\nend\n";
  in.vars.arrays.push_back(ArrayEntry{0, {4}, std::vector<int32_t>(5, 0)});
  try {
    CollectLabels(in);
    ResetText(in);
    LoadFromSlot(in, 1);
    SaveToSlot(in, 2);
  } catch (const FatalError&) {
  } catch (const ProgramExit&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeFuzzFolder("state_files");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::InFuzzFolder folder;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0:
      CheckSaveRoundTrip(bytes);
      LoadIntoGame(bytes);
      break;
    case 1: {
      VariableState vars;
      DecodeGlobalVariables(bytes, vars);
      VariableState back;
      DecodeGlobalVariables(EncodeGlobalVariables(vars), back);
      if (back.numbers != vars.numbers || back.strings != vars.strings) std::abort();
      break;
    }
    case 2: DecodeEnvironment(bytes); break;
    default: {
      const std::vector<std::string> names = DecodeLog(bytes, 0xA5);
      if (names.size() > kMaxLogEntries) std::abort();
      break;
    }
  }
  return 0;
}
