/*
 * Parses a sound list and checks that its names are trimmed, free of comments and can be looked
 * up. The first name is also turned into an effect tone, a WAVE encoding and music pitches. The
 * text is then parsed into the same catalogue again, where names already present must not be
 * counted twice.
 */
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "engine/services/SoundPlaceholders.h"

namespace fuzz {

void soundList(const std::string& input) {
  constexpr const char* kTarget = "sound_list";
  engine::SoundPlaceholderCatalogue catalogue;
  catalogue.parse(input, "fuzz");
  // The cast is needed because isspace is undefined for negative values, which bytes above 127
  // become where char is signed.
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  std::size_t toned = 0;
  for (const std::string& name : catalogue.names()) {
    check(!name.empty(), kTarget, "an empty name");
    check(!blank(name.front()) && !blank(name.back()), kTarget, "a name with blanks around it");
    check(name.find('\n') == std::string::npos, kTarget, "a name across lines");
    check(
        name.front() != '#' && name.find(" #") == std::string::npos && name.find("\t#") == std::string::npos,
        kTarget, "a name that holds a comment");
    check(catalogue.contains(name), kTarget, "a listed name is not found");
    // The first name gets its tones: the parse is what the input decides, a tone only its hash.
    if (toned++ >= 1) continue;
    constexpr double kRate = engine::PlaceholderTone::kSampleRate;
    const engine::PlaceholderTone effect = engine::makePlaceholderTone(name, engine::PlaceholderKind::Effect);
    // The limit is 0.12 + 4 * 0.06 = 0.36 seconds, with one sample period of slack for rounding to
    // whole samples.
    check(!effect.samples.empty() && effect.seconds() <= 0.12 + 4 * 0.06 + 1 / kRate, kTarget,
          "an effect tone of an unexpected length");
    const std::vector<std::uint8_t> wav = engine::encodeWav(effect);
    // A 44-byte header is followed by two bytes per sample, so 100 samples make 244 bytes.
    check(wav.size() == 44 + 2 * effect.samples.size(), kTarget, "a WAVE file of the wrong size");
    // Each octave doubles the frequency: 220 to 440, then 440 to 880 with the top excluded.
    for (double hz : engine::placeholderPitches(name, engine::PlaceholderKind::Music))
      check(hz >= 220 && hz < 880, kTarget, "a note beyond the two octaves");
  }
  // Parsed again, the same text adds nothing new.
  const std::size_t before = catalogue.size();
  catalogue.parse(input, "fuzz");
  check(catalogue.size() == before, kTarget, "a second parse of the same text added names");
}

}  // namespace fuzz
