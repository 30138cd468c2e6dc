// Nesting too deep and exponents that rapidjson 1.1 would wrap are found before it parses;
// brackets and exponents inside strings never count.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/JsonText.h"

namespace {

struct Case {
  const char* text;
  bool inRange;
};

TEST(Engine_JsonText, ExponentsBeyondFourSignificantDigitsAreFoundOutsideStringsOnly) {
  const Case cases[] = {
      {R"({"a":1.5e3,"b":-2E-308,"c":1e+999})", true},
      {R"({"a":1e-00000000000000000005})", true},  // leading zeros do not count
      {R"({"a":33.3333e-2147483633})", false},     // the wrap rapidjson reads out of bounds with
      {R"([1E99999])", false},
      {R"([0.e12345])", false},
      {R"({"s":"1e-2147483633","t":"\"9e99999"})", true},  // inside strings, escapes included
      {R"({"t":true,"f":false,"e":"e"})", true},
      {"", true},
      {"1e", true},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::jsonExponentsInRange(c.text), c.inRange) << c.text;
}

TEST(Engine_JsonText, DepthCountsBracketsOutsideStringsOnly) {
  EXPECT_TRUE(engine::jsonDepthWithin(R"({"a":[{"b":[]}]})", 4));
  EXPECT_FALSE(engine::jsonDepthWithin(R"({"a":[{"b":[]}]})", 3));
  EXPECT_TRUE(engine::jsonDepthWithin(R"({"a":"[[[[\"[[["})", 1));
  EXPECT_TRUE(engine::jsonDepthWithin("", 0));
}

}  // namespace
