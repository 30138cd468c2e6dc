// What the game asks of the device: platform family, current language, accelerometer switch and
// interval (hosts read these to produce readings), the message box, the yes-or-no question and
// the host's notice (always logged; shown too when a window host installed a handler). Safe from
// any thread; the handlers run on the caller's.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Device {
 public:
  enum class Platform { Android, IPhone, IPad, Desktop };
  enum class Language {
    English,
    Chinese,
    French,
    German,
    Italian,
    Spanish,
    Portuguese,
    Russian,
    Korean,
    Japanese
  };
  using MessageBoxHandler = std::function<void(const std::string& message, const std::string& title)>;
  // True for yes. Whatever else ends the question (Escape, closing the box) is no.
  using QuestionHandler = std::function<bool(const std::string& message, const std::string& title)>;
  using NoticeHandler = std::function<void(const std::string& text)>;

  // The phone platform the game was made for, on every host.
  static Platform getPlatform();

  static Language getCurrentLanguage();  // English until a host sets another
  static void setCurrentLanguage(Language language);
  // "ja", "ja_JP.UTF-8", "zh-Hans" ... by the two-letter prefix, any case; English when unknown.
  static Language languageFromCode(const std::string& code);
  static const char* languageCode(Language language);  // "en", "ja" ...

  static void setAccelerometerEnabled(bool enabled);
  static bool isAccelerometerEnabled();
  // Seconds between readings; values <= 0 (or not finite) are refused and logged.
  static void setAccelerometerInterval(float seconds);
  static float getAccelerometerInterval();  // 1/60 s by default

  // Logs "message box: <title>: <message>" and calls the handler, if any. Null reads as empty.
  static void messageBox(const char* message, const char* title);
  static void setMessageBoxHandler(MessageBoxHandler handler);  // null removes it

  // Logs "question: <title>: <message>", asks the handler and logs the answer. Without a handler
  // nobody can answer, and the answer is no: a question never ends anything by itself.
  static bool askYesNo(const char* message, const char* title);
  static void setQuestionHandler(QuestionHandler handler);  // null removes it

  // A short line the host shows outside the game's scenes until the next one (a window shows it
  // in its title); empty takes it down. Logs "notice: <text>" ("notice: none" when empty).
  static void showNotice(const char* text);
  static void setNoticeHandler(NoticeHandler handler);  // null removes it

  // Language, accelerometer and every handler back to their defaults.
  static void reset();
};

}  // namespace engine
