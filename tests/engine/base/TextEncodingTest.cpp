// The text conversions, as a table of round trips and of malformed input.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/TextEncoding.h"

namespace {

TEST(Engine_TextEncoding, Utf8AndUtf16RoundTripEveryPlane) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"", u""},
      {"plain", u"plain"},
      {"caf\xC3\xA9", u"caf\u00e9"},
      {"\xE6\xB8\xA9\xE6\xB3\x89", u"\u6e29\u6cc9"},
      {"\xF0\x9F\x9B\x81 bath", u"\U0001F6C1 bath"},  // a surrogate pair
      {std::string("a\0b", 3), std::u16string(u"a") + u'\0' + u"b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(engine::utf16ToUtf8(c.utf16.data(), c.utf16.size()), c.utf8);
  }
}

TEST(Engine_TextEncoding, MalformedInputBecomesReplacementsAndNothingIsCutShort) {
  // A stray byte, an overlong NUL, an encoded surrogate and a truncated sequence.
  EXPECT_EQ(engine::utf8ToUtf16("a\xFF"
                                "b\xC0\x80"
                                "c\xED\xA0\x80"
                                "d\xF0\x9F"),
            u"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD\uFFFDd\uFFFD\uFFFD");
  const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00};
  EXPECT_EQ(engine::utf16ToUtf8(lone, 4), "x\xEF\xBF\xBDy\xEF\xBF\xBD");

  // Modified UTF-8 keeps the VM's NUL and surrogate halves for the caller to pair.
  std::size_t i = 0;
  EXPECT_EQ(engine::decodeUtf8("\xC0\x80", i, true), 0u);
  EXPECT_EQ(i, 2u);
  i = 0;
  EXPECT_EQ(engine::decodeUtf8("\xED\xA0\x80", i, true), 0xD800u);
  i = 0;
  EXPECT_EQ(engine::decodeUtf8("\xED\xA0\x80", i, false), engine::kReplacementCharacter);
  EXPECT_EQ(i, 1u);
}

}  // namespace
