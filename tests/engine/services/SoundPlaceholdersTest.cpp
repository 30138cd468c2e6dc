// The sound placeholders: the list in sounds.txt and the tones made from a name.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/services/SoundPlaceholders.h"

namespace {

using engine::PlaceholderKind;
using engine::PlaceholderTone;

TEST(Engine_SoundPlaceholders, TheListTakesOneNameALine) {
  services_test::LogCapture log;
  engine::SoundPlaceholderCatalogue list;
  list.parse(
      "# the game's sounds\n"
      "game.mp3\n"
      "  tap.wav   # the button\r\n"
      "\n"
      "jiantou 2.mp3\n"
      "a#b.mp3\n"
      "tap.wav\n",
      "sounds.txt");
  // A # opens a comment at the start of a line or after a space, but belongs to the name in
  // "a#b.mp3". Blanks and the \r around a name go; the space inside "jiantou 2.mp3" stays.
  EXPECT_EQ(list.names(), (std::set<std::string>{"game.mp3", "tap.wav", "jiantou 2.mp3", "a#b.mp3"}));
  EXPECT_EQ(log.lines(), std::vector<std::string>{"sounds.txt:7: tap.wav is listed again"});
}

// The pitch measured from the samples: zero crossings upwards per second.
double measuredHz(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count) {
  int rises = 0;
  // Starts at from + 1 because each step looks at the sample before it. With 110 rises in a
  // quarter of a second the result is 440 Hz.
  for (std::size_t i = from + 1; i < from + count; ++i) rises += samples[i - 1] < 0 && samples[i] >= 0;
  return rises * double(PlaceholderTone::kSampleRate) / double(count);
}

TEST(Engine_SoundPlaceholders, AnEffectIsOneShortToneWhosePitchAndLengthFollowFromItsName) {
  const char* names[] = {"sub_button.mp3", "shower.mp3", "cheer.mp3", "babycry.mp3", "a", ""};
  std::set<long> lengths;
  std::set<long> pitches;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const PlaceholderTone tone = engine::makePlaceholderTone(name, PlaceholderKind::Effect);
    const std::vector<double> hz = engine::placeholderPitches(name, PlaceholderKind::Effect);
    ASSERT_EQ(hz.size(), 1u);
    EXPECT_GE(hz[0], 330.0 - 1e-9);
    EXPECT_LE(hz[0], 1320.0 + 1e-9);
    EXPECT_GE(tone.seconds(), 0.12 - 1e-3);
    EXPECT_LE(tone.seconds(), 0.36 + 1e-3);
    // One crossing more or less shifts the result by 1 / seconds, about 8.3 Hz for the shortest
    // tone of 0.12 s, hence the tolerance of 12.
    EXPECT_NEAR(measuredHz(tone.samples, 0, tone.samples.size()), hz[0], 12.0);
    int peak = 0;
    for (std::int16_t s : tone.samples) peak = std::max(peak, std::abs(int(s)));
    // 0.30 of full scale is about 9830. Samples are widened to int before abs, as -32768 has no
    // positive 16-bit counterpart.
    EXPECT_NEAR(peak, 0.30 * 32767, 40);
    EXPECT_LE(std::abs(tone.samples.front()), 1) << "fades in";
    EXPECT_LE(std::abs(tone.samples.back()), 200) << "fades out";
    // Making the tone again gives identical samples: it depends on the name and kind alone.
    EXPECT_EQ(tone.samples, engine::makePlaceholderTone(name, PlaceholderKind::Effect).samples);
    // Rounded to hundredths of a second, so lengths that differ by less may count as one.
    lengths.insert(std::lround(tone.seconds() * 100));
    pitches.insert(std::lround(hz[0]));
  }
  EXPECT_GT(lengths.size(), 1u) << "lengths differ between names";
  EXPECT_GT(pitches.size(), 3u) << "pitches differ between names";
}

TEST(Engine_SoundPlaceholders, MusicIsFourNotesAndARestThatLoopEveryTwoAndAHalfSeconds) {
  const PlaceholderTone tone = engine::makePlaceholderTone("game.mp3", PlaceholderKind::Music);
  const std::vector<double> notes = engine::placeholderPitches("game.mp3", PlaceholderKind::Music);
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_NEAR(tone.seconds(), 2.5, 1e-3);
  // Half a second of samples. Four notes fill 2 s and the rest takes the remaining 0.5 s.
  const std::size_t note = PlaceholderTone::kSampleRate / 2;
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(notes[i], 220.0 - 1e-9);
    EXPECT_LT(notes[i], 880.0);
    EXPECT_NEAR(measuredHz(tone.samples, i * note, note), notes[i], 6.0);
  }
  // The rest must be exact silence; ASSERT stops at the first stray sample instead of reporting
  // thousands.
  for (std::size_t i = 4 * note; i < tone.samples.size(); ++i) ASSERT_EQ(tone.samples[i], 0) << i;
}

// SDL reads the bytes back as the same samples, so any device that decodes WAVE files plays them.
TEST(Engine_SoundPlaceholders, TheWaveBytesDecodeToTheSameSamples) {
  const PlaceholderTone tone = engine::makePlaceholderTone("tap.wav", PlaceholderKind::Effect);
  std::vector<std::uint8_t> wav = engine::encodeWav(tone);
  // A 44-byte header, then two bytes for each 16-bit mono sample.
  ASSERT_EQ(wav.size(), 44 + 2 * tone.samples.size());
  SDL_AudioSpec format;
  Uint8* data = nullptr;
  Uint32 length = 0;
  // The 1 lets SDL close the stream itself. The stream reads straight from wav, which must stay
  // alive and unchanged until the load is done.
  ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1, &format, &data, &length),
            nullptr)
      << SDL_GetError();
  EXPECT_EQ(format.freq, PlaceholderTone::kSampleRate);
  EXPECT_EQ(format.channels, 1);
  EXPECT_EQ(format.format, AUDIO_S16LSB);
  // Must hold before the copy below, since decoded has room for exactly this many bytes.
  ASSERT_EQ(length, 2 * tone.samples.size());
  std::vector<std::int16_t> decoded(tone.samples.size());
  SDL_memcpy(decoded.data(), data, length);
  SDL_FreeWAV(data);
  EXPECT_EQ(decoded, tone.samples);
}

}  // namespace
