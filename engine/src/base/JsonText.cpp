#include "engine/base/JsonText.h"

namespace engine {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool jsonExponentsInRange(const std::string& text) {
  bool inString = false, escaped = false;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    // Outside strings an e follows a digit or a point only in a number (true and false end in e
    // after a letter).
    if ((c != 'e' && c != 'E') || i == 0 || !(isDigit(text[i - 1]) || text[i - 1] == '.')) continue;
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    while (j < n && text[j] == '0') ++j;
    int digits = 0;
    for (; j < n && isDigit(text[j]); ++j)
      if (++digits > kMaxJsonExponentDigits) return false;
    i = j - 1;
  }
  return true;
}

}  // namespace engine
