// SDL_mixer, opened when the first sound device is made instead of at program start: it brings
// the decoders' dozen shared libraries that a run without a window (the tests, headless play)
// never uses. Opened at most once a process, from any thread.
// Limits: an SDL_mixer that cannot be opened, or lacks one of the functions below, is never
// retried; the device then stays silent (SdlMixerAudioDevice logs the reason).
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace engine {

struct MixerLibrary {
  int (*init)(int flags);
  void (*quit)();
  int (*openAudio)(int frequency, Uint16 format, int channels, int chunkSize);
  void (*closeAudio)();
  int (*allocateChannels)(int channels);
  Mix_Music* (*loadMusic)(const char* file);
  Mix_Music* (*loadMusicRw)(SDL_RWops* src, int freeSrc);
  void (*freeMusic)(Mix_Music* music);
  int (*playMusic)(Mix_Music* music, int loops);
  int (*haltMusic)();
  void (*pauseMusic)();
  void (*resumeMusic)();
  int (*volumeMusic)(int volume);
  Mix_Chunk* (*loadWavRw)(SDL_RWops* src, int freeSrc);
  void (*freeChunk)(Mix_Chunk* chunk);
  int (*playChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks);
  int (*haltChannel)(int channel);
  int (*playing)(int channel);
  int (*groupAvailable)(int tag);
  int (*volume)(int channel, int volume);
  int (*setPanning)(int channel, Uint8 left, Uint8 right);
  void (*pause)(int channel);
  void (*resume)(int channel);

  // Opened on the first call; null when that failed, with the reason in `error`.
  static const MixerLibrary* get(std::string& error);
};

}  // namespace engine
