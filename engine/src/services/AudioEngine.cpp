/*
 * Turns music and effect calls into calls on a replaceable device and journals them. Calls that
 * name a file go through resolve, which yields a real path, the key of a generated tone for a
 * listed sound without a file, or an empty string that keeps the device from being asked. The
 * engine tracks the music state itself, so it can ignore a pointless pause or resume and restart
 * the current music on a new device. An entry is recorded before the device carries out the call.
 */
#include "engine/services/AudioEngine.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/SessionServices.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {

// Returns a reference so that creation and destruction can assign the pointer.
AudioEngine*& instance() {
  static AudioEngine* engine = nullptr;
  return engine;
}

// Keys of generated tones on the device; no file path starts so.
const std::string kMusicKey = "generated music:";
const std::string kEffectKey = "generated effect:";

float clampVolume(float v) {
  // NaN needs its own test: it fails both comparisons and would otherwise pass through to the
  // device.
  if (std::isnan(v) || v < 0.f) return 0.f;
  return v > 1.f ? 1.f : v;
}

}  // namespace

// SilentAudioDevice

namespace {
void logSilentOnce() {
  static bool logged = false;
  if (logged) return;
  logged = true;
  log("audio: %s", "no sound device; calls are journaled only");
}
}  // namespace

bool SilentAudioDevice::preloadMusic(const std::string&) {
  logSilentOnce();
  return false;
}
bool SilentAudioDevice::playMusic(const std::string&, bool) {
  logSilentOnce();
  return false;
}
bool SilentAudioDevice::preloadEffect(const std::string&) {
  logSilentOnce();
  return false;
}
bool SilentAudioDevice::playEffect(unsigned, const std::string&, bool, float, float, float) {
  logSilentOnce();
  return false;
}

// AudioEngine

AudioEngine* AudioEngine::getInstance() {
  if (!instance()) {
    instance() = new AudioEngine();
    registerSessionService(&AudioEngine::destroyInstance);
  }
  return instance();
}

void AudioEngine::destroyInstance() {
  delete instance();
  instance() = nullptr;
}

AudioEngine::AudioEngine() : device_(std::make_unique<SilentAudioDevice>()) {}

// Moves the session to another device; null selects the silent one. Volumes and current music
// carry over, but running effects are stopped and not restarted.
void AudioEngine::setDevice(std::unique_ptr<AudioDevice> device) {
  if (device_) {
    device_->stopAllEffects();
    device_->stopMusic(true);
  }
  device_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
  // These tones were given to the old device, so generate must be free to hand them over again.
  generated_.clear();
  device_->setMusicVolume(musicVolume_);
  device_->setEffectsVolume(effectsVolume_);
  if (musicPlaying_ && !musicPath_.empty()) {
    // rfind with position 0 is a prefix test. A path that is really a tone key needs its tone on
    // the new device before playMusic can use it.
    if (musicPath_.rfind(kMusicKey, 0) == 0) generate(musicPath_, musicName_, PlaceholderKind::Music);
    device_->playMusic(musicPath_, musicLoop_);
    // Paused music is started and then paused, so that a later resume has something to continue.
    if (musicPaused_) device_->pauseMusic();
  }
}

void AudioEngine::loadSoundList() {
  // Set before loading, so a list that fails to load is not tried again at the next call.
  soundListLoaded_ = true;
  if (!soundList_.load()) return;
  FileUtils* files = FileUtils::getInstance();
  std::size_t generated = 0;
  // empty() counts as 1, so the sum is the number of listed names without a file.
  for (const std::string& name : soundList_.names()) generated += files->fullPathForFilename(name).empty();
  if (generated > 0)
    log("audio: %zu of the %zu listed sounds have no file and play generated tones", generated,
        soundList_.size());
}

void AudioEngine::generate(const std::string& key, const std::string& name, PlaceholderKind kind) {
  // Making a tone costs a frame a few tenths of a millisecond; the silent device would drop it.
  if (!device_->takesGeneratedSounds() || !generated_.insert(key).second) return;
  device_->addGeneratedSound(key, encodeWav(makePlaceholderTone(name, kind)));
}

// Also fills in the call's file, found and placeholder fields, so it has to run before record. A
// null or empty name gives an empty path without logging.
std::string AudioEngine::resolve(const char* file, AudioCall& call, PlaceholderKind kind) {
  call.file = file ? file : "";
  call.found = false;
  call.placeholder = false;
  if (call.file.empty()) return {};
  if (!soundListLoaded_) loadSoundList();
  std::string path = FileUtils::getInstance()->fullPathForFilename(call.file);
  if (!path.empty()) {
    call.found = true;
    return path;
  }
  // Reached only when no file was found, so a real file wins over a generated tone.
  if (soundList_.contains(call.file)) {
    call.placeholder = true;
    // The prefix keeps music and effects apart: "click" gives "generated effect:click" as an
    // effect and a separate key as music.
    const std::string key = (kind == PlaceholderKind::Music ? kMusicKey : kEffectKey) + call.file;
    generate(key, call.file, kind);
    return key;
  }
  // insert succeeds once per name, so a sound that is asked for repeatedly is logged once.
  if (missingLogged_.insert(call.file).second) logError("audio: file not found: %s", call.file.c_str());
  return {};
}

void AudioEngine::recordPlain(const char* op, unsigned id) {
  AudioCall call;
  call.op = op;
  call.id = id;
  record(call);
}

// Background music

void AudioEngine::preloadBackgroundMusic(const char* file) {
  AudioCall call;
  call.op = "preloadBackgroundMusic";
  std::string path = resolve(file, call, PlaceholderKind::Music);
  record(call);
  if (!path.empty()) device_->preloadMusic(path);
}

void AudioEngine::playBackgroundMusic(const char* file, bool loop) {
  AudioCall call;
  call.op = "playBackgroundMusic";
  call.loop = loop;
  std::string path = resolve(file, call, PlaceholderKind::Music);
  record(call);
  // The old music ends even if the new file turns out to be missing.
  if (musicPlaying_) device_->stopMusic(false);
  musicPaused_ = false;
  // Clearing the state makes pause, resume and rewind leave the device alone, and gives setDevice
  // nothing to restart.
  if (path.empty()) {
    musicPlaying_ = false;
    musicName_.clear();
    musicPath_.clear();
    return;
  }
  musicPlaying_ = true;
  musicLoop_ = loop;
  musicName_ = call.file;
  musicPath_ = path;
  device_->playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
  AudioCall call;
  call.op = "stopBackgroundMusic";
  // The journal has no field for this flag, so it travels as 1 or 0 in value.
  call.value = releaseData ? 1.f : 0.f;
  record(call);
  device_->stopMusic(releaseData);
  musicPlaying_ = false;
  musicPaused_ = false;
  musicName_.clear();
  musicPath_.clear();
}

void AudioEngine::pauseBackgroundMusic() {
  recordPlain("pauseBackgroundMusic");
  // The request is journaled in any case, but the device hears only a real change from playing to
  // paused.
  if (!musicPlaying_ || musicPaused_) return;
  musicPaused_ = true;
  device_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
  recordPlain("resumeBackgroundMusic");
  if (!musicPlaying_ || !musicPaused_) return;
  musicPaused_ = false;
  device_->resumeMusic();
}

void AudioEngine::rewindBackgroundMusic() {
  recordPlain("rewindBackgroundMusic");
  if (!musicPlaying_) return;
  // Rewinding also ends a pause: the music starts over with the loop setting it had.
  musicPaused_ = false;
  device_->stopMusic(false);
  device_->playMusic(musicPath_, musicLoop_);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
  // Device and journal both get the clamped value, so a request for 1.5 is recorded as 1.
  musicVolume_ = clampVolume(volume);
  AudioCall call;
  call.op = "setBackgroundMusicVolume";
  call.value = musicVolume_;
  record(call);
  device_->setMusicVolume(musicVolume_);
}

// Effects

void AudioEngine::preloadEffect(const char* file) {
  AudioCall call;
  call.op = "preloadEffect";
  std::string path = resolve(file, call, PlaceholderKind::Effect);
  record(call);
  if (!path.empty()) device_->preloadEffect(path);
}

unsigned AudioEngine::playEffect(const char* file, bool loop, float pitch, float pan, float gain) {
  // The unsigned counter wraps from its maximum to 0, which is skipped.
  if (++lastEffectId_ == 0) lastEffectId_ = 1;  // 0 means "no effect" to callers
  AudioCall call;
  call.op = "playEffect";
  call.loop = loop;
  call.value = gain;
  call.pitch = pitch;
  call.pan = pan;
  call.id = lastEffectId_;
  std::string path = resolve(file, call, PlaceholderKind::Effect);
  record(call);
  // A missing sound still uses up an id and returns it; the journal entry's found and placeholder
  // fields tell what became of it.
  if (!path.empty()) device_->playEffect(call.id, path, loop, pitch, pan, gain);
  return call.id;
}

void AudioEngine::stopEffect(unsigned id) {
  recordPlain("stopEffect", id);
  device_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
  recordPlain("stopAllEffects");
  device_->stopAllEffects();
}

void AudioEngine::pauseEffect(unsigned id) {
  recordPlain("pauseEffect", id);
  device_->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
  recordPlain("resumeEffect", id);
  device_->resumeEffect(id);
}

void AudioEngine::pauseAllEffects() {
  recordPlain("pauseAllEffects");
  device_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
  recordPlain("resumeAllEffects");
  device_->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume);
  AudioCall call;
  call.op = "setEffectsVolume";
  call.value = effectsVolume_;
  record(call);
  device_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::unloadEffect(const char* file) {
  AudioCall call;
  call.op = "unloadEffect";
  std::string path = resolve(file, call, PlaceholderKind::Effect);
  record(call);
  if (!path.empty()) device_->unloadEffect(path);
}

// Lists names as they were asked for, in journal order, with repeats and missing sounds included.
std::vector<std::string> AudioEngine::effectsPlayed() const {
  std::vector<std::string> names;
  for (const AudioCall& call : journal_)
    if (call.op == "playEffect") names.push_back(call.file);
  return names;
}

}  // namespace engine
