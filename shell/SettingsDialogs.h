// The three settings dialogs of the menu bar: the CD folder ("演奏ドライブ
// 選択"), the volume sliders and the text speed slider.
#pragma once

#include <string>
#include <vector>

namespace qandor {

struct Interpreter;

void RunCdFolderDialog(Interpreter& in);
void RunVolumeDialog(Interpreter& in);
void RunTextSpeedDialog(Interpreter& in);

// The folders of the game folder that hold CD track files (trackNN.*),
// sorted, as the CD dialog offers them after "デフォルト" (UTF-8).
std::vector<std::string> CdFolderChoices(const std::string& gameFolder);

// Applies the three attenuations to the effect channels (0 voice, 1..49
// effects, 50 and 51 the intro-and-loop music): recorded on each, and the
// volume of each channel that holds a sound.
void ApplyVolumeAttenuations(Interpreter& in);

}  // namespace qandor
