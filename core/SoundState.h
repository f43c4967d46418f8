// State of the sound subsystem: the music players, the CD player, the effect
// channels, media music and the intro-and-loop player. The mixer that plays
// them (sound/Mixer.h) is held here too; everything else is plain data that
// saves, the menu and the volume dialog read and write.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace qandor {

class Mixer;
class MidiSynth;

inline constexpr int kChannelCount = 52;                // effect channels 0..51
inline constexpr int kVoiceChannel = 0;                 // channel of the voices
inline constexpr int kEffectChannelOfShortSounds = 10;  // click, menu, selection sounds
inline constexpr int kIntroChannel = 50;                // intro of the intro-and-loop music
inline constexpr int kLoopChannel = 51;                 // its looping part
inline constexpr int kMaxSoundPressPlugins = 50;

// One numbered effect channel.
struct EffectChannel {
  int attenuation = 0;  // last applied, 0 (full) .. 100 (silent)
  int loaded = 0;       // holds a decoded sound
  int looping = 0;      // started with looping
  int playing = 0;      // started and not yet found finished
};

// The intro-and-loop player: 0 idle, 1 intro playing, 2 loop playing.
inline constexpr int kLoopBgmIdle = 0;
inline constexpr int kLoopBgmIntro = 1;
inline constexpr int kLoopBgmLoop = 2;

struct SoundState {
  // Menu settings, kept in "envdata".
  int soundOn = 1;      // off silences the wave player and the effect channels
  int cdEnabled = 1;    // off disables every CD operation
  std::string cdDrive;  // drive root chosen for CD audio ("D:\\"); empty = default device
  // Attenuations 0 (loudest) .. 100 (silent) of voices, sound effects and
  // music: 100 minus the volume.
  int voiceAttenuation = 0;
  int effectAttenuation = 0;
  int bgmAttenuation = 0;

  // MIDI music.
  int midiLoop = 0;
  std::string currentMidiName;  // name of the last `play` (empty when stopped); saved
  std::string midiWorkCopy;     // work-folder file to delete when the music stops
  int midiUnavailable = 0;      // no SoundFont or synthesiser: MIDI stays silent

  // The wave player (`wave`, `waveloop`, the 'v' voice form).
  int waveLoop = 0;
  int waveLoopSaved = 0;  // loop flag of the last wave play, for save files
  std::string currentWaveName;
  std::string wavePath;
  std::string waveWorkCopy;
  int voiceOnMci = 0;  // the wave playing is a voice; a left click stops it

  // CD music: tracks are files (cd/trackNN.*, trackNN.*).
  int currentCdTrack = -1;  // saved; -1 = none
  int cdLoop = 0;
  int cdOpen = 0;
  int cdOpenFailed = 0;
  int cdPlaying = 0;
  int cdTrackCount = 0;
  int cdFadeOutMs = 1000;
  int cdStoppedTicks = 0;                 // timer ticks a looping track was found not playing
  int cdRestoreVolume = -1;               // -1 = none
  int cdVolume = 65535;                   // the mixer's CD volume, in the units of a volume control
  std::vector<std::string> cdTrackFiles;  // index = track number; empty = missing

  // Sound-press plug-ins: "path|extension", lower-cased.
  std::vector<std::string> soundPressPlugins;

  // Effect channels.
  int dsCreated = 0;
  std::array<EffectChannel, kChannelCount> channels{};

  // Media music (`mp3`, `bgm` and the "mv" voice form).
  int mediaPlaying = 0;
  int mediaLoop = 0;             // saved
  std::string currentMediaName;  // saved
  int mediaRestoreOnLoad = 0;    // saved
  std::string mediaWorkCopy;
  int voiceOnMedia = 0;  // set by the "mv" voice form; never cleared during the run

  // Intro-and-loop music (`loopbgm`) on channels 50 and 51.
  int loopBgmState = kLoopBgmIdle;
  std::string introName;  // saved
  std::string loopName;   // saved
  std::string introWorkCopy;
  std::string loopWorkCopy;

  // Fade times of media music and the intro-and-loop music (not saved).
  int mp3FadeOutMs = 0;
  int mp3FadeInMs = 0;

  // Settings of the sound commands (not saved).
  int modeWaveDemo = 0;      // waves also play in skip mode
  int noDv = 0;              // a missing effect file is silent
  int bgmSliderRemoved = 0;  // `delbgmvol`: the volume dialog disables its BGM slider

  // Video playback (`avi`, `mpegplay`) and the web page of `ie`; nothing of
  // it outlives the command or is saved.
  int videoPlaying = 0;        // a video owns the screen
  int mpegPlaying = 0;         // it is an `mpegplay` video: its sound follows SetMediaVolume
  int videoStopRequested = 0;  // StopAllSound ends the video at the player's next look
  std::string videoWorkCopy;   // work-folder copy of an archived video, deleted afterwards
  int pageOpen = 0;            // `ie` waits for the player to come back

  // The mixer every player plays into, the MIDI synthesiser, and a second
  // one for media music that is a MIDI file (it may play beside the MIDI
  // player); made on first use (sound/SoundDevice.h).
  std::shared_ptr<Mixer> mixer;
  std::shared_ptr<MidiSynth> midi;
  std::shared_ptr<MidiSynth> mediaMidi;
};

}  // namespace qandor
