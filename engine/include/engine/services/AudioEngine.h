// The game-facing audio engine: background music and effects, plus a journal of every call that
// tests read. It owns one AudioDevice (silent until a host sets another) and keeps the logical
// state itself, so it answers the same with or without a sound device. Engine thread only.
//
// Rules:
// - Files are found through FileUtils::fullPathForFilename. A name without a file that the asset
//   root's sounds.txt lists plays its generated tone instead (see SoundPlaceholders.h; music gets
//   the music tone, effects the effect tone); the first call of a session that names a sound says
//   in one line how many listed sounds have no file. A null or empty name, or one neither on disk
//   nor listed, plays nothing and never fails the caller; an unlisted missing name is logged as
//   an error once per name. The journal records the same calls either way.
// - Playing music stops the current track first; when the new one is not found, music is left
//   stopped. Music plays until stopped or replaced: the end of a non-looping track is not tracked.
// - rewindBackgroundMusic plays the current track again from its start (unpaused).
// - playEffect returns an id unique per play, never 0, also when the file is not found.
// - Volumes clamp to 0..1 (NaN counts as 0); the journal records the clamped value.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Journal.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/SoundPlaceholders.h"

namespace engine {

struct AudioCall {
  std::string op;    // the method name, e.g. "playEffect"
  std::string file;  // the name as given ("" for null); empty for calls without a file
  bool loop = false;
  float value = 0.f;         // volume for set*Volume, gain for playEffect, releaseData (1/0) for stop
  float pitch = 1.f;         // playEffect only
  float pan = 0.f;           // playEffect only
  unsigned id = 0;           // the effect id, for playEffect and the calls by id
  bool found = false;        // the file was found; false for calls without a file
  bool placeholder = false;  // no file, but a generated tone stands in for it
};

class AudioEngine {
 public:
  static AudioEngine* getInstance();
  static void destroyInstance();  // the next getInstance starts fresh: silent, empty journal

  // Null restores the silent device. A current track is started again on the new device.
  void setDevice(std::unique_ptr<AudioDevice> device);
  AudioDevice* getDevice() const { return device_.get(); }

  // Background music.
  void preloadBackgroundMusic(const char* file);
  void playBackgroundMusic(const char* file, bool loop = false);
  void stopBackgroundMusic(bool releaseData = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  void rewindBackgroundMusic();
  bool isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }
  bool isBackgroundMusicPaused() const { return musicPlaying_ && musicPaused_; }
  const std::string& getCurrentBackgroundMusic() const { return musicName_; }  // "" when stopped
  bool isBackgroundMusicLooping() const { return musicPlaying_ && musicLoop_; }
  void setBackgroundMusicVolume(float volume);
  float getBackgroundMusicVolume() const { return musicVolume_; }

  // Effects.
  void preloadEffect(const char* file);
  unsigned playEffect(const char* file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                      float gain = 1.f);
  void stopEffect(unsigned id);
  void stopAllEffects();
  void pauseEffect(unsigned id);
  void resumeEffect(unsigned id);
  void pauseAllEffects();
  void resumeAllEffects();
  void setEffectsVolume(float volume);
  float getEffectsVolume() const { return effectsVolume_; }
  void unloadEffect(const char* file);

  // The same calls for names held in strings.
  void preloadBackgroundMusic(const std::string& file) { preloadBackgroundMusic(file.c_str()); }
  void playBackgroundMusic(const std::string& file, bool loop = false) {
    playBackgroundMusic(file.c_str(), loop);
  }
  void preloadEffect(const std::string& file) { preloadEffect(file.c_str()); }
  unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                      float gain = 1.f) {
    return playEffect(file.c_str(), loop, pitch, pan, gain);
  }
  void unloadEffect(const std::string& file) { unloadEffect(file.c_str()); }

  // Journal: a window of the latest calls (see engine/base/Journal.h).
  const std::vector<AudioCall>& journal() const { return journal_; }
  void clearJournal() { journal_.clear(); }
  std::vector<std::string> effectsPlayed() const;  // every playEffect's name in the journal, found or not

 private:
  AudioEngine();

  // Fills the call's file, found and placeholder; returns what the device plays (the full path
  // or a generated tone's key), empty when null, empty or missing and unlisted.
  std::string resolve(const char* file, AudioCall& call, PlaceholderKind kind);
  void loadSoundList();
  // Makes the tone known to the device under its key, once per device.
  void generate(const std::string& key, const std::string& name, PlaceholderKind kind);
  void record(const AudioCall& call) { appendToJournal(journal_, call); }
  void recordPlain(const char* op, unsigned id = 0);

  std::unique_ptr<AudioDevice> device_;  // never null
  std::vector<AudioCall> journal_;
  std::set<std::string> missingLogged_;  // names already logged as missing
  SoundPlaceholderCatalogue soundList_;
  bool soundListLoaded_ = false;
  std::set<std::string> generated_;  // tone keys the current device knows
  std::string musicName_;            // current track as given
  std::string musicPath_;            // its full path
  bool musicPlaying_ = false;        // a track is current (maybe paused)
  bool musicPaused_ = false;
  bool musicLoop_ = false;
  float musicVolume_ = 1.f;
  float effectsVolume_ = 1.f;
  unsigned lastEffectId_ = 0;
};

}  // namespace engine
