#include "backends/sdl/SdlMixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/services/AudioDevices.h"

namespace engine {
namespace {

constexpr int kStartChannels = 16;
constexpr int kMaxChannels = 64;

bool& deviceOpen() {
  static bool open = false;  // SDL_mixer has one output for the process
  return open;
}

int mixVolume(float v) {
  if (!(v > 0.f)) return 0;
  if (v >= 1.f) return MIX_MAX_VOLUME;
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<AudioDevice> createSdlMixerAudioDevice() { return std::make_unique<SdlMixerAudioDevice>(); }

SdlMixerAudioDevice::SdlMixerAudioDevice() {
  if (deviceOpen()) {
    logError("audio: %s", "an SDL_mixer device is already open; this one stays silent");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logError("audio: no sound device (%s); audio stays silent", SDL_GetError());
    return;
  }
  ownsSubsystem_ = true;
  mixInitFlags_ = Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    logError("audio: cannot open the mixer (%s); audio stays silent", Mix_GetError());
    if (mixInitFlags_) Mix_Quit();
    mixInitFlags_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    return;
  }
  int channels = Mix_AllocateChannels(kStartChannels);
  channelOwner_.assign(static_cast<size_t>(channels), 0);
  open_ = true;
  deviceOpen() = true;
}

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    for (auto& entry : musics_) Mix_FreeMusic(entry.second);
    Mix_CloseAudio();
    deviceOpen() = false;
  }
  if (mixInitFlags_) Mix_Quit();
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudioDevice::addGeneratedSound(const std::string& key, std::vector<std::uint8_t> wav) {
  // A track or chunk already made from these bytes keeps them.
  if (generated_.count(key) == 0) generated_.emplace(key, std::move(wav));
}

// Music

Mix_Music* SdlMixerAudioDevice::music(const std::string& path) {
  if (!open_) return nullptr;
  auto it = musics_.find(path);
  if (it != musics_.end()) return it->second;
  auto made = generated_.find(path);
  Mix_Music* m = made == generated_.end()
                     ? Mix_LoadMUS(path.c_str())
                     : Mix_LoadMUS_RW(SDL_RWFromConstMem(made->second.data(), int(made->second.size())), 1);
  if (!m) {
    logError("audio: cannot load music %s: %s", path.c_str(), Mix_GetError());
    return nullptr;
  }
  musics_[path] = m;
  return m;
}

bool SdlMixerAudioDevice::preloadMusic(const std::string& path) { return music(path) != nullptr; }

bool SdlMixerAudioDevice::playMusic(const std::string& path, bool loop) {
  Mix_Music* m = music(path);
  if (!m) return false;
  // Once is 1 here: SDL_mixer counts plays, not repeats.
  if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
    logError("audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
    return false;
  }
  currentMusic_ = path;
  return true;
}

void SdlMixerAudioDevice::stopMusic(bool releaseData) {
  if (!open_) return;
  Mix_HaltMusic();
  if (!releaseData || currentMusic_.empty()) return;
  auto it = musics_.find(currentMusic_);
  if (it != musics_.end()) {
    Mix_FreeMusic(it->second);
    musics_.erase(it);
  }
  currentMusic_.clear();
}

void SdlMixerAudioDevice::pauseMusic() {
  if (open_) Mix_PauseMusic();
}

void SdlMixerAudioDevice::resumeMusic() {
  if (open_) Mix_ResumeMusic();
}

void SdlMixerAudioDevice::setMusicVolume(float volume) {
  if (open_) Mix_VolumeMusic(mixVolume(volume));
}

// Effects

Mix_Chunk* SdlMixerAudioDevice::chunk(const std::string& path) {
  if (!open_) return nullptr;
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second;
  auto made = generated_.find(path);
  Mix_Chunk* c = made == generated_.end()
                     ? Mix_LoadWAV(path.c_str())
                     : Mix_LoadWAV_RW(SDL_RWFromConstMem(made->second.data(), int(made->second.size())), 1);
  if (!c) {
    logError("audio: cannot load effect %s: %s", path.c_str(), Mix_GetError());
    return nullptr;
  }
  chunks_[path] = c;
  return c;
}

bool SdlMixerAudioDevice::preloadEffect(const std::string& path) { return chunk(path) != nullptr; }

int SdlMixerAudioDevice::channelOf(unsigned id) {
  auto it = plays_.find(id);
  if (it == plays_.end()) return -1;
  int ch = it->second.channel;
  if (ch < 0 || static_cast<size_t>(ch) >= channelOwner_.size() || channelOwner_[ch] != id ||
      !Mix_Playing(ch)) {
    plays_.erase(it);
    return -1;
  }
  return ch;
}

int SdlMixerAudioDevice::freeChannel() {
  int ch = Mix_GroupAvailable(-1);
  while (ch < 0 && static_cast<int>(channelOwner_.size()) < kMaxChannels) {
    int grown = Mix_AllocateChannels(static_cast<int>(channelOwner_.size()) * 2);
    channelOwner_.resize(static_cast<size_t>(grown), 0);
    ch = Mix_GroupAvailable(-1);
  }
  return ch;
}

void SdlMixerAudioDevice::applyVolume(int channel, float gain) {
  Mix_Volume(channel, mixVolume(effectsVolume_ * gain));
}

bool SdlMixerAudioDevice::playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                                     float gain) {
  Mix_Chunk* c = chunk(path);
  if (!c) return false;
  if (pitch != 1.f && !loggedPitch_) {
    loggedPitch_ = true;
    log("audio: pitch %g is not supported; effects play at normal pitch", static_cast<double>(pitch));
  }
  int ch = freeChannel();
  if (ch < 0) {
    if (!loggedChannels_) {
      loggedChannels_ = true;
      logError("audio: no free channel for %s (%d in use)", path.c_str(), kMaxChannels);
    }
    return false;
  }
  // Level and panning are set before the chunk starts, so its first samples already have them;
  // a channel keeps its panning from the last play, so every play sets it.
  float p = std::isnan(pan) ? 0.f : (pan < -1.f ? -1.f : (pan > 1.f ? 1.f : pan));
  auto left = static_cast<Uint8>(std::lround(255.f * (p > 0.f ? 1.f - p : 1.f)));
  auto right = static_cast<Uint8>(std::lround(255.f * (p < 0.f ? 1.f + p : 1.f)));
  Mix_SetPanning(ch, left, right);
  float g = std::isnan(gain) || gain < 0.f ? 0.f : gain;
  applyVolume(ch, g);
  if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) {
    logError("audio: cannot play effect %s: %s", path.c_str(), Mix_GetError());
    return false;
  }
  channelOwner_[static_cast<size_t>(ch)] = id;
  plays_[id] = Play{ch, g, c};
  return true;
}

void SdlMixerAudioDevice::stopEffect(unsigned id) {
  int ch = channelOf(id);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  plays_.erase(id);
}

void SdlMixerAudioDevice::stopAllEffects() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  plays_.clear();
}

void SdlMixerAudioDevice::pauseEffect(unsigned id) {
  int ch = channelOf(id);
  if (ch >= 0) Mix_Pause(ch);
}

void SdlMixerAudioDevice::resumeEffect(unsigned id) {
  int ch = channelOf(id);
  if (ch >= 0) Mix_Resume(ch);
}

void SdlMixerAudioDevice::pauseAllEffects() {
  if (open_) Mix_Pause(-1);
}

void SdlMixerAudioDevice::resumeAllEffects() {
  if (open_) Mix_Resume(-1);
}

void SdlMixerAudioDevice::setEffectsVolume(float volume) {
  effectsVolume_ = volume;
  if (!open_) return;
  for (auto it = plays_.begin(); it != plays_.end();) {
    unsigned id = it->first;
    Play play = it->second;
    ++it;  // channelOf may erase the entry it checks
    int ch = channelOf(id);
    if (ch >= 0) applyVolume(ch, play.gain);
  }
}

void SdlMixerAudioDevice::unloadEffect(const std::string& path) {
  auto it = chunks_.find(path);
  if (it == chunks_.end()) return;
  for (auto p = plays_.begin(); p != plays_.end();) {
    if (p->second.chunk == it->second) {
      int ch = p->second.channel;
      if (channelOwner_[static_cast<size_t>(ch)] == p->first) Mix_HaltChannel(ch);
      p = plays_.erase(p);
    } else {
      ++p;
    }
  }
  Mix_FreeChunk(it->second);
  chunks_.erase(it);
}

}  // namespace engine
