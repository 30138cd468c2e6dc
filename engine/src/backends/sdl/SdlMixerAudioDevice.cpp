/*
 * Plays music and effects through SDL_mixer. The constructor sets open_ last, once the library,
 * the audio subsystem and the mixer are all up; without it, play requests answer false. Tracks and
 * chunks are loaded on first use and cached by path, and a generated sound wins over a file of the
 * same name. Effects are addressed by the caller's id: plays_ leads from id to channel and
 * channelOwner_ back from channel to id, and a play counts as running only while the two agree.
 */
#include "backends/sdl/SdlMixerAudioDevice.h"

#include <SDL.h>

#include <cmath>

#include "backends/sdl/MixerLibrary.h"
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
  // Written as a negated comparison so that NaN gives silence too. With MIX_MAX_VOLUME at 128, 0.5
  // becomes 64.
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
  std::string why;
  mix_ = MixerLibrary::get(why);
  if (mix_ == nullptr) {
    logError("audio: %s; audio stays silent", why.c_str());
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logError("audio: no sound device (%s); audio stays silent", SDL_GetError());
    return;
  }
  ownsSubsystem_ = true;
  // Missing decoders do not stop the set-up; the flags are kept to tell whether quit is due later.
  mixInitFlags_ = mix_->init(MIX_INIT_OGG | MIX_INIT_MP3);
  if (mix_->openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    logError("audio: cannot open the mixer (%s); audio stays silent", SDL_GetError());
    // Undoes the steps so far in reverse order, clearing both members so that the destructor does
    // not undo them again.
    if (mixInitFlags_) mix_->quit();
    mixInitFlags_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    return;
  }
  int channels = mix_->allocateChannels(kStartChannels);
  // Sized by the count the mixer granted, not the one asked for, so that each channel has an owner
  // slot.
  channelOwner_.assign(static_cast<size_t>(channels), 0);
  open_ = true;
  deviceOpen() = true;
}

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
  if (open_) {
    // The order matters: playback stops, then the loaded data is freed, and only then does the
    // mixer close.
    mix_->haltChannel(-1);
    mix_->haltMusic();
    for (auto& entry : chunks_) mix_->freeChunk(entry.second);
    for (auto& entry : musics_) mix_->freeMusic(entry.second);
    mix_->closeAudio();
    deviceOpen() = false;
  }
  if (mixInitFlags_) mix_->quit();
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
  // SDL_RWFromConstMem does not copy, so the bytes in generated_ must stay in place as long as the
  // track made from them. The final 1 has SDL_mixer close the stream.
  auto made = generated_.find(path);
  Mix_Music* m =
      made == generated_.end()
          ? mix_->loadMusic(path.c_str())
          : mix_->loadMusicRw(SDL_RWFromConstMem(made->second.data(), int(made->second.size())), 1);
  if (!m) {
    logError("audio: cannot load music %s: %s", path.c_str(), SDL_GetError());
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
  if (mix_->playMusic(m, loop ? -1 : 1) != 0) {
    logError("audio: cannot play music %s: %s", path.c_str(), SDL_GetError());
    return false;
  }
  currentMusic_ = path;
  return true;
}

void SdlMixerAudioDevice::stopMusic(bool releaseData) {
  if (!open_) return;
  mix_->haltMusic();
  // Releases only the track last started; other loaded tracks stay cached. Playing the released
  // one again loads it afresh.
  if (!releaseData || currentMusic_.empty()) return;
  auto it = musics_.find(currentMusic_);
  if (it != musics_.end()) {
    mix_->freeMusic(it->second);
    musics_.erase(it);
  }
  currentMusic_.clear();
}

void SdlMixerAudioDevice::pauseMusic() {
  if (open_) mix_->pauseMusic();
}

void SdlMixerAudioDevice::resumeMusic() {
  if (open_) mix_->resumeMusic();
}

void SdlMixerAudioDevice::setMusicVolume(float volume) {
  if (open_) mix_->volumeMusic(mixVolume(volume));
}

// Effects

Mix_Chunk* SdlMixerAudioDevice::chunk(const std::string& path) {
  if (!open_) return nullptr;
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second;
  auto made = generated_.find(path);
  Mix_Chunk* c = made == generated_.end()
                     ? mix_->loadWavRw(SDL_RWFromFile(path.c_str(), "rb"), 1)
                     : mix_->loadWavRw(SDL_RWFromConstMem(made->second.data(), int(made->second.size())), 1);
  if (!c) {
    logError("audio: cannot load effect %s: %s", path.c_str(), SDL_GetError());
    return nullptr;
  }
  chunks_[path] = c;
  return c;
}

bool SdlMixerAudioDevice::preloadEffect(const std::string& path) { return chunk(path) != nullptr; }

// Gives the channel an id plays on, or -1 once that play is over. Channels are reused, so the
// entry in plays_ is not enough: if id 7 had channel 3 and id 9 has taken it since, the owner is 9
// and the entry of 7 is dropped. Finished plays are cleaned out here, so a lookup may erase from
// plays_.
int SdlMixerAudioDevice::channelOf(unsigned id) {
  auto it = plays_.find(id);
  if (it == plays_.end()) return -1;
  int ch = it->second.channel;
  if (ch < 0 || static_cast<size_t>(ch) >= channelOwner_.size() || channelOwner_[ch] != id ||
      !mix_->playing(ch)) {
    plays_.erase(it);
    return -1;
  }
  return ch;
}

// Takes an idle channel, and when there is none doubles the pool from 16 to 32 to 64, growing the
// owner table with it. At 64 busy channels the answer is -1.
int SdlMixerAudioDevice::freeChannel() {
  int ch = mix_->groupAvailable(-1);
  while (ch < 0 && static_cast<int>(channelOwner_.size()) < kMaxChannels) {
    int grown = mix_->allocateChannels(static_cast<int>(channelOwner_.size()) * 2);
    channelOwner_.resize(static_cast<size_t>(grown), 0);
    ch = mix_->groupAvailable(-1);
  }
  return ch;
}

void SdlMixerAudioDevice::applyVolume(int channel, float gain) {
  // The product is clamped, not its factors: volume 0.5 with gain 0.5 gives 32 of 128, and with
  // gain 2 it gives the full 128.
  mix_->volume(channel, mixVolume(effectsVolume_ * gain));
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
  // Only the side away from the sound is lowered: pan 0.5 gives left 128 and right 255, and pan -1
  // gives 255 and 0.
  auto left = static_cast<Uint8>(std::lround(255.f * (p > 0.f ? 1.f - p : 1.f)));
  auto right = static_cast<Uint8>(std::lround(255.f * (p < 0.f ? 1.f + p : 1.f)));
  mix_->setPanning(ch, left, right);
  float g = std::isnan(gain) || gain < 0.f ? 0.f : gain;
  applyVolume(ch, g);
  // Here the count is of repeats, so 0 plays once and -1 loops without end; the last -1 sets no
  // time limit.
  if (mix_->playChannelTimed(ch, c, loop ? -1 : 0, -1) < 0) {
    logError("audio: cannot play effect %s: %s", path.c_str(), SDL_GetError());
    return false;
  }
  // Recorded only after the chunk has started, so a failed play leaves no entry. Taking over the
  // slot also ends the claim of the id that had this channel before.
  channelOwner_[static_cast<size_t>(ch)] = id;
  plays_[id] = Play{ch, g, c};
  return true;
}

void SdlMixerAudioDevice::stopEffect(unsigned id) {
  int ch = channelOf(id);
  if (ch < 0) return;
  mix_->haltChannel(ch);
  plays_.erase(id);
}

void SdlMixerAudioDevice::stopAllEffects() {
  if (!open_) return;
  mix_->haltChannel(-1);
  // channelOwner_ can keep its old ids, because a lookup needs an entry in plays_ first.
  plays_.clear();
}

void SdlMixerAudioDevice::pauseEffect(unsigned id) {
  int ch = channelOf(id);
  if (ch >= 0) mix_->pause(ch);
}

void SdlMixerAudioDevice::resumeEffect(unsigned id) {
  int ch = channelOf(id);
  if (ch >= 0) mix_->resume(ch);
}

void SdlMixerAudioDevice::pauseAllEffects() {
  // Channel -1 stands for all effect channels; music is paused separately.
  if (open_) mix_->pause(-1);
}

void SdlMixerAudioDevice::resumeAllEffects() {
  if (open_) mix_->resume(-1);
}

// Recomputes each running effect's level from its stored gain, so effects return at their own
// levels after a volume of 0.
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
      // Halts the channel only while this play still owns it; otherwise another id's sound would
      // be cut off. All plays of the chunk are gone from plays_ before it is freed, so no entry
      // points to freed data.
      if (channelOwner_[static_cast<size_t>(ch)] == p->first) mix_->haltChannel(ch);
      p = plays_.erase(p);
    } else {
      ++p;
    }
  }
  mix_->freeChunk(it->second);
  chunks_.erase(it);
}

}  // namespace engine
