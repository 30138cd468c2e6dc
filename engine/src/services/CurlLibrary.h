// libcurl, opened on the first transfer instead of at program start: it brings some two dozen
// shared libraries that a run without downloads (the tests, headless play) never uses. Opened at
// most once a process, from any thread.
// Limits: a libcurl that cannot be opened, or lacks one of the functions below, is never retried;
// every transfer then fails with the reason as its error text.
#pragma once

#include <curl/curl.h>

#include <string>

namespace engine {

struct CurlLibrary {
  CURLcode (*globalInit)(long flags);
  CURL* (*easyInit)();
  CURLcode (*easySetopt)(CURL* curl, CURLoption option, ...);
  CURLcode (*easyPerform)(CURL* curl);
  CURLcode (*easyGetinfo)(CURL* curl, CURLINFO info, ...);
  const char* (*easyStrerror)(CURLcode code);
  void (*easyCleanup)(CURL* curl);

  // Opened and initialised (curl_global_init) on the first call; null when that failed, with the
  // reason in `error`.
  static const CurlLibrary* get(std::string& error);
};

}  // namespace engine
