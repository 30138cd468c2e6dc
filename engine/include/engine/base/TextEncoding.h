// Text encodings: UTF-8 (the engine's and the game's texts) and UTF-16; the decoder also reads the
// Java VM's modified UTF-8. Malformed input never stops a conversion: each bad unit becomes U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// Decodes one character at text[i] and advances i past it. A malformed, overlong or surrogate
// sequence gives U+FFFD and advances by its lead byte only. `modified` also accepts the VM's
// C0 80 (NUL) and encoded surrogate halves, which it returns as they are.
std::uint32_t decodeUtf8(const std::string& text, std::size_t& i, bool modified = false);
// Appends one code point as UTF-8 (surrogate halves too, which modified UTF-8 needs).
void appendUtf8(std::uint32_t codePoint, std::string& out);

// UTF-8 to UTF-16 with surrogate pairs, and back; unpaired surrogates become U+FFFD.
std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const char16_t* units, std::size_t length);

}  // namespace engine
