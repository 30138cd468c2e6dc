// The seam between the audio engine and whatever makes sound. The AudioEngine owns its device and
// decides everything logical (what plays, loops, is paused, which id a play gets); a device only
// turns those decisions into sound, addressed by full path and effect id. Engine thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual const char* name() const = 0;

  // A sound made in memory (the bytes of a RIFF WAVE file), known from then on under `key` in
  // every call that takes a path. A device that makes no sound ignores it.
  virtual void addGeneratedSound(const std::string& /*key*/, std::vector<std::uint8_t> /*wav*/) {}
  // False: the engine does not make generated sounds for this device at all.
  virtual bool takesGeneratedSounds() const { return true; }

  // Background music: one track at a time. False when the track could not be loaded or started.
  virtual bool preloadMusic(const std::string& path) = 0;
  virtual bool playMusic(const std::string& path, bool loop) = 0;  // from the start
  virtual void stopMusic(bool releaseData) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void setMusicVolume(float volume) = 0;  // 0..1

  // Effects, each play under the id the engine gave it. Unknown or finished ids are ignored.
  virtual bool preloadEffect(const std::string& path) = 0;
  virtual bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                          float gain) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void pauseEffect(unsigned id) = 0;
  virtual void resumeEffect(unsigned id) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;         // 0..1, multiplies each play's gain
  virtual void unloadEffect(const std::string& path) = 0;  // stops its plays first
};

// The default device: makes no sound (headless has no audio device; the journal still records).
// Limits:
// - every load and play returns false; the first one logs once per process.
class SilentAudioDevice : public AudioDevice {
 public:
  const char* name() const override { return "silent"; }
  bool takesGeneratedSounds() const override { return false; }

  bool preloadMusic(const std::string& path) override;
  bool playMusic(const std::string& path, bool loop) override;
  void stopMusic(bool) override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  void setMusicVolume(float) override {}

  bool preloadEffect(const std::string& path) override;
  bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                  float gain) override;
  void stopEffect(unsigned) override {}
  void stopAllEffects() override {}
  void pauseEffect(unsigned) override {}
  void resumeEffect(unsigned) override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void setEffectsVolume(float) override {}
  void unloadEffect(const std::string&) override {}
};

}  // namespace engine
