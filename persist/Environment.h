// "envdata": the player's menu settings, kept in the game folder across
// plays. Read at every initialisation cycle after the define pass, written at
// every shutdown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qandor {

struct Interpreter;

// The fields in file order: 4-byte little-endian numbers and NUL-ended
// strings.
struct EnvironmentRecord {
  int32_t fullScreen = 0;
  int32_t waveOn = 1;
  int32_t textSpeedChoice = 1;  // 0 slow, 1 middle, 2 fast
  int32_t clickPage = 0;
  std::string fontName;  // Shift-JIS face of the font menu
  int32_t cdOn = 1;
  std::string cdDrive;
  int32_t voiceAttenuation = 0;
  int32_t effectAttenuation = 0;
  int32_t bgmAttenuation = 0;
  int32_t kidokuMode = 1;
};

std::string EncodeEnvironment(const EnvironmentRecord& record);
// A number that cannot be read is 0; a string ends at a NUL or the end.
EnvironmentRecord DecodeEnvironment(std::string_view bytes);

// The record of the current settings.
EnvironmentRecord CurrentEnvironment(const Interpreter& in);
// Reads "envdata" when it exists: the attenuations and read-mark testing are
// stored directly, the other settings are applied as the menu commands the
// player would choose, which are handled at once.
void ReadEnvironment(Interpreter& in);
void WriteEnvironment(Interpreter& in);

}  // namespace qandor
