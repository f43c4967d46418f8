// Finding the file of a sound: the loose file, else a work-folder copy out of
// the archives; and the sound-press step, which turns a file of another
// format into a MIDI or wave work file through a plug-in's `expand`.
#pragma once

#include <string>

namespace qandor {

struct Interpreter;

struct SoundFile {
  std::string path;      // file-system path to play
  std::string workCopy;  // work-folder file to delete when done; empty = none
};

// False when the file exists nowhere: silent when `quiet`, else the error
// "ファイル%sを開けません。" (title "ロードエラー").
bool FindSoundFile(Interpreter& in, const std::string& name, bool quiet, SoundFile& out);

// The extension of a path (after the last '.', lower-cased ASCII).
std::string LowerExtension(const std::string& path);

// Runs the registered sound-press plug-in for the file's extension, writing
// the work folder's `outputName` ("Qntmp.wav", "Qntmp.mid"), which then
// replaces the file (the previous work copy is deleted). No registration:
// silent when `noloaderror` is on, else the load error with `name`. False
// when nothing can be played.
bool ApplySoundPress(Interpreter& in, const std::string& name, const char* outputName, SoundFile& file);

// Deletes a work copy and forgets it.
void DeleteWorkCopy(std::string& workCopy);

}  // namespace qandor
