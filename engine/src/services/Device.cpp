/*
 * Keeps the device settings and the host's dialog handlers in one process-wide state behind a
 * mutex. Settings are read and written under the lock, one field at a time, except that reset
 * restores them all at once. Messages, questions and notices are logged first, then passed to a
 * copy of the matching handler outside the lock. Without a handler a message or notice ends at the
 * log, and a question is answered no.
 */
#include "engine/services/Device.h"

#include <cctype>
#include <cmath>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr float kDefaultInterval = 1.0f / 60.0f;

struct DeviceState {
  std::mutex mutex;
  Device::Language language = Device::Language::English;
  bool accelerometer = false;
  float interval = kDefaultInterval;
  Device::MessageBoxHandler handler;
  Device::QuestionHandler question;
  Device::NoticeHandler notice;
};

DeviceState& state() {
  static DeviceState s;
  return s;
}

// Handlers are copied out under the lock and called unlocked: a handler may well ask the device
// something.
template <class Handler>
Handler handlerOf(Handler DeviceState::*member) {
  DeviceState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The return value is copied before the lock is destroyed, so another thread cannot replace the
  // handler halfway through the copy.
  return s.*member;
}

template <class Handler>
void install(Handler DeviceState::*member, Handler handler) {
  DeviceState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.*member = std::move(handler);
}

struct LanguageCode {
  Device::Language language;
  const char* code;
};
// Serves lookups in both directions, so each language and each code should appear once.
constexpr LanguageCode kCodes[] = {
    {Device::Language::English, "en"},    {Device::Language::Chinese, "zh"},
    {Device::Language::French, "fr"},     {Device::Language::German, "de"},
    {Device::Language::Italian, "it"},    {Device::Language::Spanish, "es"},
    {Device::Language::Portuguese, "pt"}, {Device::Language::Russian, "ru"},
    {Device::Language::Korean, "ko"},     {Device::Language::Japanese, "ja"},
};

}  // namespace

// A fixed answer that does not depend on the machine the program runs on.
Device::Platform Device::getPlatform() { return Platform::Android; }

Device::Language Device::getCurrentLanguage() {
  DeviceState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.language;
}

void Device::setCurrentLanguage(Language language) {
  DeviceState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.language = language;
}

Device::Language Device::languageFromCode(const std::string& code) {
  // Accepts two letters, alone or followed by a non-letter: "pt" and "pt-BR" both give Portuguese,
  // while "fra" falls back to English. The cast is needed because isalpha is undefined for
  // negative char values.
  if (code.size() < 2 || (code.size() > 2 && std::isalpha(static_cast<unsigned char>(code[2])))) {
    return Language::English;
  }
  // Lower-casing lets "FR" match the table's "fr".
  char prefix[3] = {static_cast<char>(std::tolower(static_cast<unsigned char>(code[0]))),
                    static_cast<char>(std::tolower(static_cast<unsigned char>(code[1]))), '\0'};
  for (const LanguageCode& c : kCodes) {
    if (prefix[0] == c.code[0] && prefix[1] == c.code[1]) return c.language;
  }
  return Language::English;
}

const char* Device::languageCode(Language language) {
  for (const LanguageCode& c : kCodes) {
    if (c.language == language) return c.code;
  }
  // Covers a value that is not in the table, with the same fallback as languageFromCode.
  return "en";
}

void Device::setAccelerometerEnabled(bool enabled) {
  DeviceState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.accelerometer = enabled;
}

bool Device::isAccelerometerEnabled() {
  DeviceState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.accelerometer;
}

void Device::setAccelerometerInterval(float seconds) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values;
  // isfinite then catches infinity.
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
    logError("accelerometer interval %f refused; it stays as it was", static_cast<double>(seconds));
    return;
  }
  DeviceState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.interval = seconds;
}

float Device::getAccelerometerInterval() {
  DeviceState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.interval;
}

void Device::messageBox(const char* message, const char* title) {
  // Building a std::string from a null pointer is undefined, so null becomes an empty text.
  std::string m = message != nullptr ? message : "";
  std::string t = title != nullptr ? title : "";
  log("message box: %s: %s", t.c_str(), m.c_str());
  if (MessageBoxHandler handler = handlerOf(&DeviceState::handler)) handler(m, t);
}

void Device::setMessageBoxHandler(MessageBoxHandler handler) {
  install(&DeviceState::handler, std::move(handler));
}

bool Device::askYesNo(const char* message, const char* title) {
  std::string m = message != nullptr ? message : "";
  std::string t = title != nullptr ? title : "";
  log("question: %s: %s", t.c_str(), m.c_str());
  // One copy serves both the call and the closing log line, so the log stays true even if the
  // handler installs another one while it runs.
  QuestionHandler handler = handlerOf(&DeviceState::question);
  const bool yes = handler ? handler(m, t) : false;
  log("question: %s: answered %s%s", t.c_str(), yes ? "yes" : "no", handler ? "" : " (nobody to ask)");
  return yes;
}

void Device::setQuestionHandler(QuestionHandler handler) {
  install(&DeviceState::question, std::move(handler));
}

void Device::showNotice(const char* text) {
  const std::string t = text != nullptr ? text : "";
  // The log says "none" for an empty text, but the handler still receives the empty string.
  log("notice: %s", t.empty() ? "none" : t.c_str());
  if (NoticeHandler handler = handlerOf(&DeviceState::notice)) handler(t);
}

void Device::setNoticeHandler(NoticeHandler handler) { install(&DeviceState::notice, std::move(handler)); }

// Works under a single lock, so no other thread sees a half-reset state. Clearing the handlers
// also lets go of whatever they had captured; a copy already taken by a running call is not
// affected.
void Device::reset() {
  DeviceState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.language = Language::English;
  s.accelerometer = false;
  s.interval = kDefaultInterval;
  s.handler = nullptr;
  s.question = nullptr;
  s.notice = nullptr;
}

}  // namespace engine
