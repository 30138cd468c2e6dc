/*
 * Reads a catalogue of sound names and synthesises placeholder tones for names as WAV bytes.
 * Pitches and effect length come from a hash of the name, so a name gives the same tone on each
 * run with nothing stored. placeholderPitches picks the frequencies, makePlaceholderTone renders
 * them as 16-bit samples, and encodeWav wraps those in a header.
 */
#include "engine/services/SoundPlaceholders.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/base/Hash.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {

constexpr const char* kCatalogueName = "sounds.txt";
constexpr double kPi = 3.14159265358979323846;
constexpr double kFadeSeconds = 0.005;
constexpr double kNoteSeconds = 0.5;
constexpr double kMusicRestSeconds = 0.5;
constexpr int kPentatonic[] = {0, 2, 4, 7, 9};  // semitones within an octave

// The line without its comment and the blanks around it.
std::string entryOf(const std::string& line) {
  std::size_t end = line.size();
  // A '#' inside a word belongs to the name: "shot#2.wav # loud" gives "shot#2.wav".
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
      end = i;
      break;
    }
  // isspace also matches '\r', so lines ending in CRLF come out the same.
  std::size_t start = 0;
  while (start < end && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
  while (end > start && std::isspace(static_cast<unsigned char>(line[end - 1]))) --end;
  return line.substr(start, end - start);
}

void appendSine(std::vector<std::int16_t>& samples, double hz, double seconds, double level) {
  const int rate = PlaceholderTone::kSampleRate;
  const auto count = static_cast<std::size_t>(std::lround(seconds * rate));
  const auto fade = static_cast<std::size_t>(std::lround(kFadeSeconds * rate));
  for (std::size_t i = 0; i < count; ++i) {
    // Distance to the nearer end of the note. The envelope rises from zero and returns to it, so
    // joined notes meet without a jump that would click.
    const std::size_t edge = std::min(i, count - 1 - i);
    const double envelope = edge < fade ? double(edge) / double(fade) : 1.0;
    const double v = level * envelope * std::sin(2 * kPi * hz * double(i) / rate);
    // level must not exceed 1 or the sample would not fit 16 bits; 0.30 peaks near 9830.
    samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767)));
  }
}

}  // namespace

bool SoundPlaceholderCatalogue::load() {
  // Cleared before the lookup, so a missing file leaves the catalogue empty and not with its
  // earlier names.
  names_.clear();
  const std::string path = FileUtils::getInstance()->fullPathForFilename(kCatalogueName);
  if (path.empty()) return false;
  parse(FileUtils::getInstance()->getStringFromFile(path), path);
  return true;
}

void SoundPlaceholderCatalogue::parse(const std::string& text, const std::string& source) {
  int lineNo = 0;
  std::size_t pos = 0;
  // The last line needs no newline: end becomes text.size(), and pos then moves past it and ends
  // the loop.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string entry = entryOf(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    if (entry.empty()) continue;
    if (!names_.insert(entry).second) log("%s:%d: %s is listed again", source.c_str(), lineNo, entry.c_str());
  }
}

std::vector<double> placeholderPitches(const std::string& name, PlaceholderKind kind) {
  const std::uint32_t h = fnv1a(name);
  // 0 to 24 semitones above 330 Hz, so two octaves up to 1320 Hz; a remainder of 12 gives 660 Hz.
  if (kind == PlaceholderKind::Effect) return {330.0 * std::pow(2.0, double(h % 25) / 12.0)};
  std::vector<double> notes;
  for (int i = 0; i < 4; ++i) {
    // Each byte of the hash chooses one note. A step of 7 means 12 + kPentatonic[2] = 16
    // semitones, about 554 Hz.
    const std::uint32_t byte = (h >> (8 * i)) & 0xff;
    const int step = static_cast<int>(byte % 10);  // two octaves of the scale
    const int semitones = 12 * (step / 5) + kPentatonic[step % 5];
    notes.push_back(220.0 * std::pow(2.0, semitones / 12.0));
  }
  return notes;
}

PlaceholderTone makePlaceholderTone(const std::string& name, PlaceholderKind kind) {
  PlaceholderTone tone;
  const std::vector<double> pitches = placeholderPitches(name, kind);
  if (kind == PlaceholderKind::Effect) {
    // One of five lengths from 0.12 to 0.36 seconds.
    const double seconds = 0.12 + double((fnv1a(name) >> 8) % 5) * 0.06;
    appendSine(tone.samples, pitches[0], seconds, 0.30);
    return tone;
  }
  for (double hz : pitches) appendSine(tone.samples, hz, kNoteSeconds, 0.15);
  // Four notes of half a second and this silence make 2.5 seconds.
  tone.samples.resize(tone.samples.size() + std::size_t(kMusicRestSeconds * PlaceholderTone::kSampleRate), 0);
  return tone;
}

std::vector<std::uint8_t> encodeWav(const PlaceholderTone& tone) {
  std::vector<std::uint8_t> out;
  // Copies exactly four characters, hence the trailing blank in "fmt ".
  auto bytes = [&](const char* s) { out.insert(out.end(), s, s + 4); };
  auto u32 = [&](std::uint32_t v) {
    // Shifting writes the low byte first, as WAV requires, whatever the byte order of the host.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const auto dataBytes = static_cast<std::uint32_t>(tone.samples.size() * 2);
  const std::uint32_t rate = PlaceholderTone::kSampleRate;
  bytes("RIFF");
  // Counts what follows this field: the 44-byte header less its first 8, plus the data. 100
  // samples give 200 data bytes and 236 here.
  u32(36 + dataBytes);
  bytes("WAVE");
  bytes("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  bytes("data");
  u32(dataBytes);
  // The cast keeps the two's complement bits: -2 becomes 0xFFFE and is written as FE FF.
  for (std::int16_t s : tone.samples) u16(static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace engine
