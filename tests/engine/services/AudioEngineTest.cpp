/*
 * Checks the audio engine through its journal of calls, through what it passes to a device, and
 * with SDL_mixer running on SDL's dummy driver. Each test starts with a new engine over a
 * temporary folder holding two generated wav files, and log lines are caught in vectors. Calls are
 * journalled whether or not their file exists, while the device is asked to play only what can be
 * found or generated. RecordingDevice turns the calls that reach it into strings, so their order
 * can be compared. The engine, the file utilities and the log sink are shared by the whole
 * process, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/services/AudioDevices.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SoundPlaceholders.h"

namespace {

using engine::AudioCall;
using engine::AudioEngine;

// A short 16-bit mono sine, enough for SDL_mixer to decode and play.
void writeSineWav(const std::string& path, double seconds = 0.1) {
  engine::PlaceholderTone tone;
  // The product is cut down to whole samples; the file is mono, so one sample is one frame.
  const auto frames = static_cast<std::size_t>(engine::PlaceholderTone::kSampleRate * seconds);
  // A 440 Hz tone with a peak of 8000, well inside the 16-bit range, so the cast cannot overflow.
  for (std::size_t i = 0; i < frames; ++i)
    tone.samples.push_back(static_cast<std::int16_t>(
        8000 * std::sin(2 * 3.14159265358979 * 440.0 * double(i) / engine::PlaceholderTone::kSampleRate)));
  const std::vector<std::uint8_t> bytes = engine::encodeWav(tone);
  // The stream is a temporary, so the file is flushed and closed when this statement ends, before
  // anything tries to read it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Records what reaches the device, so tests see what the engine decided to sound.
class RecordingDevice : public engine::AudioDevice {
 public:
  // The list is borrowed, not owned, and must outlive the device. It also lets two devices
  // installed one after the other write to the same list.
  explicit RecordingDevice(std::vector<std::string>* calls) : calls_(calls) {}
  const char* name() const override { return "recording"; }
  void addGeneratedSound(const std::string& key, std::vector<std::uint8_t> wav) override {
    // A plain PCM wav header takes 44 bytes, so anything longer carries sample data.
    add("generated " + key + (wav.size() > 44 ? " with samples" : " empty"));
  }
  bool preloadMusic(const std::string& p) override { return add("preloadMusic " + p); }
  bool playMusic(const std::string& p, bool loop) override {
    return add("playMusic " + p + (loop ? " loop" : ""));
  }
  // The release flag goes into the text, so a test can tell a plain stop from one that also drops
  // the loaded track.
  void stopMusic(bool release) override { add(release ? "stopMusic release" : "stopMusic"); }
  void pauseMusic() override { add("pauseMusic"); }
  void resumeMusic() override { add("resumeMusic"); }
  void setMusicVolume(float v) override { add("setMusicVolume " + std::to_string(v)); }
  bool preloadEffect(const std::string& p) override { return add("preloadEffect " + p); }
  // The loop flag and the three floats are left out of the text; tests read those from the
  // engine's journal.
  bool playEffect(unsigned id, const std::string& p, bool, float, float, float) override {
    return add("playEffect " + std::to_string(id) + " " + p);
  }
  void stopEffect(unsigned id) override { add("stopEffect " + std::to_string(id)); }
  void stopAllEffects() override { add("stopAllEffects"); }
  void pauseEffect(unsigned id) override { add("pauseEffect " + std::to_string(id)); }
  void resumeEffect(unsigned id) override { add("resumeEffect " + std::to_string(id)); }
  void pauseAllEffects() override { add("pauseAllEffects"); }
  void resumeAllEffects() override { add("resumeAllEffects"); }
  void setEffectsVolume(float v) override { add("setEffectsVolume " + std::to_string(v)); }
  void unloadEffect(const std::string& p) override { add("unloadEffect " + p); }

 private:
  // Returning true lets the bool methods record and report success in one expression, so the
  // engine sees every preload and play succeed.
  bool add(const std::string& call) {
    calls_->push_back(call);
    return true;
  }
  std::vector<std::string>* calls_;
};

class Engine_Audio : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/engine_audio_XXXXXX";
    // A fatal failure here makes gtest skip the test body, so no test runs without its folder.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    engine::FileUtils::getInstance()->setWritablePath(dir_ + "/writable");
    engine::FileUtils::getInstance()->setAssetRoot(dir_);
    writeSineWav(dir_ + "/click.wav");
    writeSineWav(dir_ + "/theme.wav", 0.5);
    // The sink captures this fixture, so the previous one is kept and must be put back before the
    // fixture goes away.
    previousSink_ = engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
      (level == engine::LogLevel::Error ? errors_ : infos_).push_back(line);
    });
    engine::setLogEcho(false);
    // An engine left by an earlier test would bring along its journal and its memory of names
    // already logged. The new one is fetched after the folders and the sink are set.
    AudioEngine::destroyInstance();
    audio_ = AudioEngine::getInstance();
  }

  void TearDown() override {
    // The engine goes first, while the sink and the recorded-call list are still there for
    // anything it logs or tells its device on the way out.
    AudioEngine::destroyInstance();
    engine::setLogSink(previousSink_);
    engine::setLogEcho(true);
    engine::FileUtils::getInstance()->reset();
    std::filesystem::remove_all(dir_);
  }

  // Installs a recording device and forgets the calls made while installing it.
  void useRecordingDevice() {
    audio_->setDevice(std::make_unique<RecordingDevice>(&deviceCalls_));
    deviceCalls_.clear();
  }

  int errorsMentioning(const std::string& text) const {
    int n = 0;
    // Adds 0 or 1 for each line, so a line that mentions the text twice still counts once.
    for (const std::string& line : errors_) n += line.find(text) != std::string::npos;
    return n;
  }

  std::string dir_;
  AudioEngine* audio_ = nullptr;
  std::vector<std::string> errors_, infos_, deviceCalls_;
  engine::LogSink previousSink_;
};

TEST_F(Engine_Audio, JournalHoldsEveryCallInOrder) {
  audio_->preloadBackgroundMusic("theme.wav");
  audio_->playBackgroundMusic("theme.wav", true);
  audio_->setBackgroundMusicVolume(0.5f);
  audio_->preloadEffect("click.wav");
  unsigned a = audio_->playEffect("click.wav");
  // A missing file still gets an id, and that id can be stopped later like any other.
  unsigned b = audio_->playEffect("nothere.wav", true, 1.5f, -0.5f, 0.25f);
  audio_->pauseEffect(a);
  audio_->resumeEffect(a);
  audio_->stopEffect(b);
  audio_->pauseAllEffects();
  audio_->resumeAllEffects();
  audio_->stopAllEffects();
  audio_->setEffectsVolume(0.75f);
  audio_->unloadEffect("click.wav");
  audio_->pauseBackgroundMusic();
  audio_->resumeBackgroundMusic();
  audio_->rewindBackgroundMusic();
  // The release flag is journalled as a value of 1.
  audio_->stopBackgroundMusic(true);

  struct Row {
    const char* op;
    const char* file;
    bool loop;
    // The meaning depends on the call: the new level for the volume calls, the last argument for
    // playEffect, the release flag for stopBackgroundMusic, and 0 for the rest.
    float value;
    unsigned id;
    // Also false for calls that name no file, so false alone does not mean that a file was
    // missing.
    bool found;
  };
  const Row expected[] = {
      {"preloadBackgroundMusic", "theme.wav", false, 0.f, 0, true},
      {"playBackgroundMusic", "theme.wav", true, 0.f, 0, true},
      {"setBackgroundMusicVolume", "", false, 0.5f, 0, false},
      {"preloadEffect", "click.wav", false, 0.f, 0, true},
      {"playEffect", "click.wav", false, 1.f, a, true},
      {"playEffect", "nothere.wav", true, 0.25f, b, false},
      {"pauseEffect", "", false, 0.f, a, false},
      {"resumeEffect", "", false, 0.f, a, false},
      {"stopEffect", "", false, 0.f, b, false},
      {"pauseAllEffects", "", false, 0.f, 0, false},
      {"resumeAllEffects", "", false, 0.f, 0, false},
      {"stopAllEffects", "", false, 0.f, 0, false},
      {"setEffectsVolume", "", false, 0.75f, 0, false},
      {"unloadEffect", "click.wav", false, 0.f, 0, true},
      {"pauseBackgroundMusic", "", false, 0.f, 0, false},
      {"resumeBackgroundMusic", "", false, 0.f, 0, false},
      {"rewindBackgroundMusic", "", false, 0.f, 0, false},
      {"stopBackgroundMusic", "", false, 1.f, 0, false},
  };
  const std::vector<AudioCall>& journal = audio_->journal();
  // Fatal on purpose: the loop below indexes both lists by the journal's size.
  ASSERT_EQ(journal.size(), std::size(expected));
  for (size_t i = 0; i < journal.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(journal[i].op, expected[i].op);
    EXPECT_EQ(journal[i].file, expected[i].file);
    EXPECT_EQ(journal[i].loop, expected[i].loop);
    EXPECT_FLOAT_EQ(journal[i].value, expected[i].value);
    EXPECT_EQ(journal[i].id, expected[i].id);
    EXPECT_EQ(journal[i].found, expected[i].found);
  }
  EXPECT_FLOAT_EQ(journal[5].pitch, 1.5f);
  EXPECT_FLOAT_EQ(journal[5].pan, -0.5f);
  // Lists the effects that were asked for, including the one with no file.
  EXPECT_EQ(audio_->effectsPlayed(), (std::vector<std::string>{"click.wav", "nothere.wav"}));

  audio_->clearJournal();
  EXPECT_TRUE(audio_->journal().empty());
  EXPECT_TRUE(audio_->effectsPlayed().empty());
}

TEST_F(Engine_Audio, TheJournalKeepsABoundedWindowOfTheLatestCalls) {
  audio_->preloadEffect("click.wav");
  unsigned last = 0;
  for (std::size_t i = 0; i < 5 * engine::kJournalWindow; ++i) last = audio_->playEffect("click.wav");
  const auto& journal = audio_->journal();
  EXPECT_GE(journal.size(), engine::kJournalWindow);
  // The size may lie anywhere from one window to just under two, which leaves room for dropping
  // old calls in batches instead of one at each call.
  EXPECT_LT(journal.size(), 2 * engine::kJournalWindow);
  // Whatever is dropped comes from the old end: the latest play is still the last entry.
  EXPECT_EQ(journal.back().id, last);
}

TEST_F(Engine_Audio, EffectIdsAreUniquePerPlayAndNeverZero) {
  std::set<unsigned> ids;
  // Null and empty names are included because they take an id too: five names over 200 rounds need
  // 1000 different ids.
  const char* names[] = {"click.wav", "click.wav", "nothere.wav", nullptr, ""};
  for (int round = 0; round < 200; ++round) {
    for (const char* name : names) {
      unsigned id = audio_->playEffect(name);
      EXPECT_NE(id, 0u);
      EXPECT_TRUE(ids.insert(id).second) << "id " << id << " handed out twice";
    }
    // Stopping everything in rounds 0, 50, 100 and 150 shows that ids of stopped effects are not
    // handed out again.
    if (round % 50 == 0) audio_->stopAllEffects();
  }
  // A fresh engine after destroyInstance still never hands out 0.
  AudioEngine::destroyInstance();
  // Only the zero is checked here, as a new engine may start its numbering over.
  EXPECT_NE(AudioEngine::getInstance()->playEffect("click.wav"), 0u);
}

TEST_F(Engine_Audio, MissingFileIsLoggedOncePerNameAndPlaysNothing) {
  useRecordingDevice();
  audio_->preloadEffect("gone.wav");
  unsigned first = audio_->playEffect("gone.wav");
  unsigned second = audio_->playEffect("gone.wav");
  audio_->playBackgroundMusic("gone.wav", true);
  audio_->playBackgroundMusic("lost.ogg");

  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  // Four calls named this file, three for effects and one for music, so the memory of logged names
  // is shared between the two kinds.
  EXPECT_EQ(errorsMentioning("gone.wav"), 1);
  EXPECT_EQ(errorsMentioning("lost.ogg"), 1);
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
  for (const AudioCall& call : audio_->journal()) EXPECT_FALSE(call.found) << call.op;
  ASSERT_EQ(audio_->journal().size(), 5u);
  // A missing name is stopped in the engine; the device is not even asked to preload it.
  for (const std::string& call : deviceCalls_) EXPECT_EQ(call.find("gone.wav"), std::string::npos) << call;
}

// Listed sounds without a file play their generated tones, made once per device; a real file
// wins; an unlisted missing name is still an error. One info line says how many are generated.
TEST_F(Engine_Audio, ListedSoundsWithoutAFilePlayGeneratedTones) {
  // The engine was created in SetUp, before this list existed, so the list is read later than
  // that. The line starting with # is not counted as a sound.
  std::ofstream(dir_ + "/sounds.txt") << "# sounds\ntheme.mp3\ntap.wav\nclick.wav\n";
  useRecordingDevice();
  audio_->preloadBackgroundMusic("theme.mp3");
  audio_->playBackgroundMusic("theme.mp3", true);
  const unsigned first = audio_->playEffect("tap.wav");
  const unsigned second = audio_->playEffect("tap.wav");
  audio_->playEffect("click.wav");
  audio_->playEffect("gone.wav");
  audio_->unloadEffect("tap.wav");

  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
  EXPECT_EQ(audio_->getCurrentBackgroundMusic(), "theme.mp3");
  // A real file reaches the device under its full path, a generated sound under a key made of its
  // kind and name.
  const std::string click = dir_ + "/click.wav";
  // The doubled word comes from two places: the recorder's own prefix and the start of the key.
  // Each tone is handed over just before its first use, at the preload for the music and at the
  // first play for the effect, and is not sent again. gone.wav leaves no call at all.
  EXPECT_EQ(deviceCalls_, (std::vector<std::string>{
                              "generated generated music:theme.mp3 with samples",
                              "preloadMusic generated music:theme.mp3",
                              "playMusic generated music:theme.mp3 loop",
                              "generated generated effect:tap.wav with samples",
                              "playEffect " + std::to_string(first) + " generated effect:tap.wav",
                              "playEffect " + std::to_string(second) + " generated effect:tap.wav",
                              "playEffect " + std::to_string(second + 1) + " " + click,
                              "unloadEffect generated effect:tap.wav",
                          }));
  struct Row {
    const char* op;
    const char* file;
    // A generated tone does not count as found: found speaks of a file, placeholder of a tone
    // standing in for it, and both are false for an unlisted missing name.
    bool found, placeholder;
  };
  const Row expected[] = {
      {"preloadBackgroundMusic", "theme.mp3", false, true},
      {"playBackgroundMusic", "theme.mp3", false, true},
      {"playEffect", "tap.wav", false, true},
      {"playEffect", "tap.wav", false, true},
      {"playEffect", "click.wav", true, false},
      {"playEffect", "gone.wav", false, false},
      {"unloadEffect", "tap.wav", false, true},
  };
  ASSERT_EQ(audio_->journal().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(audio_->journal()[i].op, expected[i].op);
    EXPECT_EQ(audio_->journal()[i].file, expected[i].file);
    EXPECT_EQ(audio_->journal()[i].found, expected[i].found);
    EXPECT_EQ(audio_->journal()[i].placeholder, expected[i].placeholder);
  }
  EXPECT_EQ(errors_, std::vector<std::string>{"audio: file not found: gone.wav"});
  // theme.mp3 and tap.wav have no file while click.wav has one, hence 2 of 3. The line must appear
  // once, however many sounds are played.
  int summaries = 0;
  for (const std::string& line : infos_)
    summaries += line == "audio: 2 of the 3 listed sounds have no file and play generated tones";
  EXPECT_EQ(summaries, 1);

  // A new device learns the current track's tone before it plays it again.
  audio_->setDevice(std::make_unique<RecordingDevice>(&deviceCalls_));
  // The list was not cleared, and a new device is also told the volumes, so only the last two
  // calls are looked at. The size check keeps the subtraction below from wrapping.
  ASSERT_GE(deviceCalls_.size(), 2u);
  EXPECT_EQ(deviceCalls_[deviceCalls_.size() - 2], "generated generated music:theme.mp3 with samples");
  EXPECT_EQ(deviceCalls_.back(), "playMusic generated music:theme.mp3 loop");
}

TEST_F(Engine_Audio, ADeviceThatTakesNoGeneratedSoundsIsHandedNoneAndTheEngineAnswersTheSame) {
  // As the silent device: nothing to sound, so no tone is made for it.
  class Deaf : public RecordingDevice {
   public:
    using RecordingDevice::RecordingDevice;
    // Only the handing over of tones is refused; every other call is still recorded.
    bool takesGeneratedSounds() const override { return false; }
  };
  EXPECT_FALSE(engine::SilentAudioDevice().takesGeneratedSounds());
  std::ofstream(dir_ + "/sounds.txt") << "theme.mp3\ntap.wav\n";
  audio_->setDevice(std::make_unique<Deaf>(&deviceCalls_));
  deviceCalls_.clear();
  audio_->playBackgroundMusic("theme.mp3", true);
  const unsigned id = audio_->playEffect("tap.wav");
  // The plays still carry the generated keys, so the engine asks the same of any device and leaves
  // out just the tones.
  EXPECT_EQ(deviceCalls_, (std::vector<std::string>{
                              "playMusic generated music:theme.mp3 loop",
                              "playEffect " + std::to_string(id) + " generated effect:tap.wav",
                          }));
  ASSERT_EQ(audio_->journal().size(), 2u);
  // The journal marks the tone as used even though the device never received one, so tests read
  // the same journal with or without sound.
  EXPECT_TRUE(audio_->journal()[1].placeholder);

  // A device that sounds them learns the current track's tone, and the effect's at its next play.
  deviceCalls_.clear();
  audio_->setDevice(std::make_unique<RecordingDevice>(&deviceCalls_));
  ASSERT_GE(deviceCalls_.size(), 2u);
  EXPECT_EQ(deviceCalls_[deviceCalls_.size() - 2], "generated generated music:theme.mp3 with samples");
  // Cleared again so that front() is the first call caused by the play, not by the installation.
  deviceCalls_.clear();
  audio_->playEffect("tap.wav");
  ASSERT_FALSE(deviceCalls_.empty());
  EXPECT_EQ(deviceCalls_.front(), "generated generated effect:tap.wav with samples");
}

TEST_F(Engine_Audio, NullAndEmptyNamesPlayNothingQuietly) {
  useRecordingDevice();
  // The cast gives both entries the same type; with a bare nullptr the list's element type could
  // not be deduced.
  for (const char* name : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(name ? "empty" : "null");
    // Each name starts from an empty journal, so the count of five holds for both rounds.
    audio_->clearJournal();
    audio_->preloadBackgroundMusic(name);
    audio_->playBackgroundMusic(name, true);
    audio_->preloadEffect(name);
    EXPECT_NE(audio_->playEffect(name), 0u);
    audio_->unloadEffect(name);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    ASSERT_EQ(audio_->journal().size(), 5u);
    for (const AudioCall& call : audio_->journal()) {
      EXPECT_EQ(call.file, "");
      EXPECT_FALSE(call.found);
    }
  }
  // No name at all is treated as nothing to play and not as a missing file, so no error is logged.
  EXPECT_TRUE(errors_.empty());
  // rfind from position 0 tests the beginning of the text, so this rejects playMusic and
  // playEffect but allows preloads and stops.
  for (const std::string& call : deviceCalls_) EXPECT_EQ(call.rfind("play", 0), std::string::npos) << call;
}

TEST_F(Engine_Audio, MusicStateFollowsPlayPauseResumeStop) {
  useRecordingDevice();
  const std::string theme = dir_ + "/theme.wav";
  struct Step {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each is given the
    // engine instead.
    void (*call)(AudioEngine*);
    bool playing, paused;
    const char* track;
  };
  // The steps run on one engine, each starting from the state the last one left, so a row cannot
  // be moved or dropped alone.
  const Step steps[] = {
      {"pause with nothing playing", [](AudioEngine* a) { a->pauseBackgroundMusic(); }, false, false, ""},
      {"play", [](AudioEngine* a) { a->playBackgroundMusic("theme.wav", true); }, true, false, "theme.wav"},
      {"pause", [](AudioEngine* a) { a->pauseBackgroundMusic(); }, false, true, "theme.wav"},
      {"pause again", [](AudioEngine* a) { a->pauseBackgroundMusic(); }, false, true, "theme.wav"},
      {"resume", [](AudioEngine* a) { a->resumeBackgroundMusic(); }, true, false, "theme.wav"},
      {"resume again", [](AudioEngine* a) { a->resumeBackgroundMusic(); }, true, false, "theme.wav"},
      {"pause then rewind",
       [](AudioEngine* a) {
         a->pauseBackgroundMusic();
         // The device sees a rewind as stopMusic followed by playMusic with the loop flag kept,
         // which is why it also ends the pause.
         a->rewindBackgroundMusic();
       },
       true, false, "theme.wav"},
      {"stop", [](AudioEngine* a) { a->stopBackgroundMusic(); }, false, false, ""},
      {"resume after stop", [](AudioEngine* a) { a->resumeBackgroundMusic(); }, false, false, ""},
      {"rewind after stop", [](AudioEngine* a) { a->rewindBackgroundMusic(); }, false, false, ""},
      {"play once", [](AudioEngine* a) { a->playBackgroundMusic("theme.wav"); }, true, false, "theme.wav"},
      {"play a missing track", [](AudioEngine* a) { a->playBackgroundMusic("nothere.wav"); }, false, false,
       ""},
  };
  for (const Step& step : steps) {
    step.call(audio_);
    EXPECT_EQ(audio_->isBackgroundMusicPlaying(), step.playing) << step.what;
    EXPECT_EQ(audio_->isBackgroundMusicPaused(), step.paused) << step.what;
    EXPECT_EQ(audio_->getCurrentBackgroundMusic(), step.track) << step.what;
  }
  // Repeated pauses and resumes, and calls with nothing current, never reach the device.
  const std::vector<std::string> expected = {
      "playMusic " + theme + " loop", "pauseMusic", "resumeMusic",        "pauseMusic", "stopMusic",
      "playMusic " + theme + " loop", "stopMusic",  "playMusic " + theme, "stopMusic",
  };
  // Twelve steps make nine device calls. The last stopMusic comes from asking for a missing track,
  // which ends the current one instead of letting it play on.
  EXPECT_EQ(deviceCalls_, expected);
}

TEST_F(Engine_Audio, VolumesClampToUnitRange) {
  useRecordingDevice();
  struct Case {
    float in, out;
  };
  // NaN has a row of its own because every ordering comparison with it is false, so a clamp made
  // of plain comparisons could let it through. It has to come out as 0.
  const Case cases[] = {{0.25f, 0.25f}, {-1.f, 0.f}, {3.f, 1.f},
                        {0.f, 0.f},     {1.f, 1.f},  {std::numeric_limits<float>::quiet_NaN(), 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    audio_->setBackgroundMusicVolume(c.in);
    audio_->setEffectsVolume(c.in);
    EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), c.out);
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), c.out);
    // The journal holds the clamped level, not the one asked for. The effects volume is set
    // second, so the last entry in both lists belongs to it.
    EXPECT_FLOAT_EQ(audio_->journal().back().value, c.out);
    EXPECT_EQ(deviceCalls_.back(), "setEffectsVolume " + std::to_string(c.out));
  }
}

TEST_F(Engine_Audio, NewDeviceTakesOverTheCurrentTrackAndVolumes) {
  // All of this happens before the recording device exists, so whatever that device is told later
  // comes from the engine's own state.
  audio_->setBackgroundMusicVolume(0.5f);
  audio_->playBackgroundMusic("theme.wav", true);
  audio_->pauseBackgroundMusic();
  audio_->setDevice(std::make_unique<RecordingDevice>(&deviceCalls_));
  // The volumes come before the play, so the track does not start at the wrong level. The effects
  // volume is sent although nobody set it. The track is started and then paused, which carries the
  // paused state over.
  const std::vector<std::string> expected = {"setMusicVolume " + std::to_string(0.5f),
                                             "setEffectsVolume " + std::to_string(1.f),
                                             "playMusic " + dir_ + "/theme.wav loop", "pauseMusic"};
  EXPECT_EQ(deviceCalls_, expected);
  EXPECT_TRUE(audio_->isBackgroundMusicPaused());

  // Back to silence: the state stays, the journal goes on.
  audio_->setDevice(nullptr);
  // Null does not leave the engine without a device: a silent one takes its place, so getDevice
  // can still be used.
  EXPECT_STREQ(audio_->getDevice()->name(), "silent");
  EXPECT_TRUE(audio_->isBackgroundMusicPaused());
  audio_->resumeBackgroundMusic();
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
}

// The SDL_mixer device under SDL's dummy audio driver: real decoding and mixing, no speaker.
class Engine_AudioSdlMixer : public Engine_Audio {
 protected:
  void SetUp() override {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Kept apart from the text so that a variable that was not set is removed afterwards instead
    // of being left empty.
    hadDriver_ = driver != nullptr;
    // Copied now, since the setenv below may invalidate the pointer that getenv returned.
    if (driver) savedDriver_ = driver;
    // Must be set before a device is created, because SDL reads the variable when its audio
    // starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine_Audio::SetUp();
  }
  void TearDown() override {
    // The engine and any device it owns are destroyed while the dummy driver is still chosen; the
    // variable is restored after that.
    Engine_Audio::TearDown();
    if (hadDriver_)
      setenv("SDL_AUDIODRIVER", savedDriver_.c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }
  bool hadDriver_ = false;
  std::string savedDriver_;
};

TEST_F(Engine_AudioSdlMixer, PlaysAGeneratedWavWithoutError) {
  std::unique_ptr<engine::AudioDevice> device = engine::createSdlMixerAudioDevice();
  ASSERT_NE(device, nullptr);
  // Creation itself must log nothing. The streamed message is evaluated only on failure, when
  // there is a first error to show.
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  const std::string click = dir_ + "/click.wav";
  const std::string theme = dir_ + "/theme.wav";

  EXPECT_TRUE(device->preloadEffect(click));
  EXPECT_TRUE(device->preloadMusic(theme));
  EXPECT_TRUE(device->playMusic(theme, true));
  device->setMusicVolume(0.5f);
  device->pauseMusic();
  device->resumeMusic();
  // More plays than the mixer starts with channels for: the device grows them.
  for (unsigned id = 1; id <= 24; ++id)
    EXPECT_TRUE(device->playEffect(id, click, id % 2 == 0, 1.f, id % 3 - 1.f, 0.5f)) << id;
  device->setEffectsVolume(0.25f);
  // Even ids were started looping, so effect 2 is still sounding here. Id 3 plays once and may
  // have ended already, and stopping it has to be harmless either way.
  device->pauseEffect(2);
  device->resumeEffect(2);
  device->stopEffect(3);
  device->stopEffect(999);  // unknown ids are ignored
  device->pauseAllEffects();
  device->resumeAllEffects();
  device->unloadEffect(click);  // stops its plays, then a play loads it again
  EXPECT_TRUE(device->playEffect(25, click, false, 1.f, 0.f, 1.f));
  device->stopAllEffects();
  // Releasing drops the loaded track, so the next play has to read the file again; the later stop
  // without release does not ask for that.
  device->stopMusic(true);
  EXPECT_TRUE(device->playMusic(theme, false));  // released data loads again
  device->stopMusic(false);
  EXPECT_TRUE(errors_.empty()) << errors_.front();

  // A file that is not audio fails honestly and says why.
  std::ofstream(dir_ + "/noise.wav") << "not a wave file";
  // Decoding fails at the play, which answers false and logs one error naming the file. The device
  // had worked without errors up to this point.
  EXPECT_FALSE(device->playEffect(26, dir_ + "/noise.wav", false, 1.f, 0.f, 1.f));
  EXPECT_EQ(errorsMentioning("noise.wav"), 1);
}

TEST_F(Engine_AudioSdlMixer, PlaysGeneratedTonesFromMemory) {
  std::unique_ptr<engine::AudioDevice> device = engine::createSdlMixerAudioDevice();
  // The keys are plain labels with no file behind them, so a play succeeds only if the device
  // finds the bytes registered under that key.
  for (auto kind : {engine::PlaceholderKind::Music, engine::PlaceholderKind::Effect})
    device->addGeneratedSound(kind == engine::PlaceholderKind::Music ? "m" : "e",
                              engine::encodeWav(engine::makePlaceholderTone("game.mp3", kind)));
  EXPECT_TRUE(device->playMusic("m", true));
  EXPECT_TRUE(device->playEffect(1, "e", false, 1.f, 0.f, 1.f));
  // Frees the track but not the registered bytes, so the play that follows can load it from memory
  // again.
  device->stopMusic(true);
  EXPECT_TRUE(device->playMusic("m", false)) << "the bytes outlive the released track";
  device->stopMusic(false);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(Engine_AudioSdlMixer, EngineAnswersTheSameWithTheMixerDevice) {
  // The engine takes ownership of the device, so TearDown closes the mixer by destroying the
  // engine.
  audio_->setDevice(engine::createSdlMixerAudioDevice());
  audio_->playBackgroundMusic("theme.wav", true);
  // Asks for double pitch, which the mixer cannot give. The effect plays anyway and the log line
  // about it is information, so the error list stays empty.
  unsigned id = audio_->playEffect("click.wav", false, 2.f, 0.5f, 1.f);
  audio_->pauseBackgroundMusic();
  EXPECT_TRUE(audio_->isBackgroundMusicPaused());
  audio_->resumeBackgroundMusic();
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
  audio_->stopEffect(id);
  audio_->stopBackgroundMusic(true);
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
  EXPECT_EQ(audio_->effectsPlayed(), std::vector<std::string>{"click.wav"});
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  // Pitch cannot be honoured: said once over two plays that ask for it.
  audio_->playEffect("click.wav", false, 0.5f);
  int pitchLines = 0;
  // The lines were gathered over the whole test, so the total covers the earlier play at pitch 2
  // and this one at 0.5.
  for (const std::string& line : infos_) pitchLines += line.find("pitch") != std::string::npos;
  EXPECT_EQ(pitchLines, 1);
}

TEST_F(Engine_AudioSdlMixer, WithoutASoundDeviceItLogsOnceAndStaysSilent) {
  // Replaces the dummy driver chosen in SetUp; TearDown still restores the value from before the
  // test.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  std::unique_ptr<engine::AudioDevice> device = engine::createSdlMixerAudioDevice();
  // A failed start still gives a device object, so callers need no null check and learn of the
  // failure through the log and the false answers.
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(errors_.size(), 1u);
  const std::string click = dir_ + "/click.wav";
  // The file exists and can be decoded, so the false answers here come from the missing output and
  // not from the sound.
  EXPECT_FALSE(device->preloadEffect(click));
  EXPECT_FALSE(device->playEffect(1, click, false, 1.f, 0.f, 1.f));
  EXPECT_FALSE(device->playMusic(click, true));
  device->pauseAllEffects();
  device->stopMusic(true);
  // Still the single error from creation: none of the refused or ignored calls added a line of its
  // own.
  EXPECT_EQ(errors_.size(), 1u);
}

}  // namespace
