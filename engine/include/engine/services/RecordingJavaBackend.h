// A Java side for tests: methods are present or missing as the test says, answers are scripted
// per method, and every call made through it is journaled in arrival order. The test driver
// installs a fresh one for each session. Safe from any thread; answer functions run on the
// calling thread, outside the backend's lock (they may call the bridge again).
//
// Limits:
// - No Java runs: an unscripted method answers the zero of its result (false, 0, 0.f, "").
// - Presence and answers are matched by method name (and, for presence, optionally the exact
//   class and signature); the journal keeps class, method and signature as called.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/services/JavaBridge.h"

namespace engine {

struct JavaCall {
  std::string classPath;
  std::string method;
  std::string signature;
  JavaArgs args;

  // `method(arg, arg)` with texts quoted, e.g. `setLocalNotification(1, "", "Ready!", 3600)`.
  std::string toString() const;
};

class RecordingJavaBackend : public JavaBackend {
 public:
  using Answer = std::function<JavaValue(const JavaArgs&)>;

  RecordingJavaBackend();
  static std::shared_ptr<RecordingJavaBackend> create() { return std::make_shared<RecordingJavaBackend>(); }

  // --- Presence: exact (class, method, signature) rules win over by-name rules over the default ---
  void setDefaultPresent(bool present);  // true at start: every method exists
  void setPresent(const std::string& method, bool present);
  void setPresent(const std::string& classPath, const std::string& method, const std::string& signature,
                  bool present);

  // --- Answers, by method name; the latest one set wins ---
  // A fixed value; one whose type is not the signature's result is logged and answers zero.
  void answer(const std::string& method, JavaValue value);
  // A value computed from the call's arguments.
  void answer(const std::string& method, Answer fn);
  void clearAnswers();

  // --- Journal ---
  std::vector<JavaCall> calls() const;
  std::vector<JavaCall> callsTo(const std::string& method) const;
  int callCount(const std::string& method) const;
  // Every call as JavaCall::toString, in order.
  std::vector<std::string> journal() const;
  void clearJournal();

  // --- JavaBackend ---
  const char* name() const override { return "recording"; }
  std::shared_ptr<JavaBackendMethod> findStatic(const std::string& classPath, const std::string& method,
                                                const std::string& signature, const JavaSignature& parsed,
                                                std::string& why) override;

 private:
  class Method;
  struct State {
    mutable std::mutex mutex;
    bool defaultPresent = true;
    std::map<std::string, bool> byName;   // method -> present
    std::map<std::string, bool> byExact;  // class\nmethod\nsignature -> present
    std::map<std::string, Answer> answers;
    std::vector<JavaCall> calls;
  };
  std::shared_ptr<State> state_;  // shared with the methods found, which may outlive the backend
};

}  // namespace engine
