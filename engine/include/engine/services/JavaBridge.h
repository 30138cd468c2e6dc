// The engine's way into the app's Java side: look a static method up by class path, method name
// and JNI signature, then call it with bool, int, float and text arguments. What answers is a
// backend chosen at start-up: none (the default, on the desktop and headless), a recording one for
// tests, or real JNI when a Java VM loaded the library. Safe from any thread.
//
// Usage:
//   engine::JavaMethod m = engine::JavaBridge::findStatic(kClass, "showAD", "(Z)V");
//   if (m) m.call(true);
//   bool ready = engine::JavaBridge::findStatic(kClass, "isReady", "()Z").callBool();
//
// Rules:
// - Supported JNI types: Z (bool), I (int), F (float), Ljava/lang/String; (UTF-8 text) as arguments;
//   the same and V as results. Any other signature is refused at lookup.
// - A failed lookup is logged once per (class, method, signature) until the backend is replaced;
//   nothing else is remembered, so the next lookup asks the backend again.
// - A call on a method that was not found does nothing and answers false / 0 / 0.f / "".
// - Arguments must match the signature in count and type (no conversions); otherwise the call is
//   logged at error level and not made. So is callBool on a method that does not return Z, etc.;
//   call() accepts any result and drops it.
// - A call that fails on the Java side (an exception) answers false / 0 / "" too.
// - The backend is process-wide, not a session service: Director::reset does not end it. A
//   JavaMethod keeps what its backend resolved alive, so replacing the backend is safe while other
//   threads hold or call methods; they keep talking to the backend they were found on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class JavaType { Void, Bool, Int, Float, String };

const char* javaTypeName(JavaType type);  // "void", "bool", "int", "float", "text"

// One argument or result. Texts are UTF-8; a null const char* becomes an empty text.
class JavaValue {
 public:
  JavaValue() = default;  // Void
  JavaValue(bool value) : type_(JavaType::Bool), bool_(value) {}
  JavaValue(int value) : type_(JavaType::Int), int_(value) {}
  JavaValue(float value) : type_(JavaType::Float), float_(value) {}
  JavaValue(double value) : type_(JavaType::Float), float_(static_cast<float>(value)) {}
  JavaValue(const char* text) : type_(JavaType::String), text_(text ? text : "") {}
  JavaValue(std::string text) : type_(JavaType::String), text_(std::move(text)) {}
  // The zero of a type: false, 0, 0.f, "" (or Void).
  static JavaValue zero(JavaType type);

  JavaType type() const { return type_; }
  // Each reads its own kind only; another kind answers false / 0 / 0.f / "".
  bool asBool() const { return type_ == JavaType::Bool && bool_; }
  int asInt() const { return type_ == JavaType::Int ? int_ : 0; }
  float asFloat() const { return type_ == JavaType::Float ? float_ : 0.f; }
  const std::string& asString() const;
  // For journals and logs: true, -3, 2.5, "text" (quoted), void.
  std::string toString() const;

  bool operator==(const JavaValue& other) const;
  bool operator!=(const JavaValue& other) const { return !(*this == other); }

 private:
  JavaType type_ = JavaType::Void;
  bool bool_ = false;
  std::int32_t int_ = 0;
  float float_ = 0.f;
  std::string text_;
};

using JavaArgs = std::vector<JavaValue>;

// A parsed JNI method signature, e.g. "(ZILjava/lang/String;)V".
struct JavaSignature {
  std::vector<JavaType> args;
  JavaType result = JavaType::Void;

  // False (with `why` filled) when malformed or using a type this bridge does not carry.
  static bool parse(const std::string& text, JavaSignature& out, std::string& why);
};

// What a backend resolved for one method. invoke runs on the caller's thread with arguments that
// already match the signature; it sets `result` (of the signature's result type) and answers false
// when the call failed on the Java side.
class JavaBackendMethod {
 public:
  virtual ~JavaBackendMethod() = default;
  virtual bool invoke(const JavaArgs& args, JavaValue& result) = 0;
};

// One way of reaching a Java side. findStatic may run on any thread at the same time as others.
class JavaBackend {
 public:
  virtual ~JavaBackend() = default;
  virtual const char* name() const = 0;
  // Null when there is no such method, with `why` saying what is missing.
  virtual std::shared_ptr<JavaBackendMethod> findStatic(const std::string& classPath,
                                                        const std::string& method,
                                                        const std::string& signature,
                                                        const JavaSignature& parsed, std::string& why) = 0;
};

// A looked-up static method (or the failure to find one). Cheap to copy; may be kept and called
// again, from any thread.
class JavaMethod {
 public:
  JavaMethod() = default;  // not found

  explicit operator bool() const { return impl_ != nullptr; }
  bool found() const { return impl_ != nullptr; }
  const std::string& classPath() const { return classPath_; }
  const std::string& name() const { return name_; }
  const std::string& signature() const { return signature_; }
  const JavaSignature& parsed() const { return parsed_; }

  // --- Calls; each argument becomes a JavaValue (bool, int, float/double, text) ---
  template <class... A>
  void call(const A&... args) const {
    run(false, JavaType::Void, JavaArgs{JavaValue(args)...});
  }
  template <class... A>
  bool callBool(const A&... args) const {
    return run(true, JavaType::Bool, JavaArgs{JavaValue(args)...}).asBool();
  }
  template <class... A>
  int callInt(const A&... args) const {
    return run(true, JavaType::Int, JavaArgs{JavaValue(args)...}).asInt();
  }
  template <class... A>
  float callFloat(const A&... args) const {
    return run(true, JavaType::Float, JavaArgs{JavaValue(args)...}).asFloat();
  }
  template <class... A>
  std::string callString(const A&... args) const {
    return run(true, JavaType::String, JavaArgs{JavaValue(args)...}).asString();
  }
  // Any result type; answers the zero of the signature's result when not called or failed.
  JavaValue invoke(const JavaArgs& args) const { return run(false, JavaType::Void, args); }

 private:
  friend class JavaBridge;
  JavaValue run(bool checkResult, JavaType want, const JavaArgs& args) const;
  std::string describe() const;  // "class.method signature"

  std::string classPath_;
  std::string name_;
  std::string signature_;
  JavaSignature parsed_;
  std::shared_ptr<JavaBackendMethod> impl_;  // null: not found
};

class JavaBridge {
 public:
  // Null arguments count as empty texts (and fail the lookup).
  static JavaMethod findStatic(const char* classPath, const char* method, const char* signature);
  static JavaMethod findStatic(const std::string& classPath, const std::string& method,
                               const std::string& signature) {
    return findStatic(classPath.c_str(), method.c_str(), signature.c_str());
  }

  // --- Backend choice ---
  // Installs a backend (null: none) and answers the previous one. Clears the logged-once memory.
  static std::shared_ptr<JavaBackend> setBackend(std::shared_ptr<JavaBackend> backend);
  static std::shared_ptr<JavaBackend> backend();  // never null
};

// The backend with no Java side: every lookup fails.
std::shared_ptr<JavaBackend> createNoJavaBackend();

}  // namespace engine
