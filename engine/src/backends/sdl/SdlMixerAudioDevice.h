// Sound through SDL_mixer: music with Mix_LoadMUS / Mix_PlayMusic, effects with Mix_LoadWAV /
// Mix_PlayChannel, one mixer channel per playing effect id. Owns every chunk and track it loaded
// (cached by path), the bytes of every generated sound it was given (for its whole life, since a
// track made from memory reads them while it plays) and the SDL audio subsystem reference it
// took. Engine thread only.
// Limits:
// - pitch is not supported: effects play at normal pitch (logged once);
// - one device open at a time (SDL_mixer is global); a second one stays silent;
// - when the sound device (or SDL_mixer itself, opened with the first device) cannot be opened it
//   logs once and every load and play returns false;
// - at most 64 effects sound at once; a play beyond that is logged once and returns false.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/services/AudioDevice.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

struct MixerLibrary;

class SdlMixerAudioDevice : public AudioDevice {
 public:
  SdlMixerAudioDevice();
  ~SdlMixerAudioDevice() override;
  SdlMixerAudioDevice(const SdlMixerAudioDevice&) = delete;
  SdlMixerAudioDevice& operator=(const SdlMixerAudioDevice&) = delete;

  const char* name() const override { return "sdl_mixer"; }
  bool isOpen() const { return open_; }

  void addGeneratedSound(const std::string& key, std::vector<std::uint8_t> wav) override;

  bool preloadMusic(const std::string& path) override;
  bool playMusic(const std::string& path, bool loop) override;
  void stopMusic(bool releaseData) override;
  void pauseMusic() override;
  void resumeMusic() override;
  void setMusicVolume(float volume) override;

  bool preloadEffect(const std::string& path) override;
  bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                  float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseEffect(unsigned id) override;
  void resumeEffect(unsigned id) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float volume) override;
  void unloadEffect(const std::string& path) override;

 private:
  struct Play {
    int channel;
    float gain;
    Mix_Chunk* chunk;
  };

  Mix_Music* music(const std::string& path);
  Mix_Chunk* chunk(const std::string& path);
  int channelOf(unsigned id);  // -1 when the play is over or its channel was reused
  int freeChannel();           // grows the mixer's channels up to the cap; -1 when all are busy
  void applyVolume(int channel, float gain);

  const MixerLibrary* mix_ = nullptr;  // SDL_mixer's functions, opened by the first device
  bool open_ = false;
  bool ownsSubsystem_ = false;  // we took an SDL audio subsystem reference
  int mixInitFlags_ = 0;        // what Mix_Init gave us, for Mix_Quit
  std::map<std::string, Mix_Music*> musics_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, std::vector<std::uint8_t>>
      generated_;                       // key -> WAVE bytes; music reads them while it plays
  std::map<unsigned, Play> plays_;      // effect id -> where it sounds
  std::vector<unsigned> channelOwner_;  // channel -> effect id last started on it
  std::string currentMusic_;            // path of the track last played
  float effectsVolume_ = 1.f;
  bool loggedPitch_ = false;
  bool loggedChannels_ = false;
};

}  // namespace engine
