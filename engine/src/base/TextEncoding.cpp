/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. Malformed input does not stop a
 * conversion: decodeUtf8 steps over one byte, utf16ToUtf8 over one unit, and each puts the
 * replacement character in its place.
 */
#include "engine/base/TextEncoding.h"

namespace engine {

// Reads the code point at i and moves i past it; i must be below s.size(). E2 82 AC gives 0x02,
// then 0x82, then 0x20AC, and i grows by 3.
std::uint32_t decodeUtf8(const std::string& s, std::size_t& i, bool modified) {
  auto byte = [&s](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra;
  std::uint32_t cp;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    ++i;
    return kReplacementCharacter;
  }
  // A sequence cut off by the end of the text costs one byte, so the next call starts at the byte
  // after the lead.
  if (i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return kReplacementCharacter;
  }
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return kReplacementCharacter;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Smallest value allowed for each count of extra bytes: C1 81 decodes to 0x41, below 0x80, and
  // is refused as overlong. Modified text may write NUL as C0 80 and keep surrogates.
  static const std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  bool nulPair = modified && extra == 1 && cp == 0;
  bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  if ((cp < kMin[extra] && !nulPair) || cp > 0x10FFFF || (surrogate && !modified)) {
    ++i;
    return kReplacementCharacter;
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

void appendUtf8(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u16string utf8ToUtf16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = decodeUtf8(text, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string utf16ToUtf8(const char16_t* units, std::size_t length) {
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      appendUtf8(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00u), out);
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      appendUtf8(kReplacementCharacter, out);
    } else {
      appendUtf8(unit, out);
    }
  }
  return out;
}

}  // namespace engine
