/*
 * Formats printf-style messages and delivers each line to stderr and to a replaceable sink.
 * Logging calls and failed assertions all end in emit(), which reads the sink and the echo flag
 * under the mutex their setters also take.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
LogSink& sink() {
  static LogSink s;
  return s;
}
bool& echo() {
  static bool on = true;
  return on;
}

void emit(LogLevel level, const char* format, va_list args) {
  // The measuring pass uses up its argument list, so it gets a copy and the real pass keeps the
  // original.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line;
  if (n > 0) {
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    line.assign(buf.data(), static_cast<size_t>(n));
  }
  LogSink current;
  bool echoOn;
  {
    // Copied out so that the sink runs unlocked: one that logs itself would otherwise deadlock on
    // this mutex. A sink just replaced may therefore still receive a line.
    std::lock_guard<std::mutex> lock(logMutex());
    current = sink();
    echoOn = echo();
  }
  if (echoOn) std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "error: " : "", line.c_str());
  if (current) current(level, line);
}

}  // namespace

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(LogLevel::Info, format, args);
  va_end(args);
}

void logError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(LogLevel::Error, format, args);
  va_end(args);
}

LogSink setLogSink(LogSink s) {
  std::lock_guard<std::mutex> lock(logMutex());
  LogSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

void setLogEcho(bool on) {
  std::lock_guard<std::mutex> lock(logMutex());
  echo() = on;
}

void assertionFailed(const char* message, const char* file, const char* function, int line) {
  logError("%s %s function:%s line:%d", message ? message : "", file, function, line);
}

}  // namespace engine
