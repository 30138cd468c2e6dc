/*
 * Records Java calls and answers them from a script without running any Java. findStatic decides
 * whether a method counts as present and hands out a Method, whose invoke adds the call to the
 * journal and looks up its answer. The backend and its Methods share one State, so a Method
 * outlives the backend and sees answers set after it was found. The mutex in State guards the
 * journal, the answers and the presence rules.
 */
#include "engine/services/RecordingJavaBackend.h"

#include "engine/base/Log.h"

namespace engine {
namespace {

// The newlines keep the parts apart: without them "ab" + "c" and "a" + "bc" would give the same
// key.
std::string exactKey(const std::string& classPath, const std::string& method, const std::string& signature) {
  return classPath + '\n' + method + '\n' + signature;
}

}  // namespace

// Leaves out class path and signature, so overloads called with arguments that print alike look
// the same in the journal.
std::string JavaCall::toString() const {
  std::string out = method + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += args[i].toString();
  }
  return out + ")";
}

class RecordingJavaBackend::Method : public JavaBackendMethod {
 public:
  Method(std::shared_ptr<State> state, JavaCall call, JavaType result)
      : state_(std::move(state)), call_(std::move(call)), result_(result) {}

  // Returns true on every path; an absent method is refused earlier, in findStatic.
  bool invoke(const JavaArgs& args, JavaValue& result) override {
    // Copied under the lock but run after its release, so an answer may call back into the backend
    // without deadlock, and replacing it meanwhile does not disturb this call.
    Answer fn;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      JavaCall entry = call_;
      entry.args = args;
      state_->calls.push_back(std::move(entry));
      auto it = state_->answers.find(call_.method);
      if (it != state_->answers.end()) fn = it->second;
    }
    // Set before the script is consulted, so an unscripted call or an answer of the wrong type
    // still yields a value of the declared type.
    result = JavaValue::zero(result_);
    if (!fn) return true;
    JavaValue scripted = fn(args);
    if (scripted.type() != result_) {
      logError("Java bridge (recording): the answer for %s is a %s, %s returns a %s", call_.method.c_str(),
               javaTypeName(scripted.type()), call_.signature.c_str(), javaTypeName(result_));
      return true;
    }
    result = std::move(scripted);
    return true;
  }

 private:
  std::shared_ptr<State> state_;
  JavaCall call_;  // class, method and signature; the arguments are filled per call
  JavaType result_;
};

RecordingJavaBackend::RecordingJavaBackend() : state_(std::make_shared<State>()) {}

void RecordingJavaBackend::setDefaultPresent(bool present) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->defaultPresent = present;
}

void RecordingJavaBackend::setPresent(const std::string& method, bool present) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Applies to the name in every class and with every signature, unless an exact entry says
  // otherwise.
  state_->byName[method] = present;
}

void RecordingJavaBackend::setPresent(const std::string& classPath, const std::string& method,
                                      const std::string& signature, bool present) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->byExact[exactKey(classPath, method, signature)] = present;
}

void RecordingJavaBackend::answer(const std::string& method, JavaValue value) {
  // The value is captured by copy and returned for each call, whatever the arguments.
  answer(method, [value](const JavaArgs&) { return value; });
}

void RecordingJavaBackend::answer(const std::string& method, Answer fn) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // An empty function removes the script, and the method goes back to answering zero.
  if (fn)
    state_->answers[method] = std::move(fn);
  else
    state_->answers.erase(method);
}

void RecordingJavaBackend::clearAnswers() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->answers.clear();
}

std::vector<JavaCall> RecordingJavaBackend::calls() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // A copy, so the caller can walk it while other threads go on recording.
  return state_->calls;
}

std::vector<JavaCall> RecordingJavaBackend::callsTo(const std::string& method) const {
  std::vector<JavaCall> out;
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (const JavaCall& c : state_->calls)
    if (c.method == method) out.push_back(c);
  return out;
}

int RecordingJavaBackend::callCount(const std::string& method) const {
  int n = 0;
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (const JavaCall& c : state_->calls)
    if (c.method == method) ++n;
  return n;
}

std::vector<std::string> RecordingJavaBackend::journal() const {
  std::vector<std::string> out;
  std::lock_guard<std::mutex> lock(state_->mutex);
  out.reserve(state_->calls.size());
  for (const JavaCall& c : state_->calls) out.push_back(c.toString());
  return out;
}

void RecordingJavaBackend::clearJournal() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->calls.clear();
}

std::shared_ptr<JavaBackendMethod> RecordingJavaBackend::findStatic(const std::string& classPath,
                                                                    const std::string& method,
                                                                    const std::string& signature,
                                                                    const JavaSignature& parsed,
                                                                    std::string& why) {
  bool present;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // The more specific rule wins, as each lookup overwrites the one before. With a default of
    // false, "f" set to true and one exact signature of "f" set to false, that signature is
    // missing and the other overloads of "f" are present.
    present = state_->defaultPresent;
    auto byName = state_->byName.find(method);
    if (byName != state_->byName.end()) present = byName->second;
    auto exact = state_->byExact.find(exactKey(classPath, method, signature));
    if (exact != state_->byExact.end()) present = exact->second;
  }
  if (!present) {
    why = "marked missing";
    return nullptr;
  }
  JavaCall call;
  call.classPath = classPath;
  call.method = method;
  call.signature = signature;
  // Presence is settled here: a later setPresent does not affect a Method already handed out.
  return std::make_shared<Method>(state_, std::move(call), parsed.result);
}

}  // namespace engine
