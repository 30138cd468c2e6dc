/*
 * Lets native code call static Java methods through an exchangeable backend.
 * JavaBridge::findStatic checks the signature, asks the current backend for the method and returns
 * a JavaMethod, which is valid to call even if the lookup failed. JavaMethod::run compares the
 * argument and result types with the parsed signature before it invokes the backend, and answers
 * the zero value of the expected type when something does not fit. The backend and the record of
 * logged failures are shared by all threads under one mutex.
 */
#include "engine/services/JavaBridge.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "engine/base/Log.h"

namespace engine {
namespace {

const char kStringType[] = "Ljava/lang/String;";

// Stands in when no Java side is set, so callers need no null check: lookups fail with a reason
// and calls answer zero values.
class NoJavaBackend : public JavaBackend {
 public:
  const char* name() const override { return "none"; }
  std::shared_ptr<JavaBackendMethod> findStatic(const std::string&, const std::string&, const std::string&,
                                                const JavaSignature&, std::string& why) override {
    why = "no Java side";
    return nullptr;
  }
};

struct BridgeState {
  std::mutex mutex;
  std::shared_ptr<JavaBackend> backend;
  std::set<std::string> logged;  // failed lookups already written to the log
};

BridgeState& state() {
  static BridgeState* s = new BridgeState();  // never destroyed: threads may look up during exit
  return *s;
}

std::shared_ptr<JavaBackend> currentBackend() {
  BridgeState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.backend) s.backend = createNoJavaBackend();
  // A shared copy, so the backend survives a lookup even if another thread replaces it meanwhile.
  return s.backend;
}

void logLookupFailureOnce(const std::string& classPath, const std::string& method,
                          const std::string& signature, const std::string& why) {
  BridgeState& s = state();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // The line breaks keep the parts apart: without them class "ab" with method "c" and class "a"
    // with method "bc" would share one key.
    if (!s.logged.insert(classPath + '\n' + method + '\n' + signature).second) return;
  }
  log("Java bridge: %s.%s %s not found (%s)", classPath.c_str(), method.c_str(), signature.c_str(),
      why.c_str());
}

// Reads one type at pos and moves pos past it; on failure pos stays where it was. In
// "(ILjava/lang/String;)V" the int moves it from 1 to 2, and the 18 characters of the String type
// move it on to the ')' at 20.
bool parseType(const std::string& text, size_t& pos, JavaType& out) {
  if (pos >= text.size()) return false;
  switch (text[pos]) {
    case 'Z':
      out = JavaType::Bool;
      ++pos;
      return true;
    case 'I':
      out = JavaType::Int;
      ++pos;
      return true;
    case 'F':
      out = JavaType::Float;
      ++pos;
      return true;
    case 'V':
      out = JavaType::Void;
      ++pos;
      return true;
    case 'L':
      if (text.compare(pos, sizeof(kStringType) - 1, kStringType) != 0) return false;
      out = JavaType::String;
      pos += sizeof(kStringType) - 1;
      return true;
    default:
      return false;
  }
}

std::string describeArgs(const JavaArgs& args) {
  std::string out = "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += javaTypeName(args[i].type());
  }
  return out + ")";
}

std::string describeTypes(const std::vector<JavaType>& types) {
  std::string out = "(";
  for (size_t i = 0; i < types.size(); ++i) {
    if (i) out += ", ";
    out += javaTypeName(types[i]);
  }
  return out + ")";
}

}  // namespace

const char* javaTypeName(JavaType type) {
  switch (type) {
    case JavaType::Void:
      return "void";
    case JavaType::Bool:
      return "bool";
    case JavaType::Int:
      return "int";
    case JavaType::Float:
      return "float";
    case JavaType::String:
      return "text";
  }
  return "?";
}

// --- JavaValue ---

JavaValue JavaValue::zero(JavaType type) {
  switch (type) {
    case JavaType::Bool:
      return JavaValue(false);
    case JavaType::Int:
      return JavaValue(0);
    case JavaType::Float:
      return JavaValue(0.f);
    case JavaType::String:
      return JavaValue(std::string());
    case JavaType::Void:
      break;
  }
  return JavaValue();
}

const std::string& JavaValue::asString() const {
  static const std::string empty;
  // Any other type answers a reference to one static empty text, which stays valid for the whole
  // run.
  return type_ == JavaType::String ? text_ : empty;
}

std::string JavaValue::toString() const {
  char buf[32];
  switch (type_) {
    case JavaType::Bool:
      return bool_ ? "true" : "false";
    case JavaType::Int:
      std::snprintf(buf, sizeof buf, "%d", static_cast<int>(int_));
      return buf;
    case JavaType::Float:
      // Six significant digits, enough for a log but not for reading the number back: 1234567
      // prints as 1.23457e+06.
      std::snprintf(buf, sizeof buf, "%g", static_cast<double>(float_));
      return buf;
    case JavaType::String:
      return "\"" + text_ + "\"";
    case JavaType::Void:
      break;
  }
  return "void";
}

bool JavaValue::operator==(const JavaValue& other) const {
  // No conversion between types: int 1 and float 1 are different. Two void values are equal.
  if (type_ != other.type_) return false;
  switch (type_) {
    case JavaType::Bool:
      return bool_ == other.bool_;
    case JavaType::Int:
      return int_ == other.int_;
    case JavaType::Float:
      return float_ == other.float_;
    case JavaType::String:
      return text_ == other.text_;
    case JavaType::Void:
      break;
  }
  return true;
}

// --- JavaSignature ---

bool JavaSignature::parse(const std::string& text, JavaSignature& out, std::string& why) {
  out = JavaSignature();
  if (text.empty() || text[0] != '(') {
    why = "a signature starts with '('";
    return false;
  }
  size_t pos = 1;
  while (pos < text.size() && text[pos] != ')') {
    JavaType t;
    size_t at = pos;
    // parseType accepts V, which is legal only as a result, so it is refused here. For "(V)I" pos
    // is already 2 by then; `at` still names position 1.
    if (!parseType(text, pos, t) || t == JavaType::Void) {
      why = "argument type at " + std::to_string(at) + " is not Z, I, F or " + kStringType;
      return false;
    }
    out.args.push_back(t);
  }
  if (pos >= text.size()) {
    why = "no ')'";
    return false;
  }
  ++pos;
  size_t at = pos;
  // The result must end the text: in "()VV" parsing stops at 3 of 4 characters, and the signature
  // is refused.
  if (!parseType(text, pos, out.result) || pos != text.size()) {
    why = "result at " + std::to_string(at) + " is not one of V, Z, I, F or " + kStringType;
    return false;
  }
  return true;
}

// --- JavaMethod ---

std::string JavaMethod::describe() const { return classPath_ + "." + name_ + " " + signature_; }

// Calls the method if the types fit. With checkResult set, the caller's wanted type must equal the
// declared one, and failures answer the zero value of that wanted type; otherwise they answer that
// of the declared type.
JavaValue JavaMethod::run(bool checkResult, JavaType want, const JavaArgs& args) const {
  JavaType answer = checkResult ? want : parsed_.result;
  // A failed lookup was already logged by findStatic, so this stays silent even if it is called
  // again and again.
  if (!impl_) return JavaValue::zero(answer);
  if (checkResult && want != parsed_.result) {
    logError("Java bridge: %s answers %s, asked for %s; not called", describe().c_str(),
             javaTypeName(parsed_.result), javaTypeName(want));
    return JavaValue::zero(answer);
  }
  bool match = args.size() == parsed_.args.size();
  // Types must be equal one by one; an int is not widened for a float parameter. A wrong type
  // passed on would make the backend fill the wrong field for Java.
  for (size_t i = 0; match && i < args.size(); ++i) match = args[i].type() == parsed_.args[i];
  if (!match) {
    logError("Java bridge: %s takes %s, given %s; not called", describe().c_str(),
             describeTypes(parsed_.args).c_str(), describeArgs(args).c_str());
    return JavaValue::zero(answer);
  }
  // Starts with the right type, so a backend that leaves it alone, as for a void method, passes
  // the check below.
  JavaValue result = JavaValue::zero(parsed_.result);
  // Whatever the backend wrote before failing is dropped.
  if (!impl_->invoke(args, result)) return JavaValue::zero(answer);
  if (result.type() != parsed_.result) {
    logError("Java bridge: %s answered a %s; using %s", describe().c_str(), javaTypeName(result.type()),
             JavaValue::zero(answer).toString().c_str());
    return JavaValue::zero(answer);
  }
  return result;
}

// --- JavaBridge ---

JavaMethod JavaBridge::findStatic(const char* classPath, const char* method, const char* signature) {
  JavaMethod m;
  // A null pointer becomes an empty text, since building a std::string from null is undefined.
  m.classPath_ = classPath ? classPath : "";
  m.name_ = method ? method : "";
  m.signature_ = signature ? signature : "";
  std::string why;
  if (m.classPath_.empty() || m.name_.empty()) {
    logLookupFailureOnce(m.classPath_, m.name_, m.signature_, "empty class path or method name");
    return m;
  }
  // Parsed before any backend is asked, so a bad signature is refused in the same way with or
  // without Java.
  if (!JavaSignature::parse(m.signature_, m.parsed_, why)) {
    logLookupFailureOnce(m.classPath_, m.name_, m.signature_, "signature refused: " + why);
    return m;
  }
  std::shared_ptr<JavaBackend> backend = currentBackend();
  m.impl_ = backend->findStatic(m.classPath_, m.name_, m.signature_, m.parsed_, why);
  if (!m.impl_) logLookupFailureOnce(m.classPath_, m.name_, m.signature_, why);
  return m;
}

std::shared_ptr<JavaBackend> JavaBridge::setBackend(std::shared_ptr<JavaBackend> backend) {
  if (!backend) backend = createNoJavaBackend();
  BridgeState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::shared_ptr<JavaBackend> previous = std::move(s.backend);
  if (!previous) previous = createNoJavaBackend();
  s.backend = std::move(backend);
  // Lookups that failed in the old backend may fail for another reason in the new one, so they may
  // be logged again. Methods found earlier keep using the backend they came from.
  s.logged.clear();
  return previous;
}

std::shared_ptr<JavaBackend> JavaBridge::backend() { return currentBackend(); }

std::shared_ptr<JavaBackend> createNoJavaBackend() { return std::make_shared<NoJavaBackend>(); }

}  // namespace engine
