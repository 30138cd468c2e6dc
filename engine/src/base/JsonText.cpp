#include "engine/base/JsonText.h"

namespace engine {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Calls `visit(i)` for each character outside the strings (quotes and escapes skipped) until it
// returns false; false then, true at the end. `visit` may move i forward past what it read.
template <typename Visit>
bool forEachOutsideStrings(const std::string& text, Visit visit) {
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (!visit(i)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool jsonDepthWithin(const std::string& text, int limit) {
  int depth = 0;
  return forEachOutsideStrings(text, [&](std::size_t& i) {
    const char c = text[i];
    if (c == '[' || c == '{') return ++depth <= limit;
    if (c == ']' || c == '}') --depth;
    return true;
  });
}

bool jsonExponentsInRange(const std::string& text) {
  const std::size_t n = text.size();
  return forEachOutsideStrings(text, [&](std::size_t& i) {
    // Outside strings an e follows a digit or a point only in a number (true and false end in e
    // after a letter).
    const char c = text[i];
    if ((c != 'e' && c != 'E') || i == 0 || !(isDigit(text[i - 1]) || text[i - 1] == '.')) return true;
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    while (j < n && text[j] == '0') ++j;
    int digits = 0;
    for (; j < n && isDigit(text[j]); ++j)
      if (++digits > kMaxJsonExponentDigits) return false;
    i = j - 1;
    return true;
  });
}

}  // namespace engine
