// The sound placeholder catalogue and its tone generator, the sound side of the picture
// placeholders. The game's sounds do not ship; the asset root's "sounds.txt" lists each sound the
// game plays, and the audio engine gives a listed name that has no real file a generated tone
// (made in memory, never written to disk). A real file always wins. Engine thread only.
//
// File format: one name a line, which is the line without its comment ('#' at the line's start or
// after a blank) and without the blanks around it, so a name may hold blanks inside. Empty lines
// are skipped; a name listed again is logged with the file and line number and kept once.
//
// Tones, 22050 Hz, 16-bit mono PCM, all from the FNV-1a hash h of the name, so the same name
// always sounds the same:
// - an effect is one sine at 330 Hz x 2^((h mod 25) / 12) (two octaves in semitones), lasting
//   0.12 s + ((h >> 8) mod 5) x 0.06 s, at 30 % of full scale with 5 ms fades at both ends;
// - music is four notes of 0.5 s each from the pentatonic scale above 220 Hz (note i picks its
//   step from byte i of h), at 15 % of full scale with the same fades, then 0.5 s of silence, so
//   a looping track repeats every 2.5 s.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace engine {

class SoundPlaceholderCatalogue {
 public:
  // Reads "sounds.txt" from the asset root through FileUtils, replacing what was held. False
  // (empty catalogue) when the file is absent.
  bool load();
  // Parses a catalogue's text; `source` names it in log lines. Adds to what is held.
  void parse(const std::string& text, const std::string& source);

  bool contains(const std::string& name) const { return names_.count(name) != 0; }
  std::size_t size() const { return names_.size(); }
  const std::set<std::string>& names() const { return names_; }

 private:
  std::set<std::string> names_;
};

struct PlaceholderTone {
  static constexpr int kSampleRate = 22050;
  std::vector<std::int16_t> samples;  // mono
  double seconds() const { return double(samples.size()) / kSampleRate; }
};

enum class PlaceholderKind { Effect, Music };

PlaceholderTone makePlaceholderTone(const std::string& name, PlaceholderKind kind);
// The pitch of an effect's tone, or of each of music's four notes, in Hz.
std::vector<double> placeholderPitches(const std::string& name, PlaceholderKind kind);
// The tone as the bytes of a RIFF WAVE file, for devices that decode files.
std::vector<std::uint8_t> encodeWav(const PlaceholderTone& tone);

}  // namespace engine
