// The media module: every line of code that talks to FFmpeg or FluidSynth
// lives in one shared object (libqandor_media.so, built from media/)
// that the program does not link against. Mapping those libraries costs a
// run tens of milliseconds at start, so the module is loaded with dlopen the
// first time a game opens a compressed sound, a MIDI file or a video. The
// program reaches it through the one C entry point below, which returns a
// table of factory functions; what they make is used through the abstract
// classes MediaAudioStream, VideoDecoder and MidiSynth.
//
// The module is looked for by the executable's own location, never through
// the current folder or the environment: beside the executable (the build
// tree), then in the installed library folder (<prefix>/lib/qandor/). When it
// cannot be loaded, one line on standard error says so, once, and every open
// fails with kMediaModuleMissing, which the sound and video reports pass over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qandor {

class MediaAudioStream;
class MidiSynth;
class VideoDecoder;
struct PcmClip;
struct WaveChunks;

// Raised whenever this table or the types it passes change, also those of
// other headers: StreamSource and PcmClip (sound/Mixer.h), WaveChunks
// (sound/WaveFile.h), MediaAudioStream, VideoDecoder, MidiSynth. Program
// and module are built together; only this number tells a module of
// another version, so one whose number differs is refused.
inline constexpr uint32_t kMediaModuleVersion = 1;
inline constexpr const char* kMediaModuleFile = "libqandor_media.so";
inline constexpr const char* kMediaModuleEntry = "qandor_media_module";

// The error of every media open while the module is not loaded.
inline constexpr const char* kMediaModuleMissing = "the media module is not loaded";

struct MediaModuleApi {
  uint32_t version;  // kMediaModuleVersion of the module's build
  // See MediaAudioStream::Open, ConvertPcm, VideoDecoder::Open and OpenMemory.
  std::unique_ptr<MediaAudioStream> (*openAudio)(const std::string& path, std::string& error);
  bool (*convertPcm)(const WaveChunks& format, const uint8_t* data, size_t bytes, PcmClip& out,
                     std::string& error);
  std::unique_ptr<VideoDecoder> (*openVideo)(const std::string& path, std::string& error);
  std::unique_ptr<VideoDecoder> (*openVideoMemory)(const uint8_t* data, size_t size, std::string& error);
  // A synthesiser playing the SoundFont at `soundFont`; null with a reason.
  std::shared_ptr<MidiSynth> (*createMidiSynth)(const std::string& soundFont, std::string& error);
  bool (*isMidiFile)(const std::string& path);
};

// The module's table, loaded on the first call; null when the module cannot
// be loaded (reported on standard error the first time only).
const MediaModuleApi* TheMediaModule();

// Loads the module now, unless it was tried already, before a game's
// plug-in is loaded. The dynamic loader shares a library by its name: a
// plug-in that brings a library of its own under the name of one the
// module needs (FFmpeg's, FluidSynth's, or one of theirs) would otherwise
// make the module use the game's copy. Loaded first, the module has the
// system's libraries, and the plug-in shares them, as it did when the
// program linked them. Says nothing: a failure is told at the first use.
void LoadMediaModuleBeforePlugins();

// The file the module is loaded from: the first of the places above that
// exists (the first of them when none does).
std::string MediaModulePath();

// For executables that do not sit where the program does (the unit tests,
// the benchmarks): the module to load instead, by its full path. A path
// that cannot be loaded makes every media open fail as without the module.
// Forgets what was loaded before, so the next use loads and reports anew.
void SetMediaModulePath(const std::string& path);

// For executables that link the module's code in (the fuzz targets): its
// table, used from now on instead of loading anything.
void UseLinkedMediaModule(const MediaModuleApi* api);

}  // namespace qandor

// The module's one exported function.
extern "C" const qandor::MediaModuleApi* qandor_media_module();
