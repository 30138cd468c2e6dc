/*
 * Runs the input through the UTF-8 and UTF-16 conversions, as text and as raw 16-bit units.
 * Malformed input may change on its first conversion, so the round trips are judged on converted
 * text, which must then stay the same.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzTargets.h"
#include "engine/base/TextEncoding.h"

namespace fuzz {

void textEncoding(const std::string& input) {
  constexpr const char* kTarget = "text_encoding";
  for (bool modified : {false, true}) {
    std::string rebuilt;
    // The loop has no step of its own: decodeUtf8 moves i forward, and a call that left it in
    // place would repeat forever.
    for (std::size_t i = 0; i < input.size();) {
      const std::size_t before = i;
      const std::uint32_t c = engine::decodeUtf8(input, i, modified);
      check(i > before && i <= input.size(), kTarget, "a decode did not advance within the text");
      check(c <= 0x10FFFF, kTarget, "a decoded code point is beyond Unicode");
      engine::appendUtf8(c, rebuilt);
    }
    // Re-encoded text decodes to itself.
    std::string twice;
    for (std::size_t i = 0; i < rebuilt.size();)
      engine::appendUtf8(engine::decodeUtf8(rebuilt, i, modified), twice);
    // The comparison is with rebuilt, not input, since invalid bytes need not survive the first
    // pass.
    check(twice == rebuilt, kTarget, "re-encoded text changes when decoded again");
  }

  // UTF-8 through UTF-16 and back settles after one pass.
  const std::u16string units = engine::utf8ToUtf16(input);
  const std::string back = engine::utf16ToUtf8(units.data(), units.size());
  check(engine::utf8ToUtf16(back) == units, kTarget, "UTF-16 does not survive UTF-8");

  // The bytes as UTF-16 units, unpaired surrogates included.
  std::u16string raw(input.size() / 2, u'\0');
  // The low byte comes first: bytes 0x41 0x00 become the unit 0x0041.
  for (std::size_t k = 0; k < raw.size(); ++k)
    raw[k] = static_cast<char16_t>(static_cast<unsigned char>(input[2 * k]) |
                                   (static_cast<unsigned char>(input[2 * k + 1]) << 8));
  const std::string fromRaw = engine::utf16ToUtf8(raw.data(), raw.size());
  const std::u16string settled = engine::utf8ToUtf16(fromRaw);
  check(engine::utf16ToUtf8(settled.data(), settled.size()) == fromRaw, kTarget,
        "UTF-8 from UTF-16 does not survive a round trip");
}

}  // namespace fuzz
