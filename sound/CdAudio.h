// CD music. The tracks of a game's CD are files: track N is the first of
// trackNN.ogg, .flac, .wav, .mp3 (NN two digits) in the folder the CD-drive
// setting names, then in "cd/", then in the game folder. The number of
// tracks is the highest track found. The CD volume is the mixer's own gain
// for CD music, in the units of a volume control (0..65535); the desktop's
// mixer is never touched.
#pragma once

namespace qandor {

struct Interpreter;

void OpenCd(Interpreter& in);
// `quiet`: a track that cannot play is not reported again (the watchdog's
// retries of a track already reported).
void PlayCdTrack(Interpreter& in, int track, bool quiet = false);
bool IsCdPlaying(Interpreter& in);
void StopCd(Interpreter& in);
void CloseCd(Interpreter& in);
// Track 0 stops the music (with the fade when set).
void PlayCdMusic(Interpreter& in, int track, bool loop);
void StopCdMusic(Interpreter& in);
int GetCdVolume(Interpreter& in);
void SetCdVolume(Interpreter& in, int value);
// The 100 ms tick: a looping track found not playing for more than ten
// ticks in a row is started again.
void CdLoopWatchdog(Interpreter& in);
// The menu's CD-DA switch. Off stops and closes the CD (the current track is
// kept); on, after off, plays the current track again with its loop flag.
void SetCdEnabled(Interpreter& in, bool on);

}  // namespace qandor
