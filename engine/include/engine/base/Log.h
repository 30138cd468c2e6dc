// Engine log: printf-style lines, safe from any thread. The format is always a literal; data goes
// in as arguments. Every line also goes to the installed sink, which tests read.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Error };

using LogSink = std::function<void(LogLevel, const std::string&)>;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the sink (null restores the default, standard error). Returns the previous sink.
LogSink setLogSink(LogSink sink);
// Mutes the standard-error echo, e.g. in tests that read the sink.
void setLogEcho(bool on);

// A failed assertion writes "<message> <file> function:<fn> line:<n>" at error level and goes on.
void assertionFailed(const char* message, const char* file, const char* function, int line);

}  // namespace engine

#define ENGINE_ASSERT(cond, message)                                                 \
  do {                                                                               \
    if (!(cond)) ::engine::assertionFailed((message), __FILE__, __func__, __LINE__); \
  } while (0)
