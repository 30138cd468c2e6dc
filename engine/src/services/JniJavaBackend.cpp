/*
 * Implements the Java backend over JNI. setJavaVM creates a JniJavaBackend, lets it remember the
 * app's class loader and installs it in JavaBridge. A lookup finds the class, caches it as a
 * global reference and returns a JniMethod, which converts arguments and result and can run on
 * another thread than the lookup. envFor attaches native threads when they first need Java and
 * detaches them as they end. Java exceptions are cleared right after the calls that may raise them
 * and turned into log text, since JNI forbids most calls while one is pending.
 */
#include "engine/services/JniJavaBackend.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/TextEncoding.h"
#include "engine/services/JavaBridge.h"

namespace engine {
namespace {

// Atomic because setJavaVM may store it while other threads ask for their environment.
std::atomic<JavaVM*> gVm{nullptr};

// Detaches, at thread exit, a thread that this file attached.
struct ThreadAttachment {
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment tAttachment;

// Answers the JNIEnv of the calling thread, or null if there is no VM or attaching fails. The
// pointer is valid on this thread only and must not be stored for others.
JNIEnv* envFor(JavaVM* vm) {
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  // Already attached, as Java's own threads are. tAttachment stays unset, so this code will not
  // detach a thread it did not attach.
  if (got == JNI_OK) return env;
  if (got != JNI_EDETACHED) return nullptr;
  JavaVMAttachArgs args;
  args.version = JNI_VERSION_1_6;
  args.name = const_cast<char*>("engine-native");
  args.group = nullptr;
#ifdef __ANDROID__
  jint attached = vm->AttachCurrentThread(&env, &args);
#else
  jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
  if (attached != JNI_OK) return nullptr;
  // Arms the thread-local destructor. A native thread has to detach before it ends.
  tAttachment.vm = vm;
  return env;
}

// --- UTF-8 and the JVM's modified UTF-8 (NUL as C0 80, supplementary characters as surrogates) ---

std::string toModifiedUtf8(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    std::uint32_t cp = decodeUtf8(in, i, false);
    if (cp == 0) {
      // A real zero byte would end the C string early and cut off the rest of the text.
      out += "\xC0\x80";
    } else if (cp >= 0x10000) {
      // U+1F600 minus 0x10000 is 0xF600; its upper bits give D83D and its lower ten bits give
      // DE00. Each half is written as three bytes, six in all instead of four.
      cp -= 0x10000;
      appendUtf8(0xD800 + (cp >> 10), out);
      appendUtf8(0xDC00 + (cp & 0x3FF), out);
    } else {
      appendUtf8(cp, out);
    }
  }
  return out;
}

std::string fromModifiedUtf8(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    std::uint32_t cp = decodeUtf8(in, i, true);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // Looks ahead with its own cursor. If no low surrogate follows, i has not moved, and the
      // next character is decoded again in its own right.
      size_t next = i;
      std::uint32_t low = next < in.size() ? decodeUtf8(in, next, true) : 0;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // The reverse of toModifiedUtf8: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i = next;
      } else {
        cp = kReplacementCharacter;
      }
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      // A low surrogate without a high one before it has no meaning in UTF-8.
      cp = kReplacementCharacter;
    }
    appendUtf8(cp, out);
  }
  return out;
}

std::string readJavaString(JNIEnv* env, jstring s) {
  const char* chars = env->GetStringUTFChars(s, nullptr);
  // Null means that the VM could not provide the characters. The exception is cleared so the
  // caller can go on using JNI, with an empty text.
  if (!chars) {
    if (env->ExceptionCheck()) env->ExceptionClear();
    return std::string();
  }
  // Reading up to the first zero byte loses nothing, as modified UTF-8 never contains one inside a
  // text.
  std::string out = fromModifiedUtf8(chars);
  env->ReleaseStringUTFChars(s, chars);
  return out;
}

// Clears a pending exception and answers its toString(), or "" when there was none.
std::string takeException(JNIEnv* env) {
  jthrowable thrown = env->ExceptionOccurred();
  if (!thrown) return std::string();
  // Must come before the calls below, which are not allowed while an exception is pending.
  env->ExceptionClear();
  std::string text = "an exception";
  jclass type = env->GetObjectClass(thrown);
  jmethodID toString = type ? env->GetMethodID(type, "toString", "()Ljava/lang/String;") : nullptr;
  if (toString) {
    auto s = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    // toString is Java code and may throw as well. In that case, or when it returns null, the text
    // stays "an exception".
    if (env->ExceptionCheck())
      env->ExceptionClear();
    else if (s)
      text = readJavaString(env, s);
    // Local references are freed by hand throughout: on an attached native thread there is no
    // return to Java that would free them, and the table of references would fill up.
    if (s) env->DeleteLocalRef(s);
  } else if (env->ExceptionCheck()) {
    env->ExceptionClear();
  }
  if (type) env->DeleteLocalRef(type);
  env->DeleteLocalRef(thrown);
  return text;
}

// An exception left pending by the caller would make every JNI call below undefined.
void clearStrayException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return;
  std::string text = takeException(env);
  logError("Java bridge: cleared an exception left pending before the call: %s", text.c_str());
}

// Owns the cached classes and the class loader. It has to be created as a shared_ptr, because
// findStatic hands shared_from_this to the methods it makes.
class JniJavaBackend : public JavaBackend, public std::enable_shared_from_this<JniJavaBackend> {
 public:
  explicit JniJavaBackend(JavaVM* vm) : vm_(vm) {}
  ~JniJavaBackend() override {
    // Only on a thread that is already attached: attaching while tearing down could hang.
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK || !env) return;
    for (auto& entry : classes_) env->DeleteGlobalRef(entry.second);
    if (loader_) env->DeleteGlobalRef(loader_);
  }

  JavaVM* vm() const { return vm_; }
  const char* name() const override { return "jni"; }

  // Caches `classPath` and its class loader, found on this (Java) thread.
  bool preload(const char* classPath) {
    JNIEnv* env = envFor(vm_);
    if (!env) return false;
    clearStrayException(env);
    std::string why;
    // findClass locks mutex_ itself, so it is called before the lock is taken below. It also puts
    // the class into the cache.
    jclass cls = findClass(env, classPath, why);
    if (!cls) {
      logError("Java bridge: app class %s not found (%s)", classPath, why.c_str());
      return false;
    }
    jclass classType = env->GetObjectClass(cls);
    jmethodID getLoader = env->GetMethodID(classType, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = getLoader ? env->CallObjectMethod(cls, getLoader) : nullptr;
    // Cleared at this point because FindClass on the next line may not run with an exception
    // pending.
    std::string thrown = takeException(env);
    jclass loaderType = env->FindClass("java/lang/ClassLoader");
    jmethodID loadClass =
        loaderType ? env->GetMethodID(loaderType, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;")
                   : nullptr;
    if (thrown.empty()) thrown = takeException(env);
    if (loader && loadClass) {
      std::lock_guard<std::mutex> lock(mutex_);
      // The first loader is kept; a later preload only adds its class to the cache. The global
      // reference makes it usable after this call and from other threads.
      if (!loader_) {
        loader_ = env->NewGlobalRef(loader);
        loadClass_ = loadClass;
      }
    } else {
      // The boot loader (null) sees no app classes; FindClass alone will have to do.
      log("Java bridge: no class loader from %s %s", classPath, thrown.c_str());
    }
    if (loader) env->DeleteLocalRef(loader);
    if (loaderType) env->DeleteLocalRef(loaderType);
    env->DeleteLocalRef(classType);
    return true;
  }

  std::shared_ptr<JavaBackendMethod> findStatic(const std::string& classPath, const std::string& method,
                                                const std::string& signature, const JavaSignature& parsed,
                                                std::string& why) override;

  // A global reference to the class (cached), or null with `why`.
  jclass findClass(JNIEnv* env, const std::string& classPath, std::string& why) {
    {
      // The lock is taken for short steps and never held over a call into Java, since loading a
      // class can run Java code that may come back into the bridge.
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = classes_.find(classPath);
      if (it != classes_.end()) return it->second;
    }
    auto local = static_cast<jclass>(env->FindClass(classPath.c_str()));
    std::string thrown = takeException(env);
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      loader = loader_;
      loadClass = loadClass_;
    }
    // On a native thread FindClass searches only the system loader, which does not know the app's
    // classes, so the saved loader is asked next.
    if (!local && loader) {
      std::string dotted = classPath;
      for (char& c : dotted)
        if (c == '/') c = '.';
      jstring name = env->NewStringUTF(toModifiedUtf8(dotted).c_str());
      if (name) {
        local = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
        env->DeleteLocalRef(name);
      }
      std::string again = takeException(env);
      if (!again.empty()) {
        if (local) env->DeleteLocalRef(local);
        local = nullptr;
        thrown = again;
      }
    }
    if (!local) {
      // Failures are not cached, so a class that cannot be found now is searched for again at the
      // next lookup.
      why = "class not found" + (thrown.empty() ? std::string() : ": " + thrown);
      return nullptr;
    }
    // A local reference is good only on this thread and for a limited time; the cache needs one
    // that is valid everywhere.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) {
      why = "no global reference for the class";
      return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto inserted = classes_.emplace(classPath, global);
    if (!inserted.second) env->DeleteGlobalRef(global);  // another thread cached it first
    // Answers the entry in the map, which after a race is the other thread's reference and not the
    // one just deleted.
    return inserted.first->second;
  }

 private:
  JavaVM* vm_;
  std::mutex mutex_;                       // guards the members below
  std::map<std::string, jclass> classes_;  // global references
  jobject loader_ = nullptr;               // global reference to the app's class loader
  jmethodID loadClass_ = nullptr;
};

// One static method that has been found. The class reference is global and the method id does not
// depend on a thread, so only the environment is fetched anew for each call.
class JniMethod : public JavaBackendMethod {
 public:
  JniMethod(std::shared_ptr<JniJavaBackend> backend, jclass cls, jmethodID id, JavaType result,
            std::string label)
      : backend_(std::move(backend)), class_(cls), id_(id), result_(result), label_(std::move(label)) {}

  // Converts the arguments, calls and converts the answer. It answers false when Java was not
  // called or threw; JavaMethod::run then ignores `result`. The argument types must already match
  // the signature, which run checks.
  bool invoke(const JavaArgs& args, JavaValue& result) override {
    JNIEnv* env = envFor(backend_->vm());
    if (!env) {
      logError("Java bridge: %s not called: this thread cannot attach to the Java VM", label_.c_str());
      return false;
    }
    clearStrayException(env);
    std::vector<jvalue> values(args.size());
    // Java strings created for this call, freed after it whether or not it took place.
    std::vector<jstring> made;
    bool ready = true;
    for (size_t i = 0; i < args.size() && ready; ++i) {
      switch (args[i].type()) {
        case JavaType::Bool:
          values[i].z = args[i].asBool() ? JNI_TRUE : JNI_FALSE;
          break;
        case JavaType::Int:
          values[i].i = args[i].asInt();
          break;
        case JavaType::Float:
          values[i].f = args[i].asFloat();
          break;
        case JavaType::String: {
          jstring s = env->NewStringUTF(toModifiedUtf8(args[i].asString()).c_str());
          if (!s) {
            std::string thrown = takeException(env);
            logError("Java bridge: %s not called: no Java string for argument %d (%s)", label_.c_str(),
                     static_cast<int>(i + 1), thrown.c_str());
            ready = false;
            // Leaves only the switch; the loop itself ends because its condition tests ready.
            break;
          }
          made.push_back(s);
          values[i].l = s;
          break;
        }
        case JavaType::Void:
          ready = false;
          break;
      }
    }
    jobject object = nullptr;
    if (ready) {
      const jvalue* in = values.empty() ? nullptr : values.data();
      // JNI has a separate call for each result type, and using one that does not match the
      // method's signature is undefined. result_ comes from the parsed form of the same signature.
      switch (result_) {
        case JavaType::Void:
          env->CallStaticVoidMethodA(class_, id_, in);
          break;
        case JavaType::Bool:
          result = JavaValue(env->CallStaticBooleanMethodA(class_, id_, in) != JNI_FALSE);
          break;
        case JavaType::Int:
          result = JavaValue(static_cast<int>(env->CallStaticIntMethodA(class_, id_, in)));
          break;
        case JavaType::Float:
          result = JavaValue(static_cast<float>(env->CallStaticFloatMethodA(class_, id_, in)));
          break;
        case JavaType::String:
          object = env->CallStaticObjectMethodA(class_, id_, in);
          break;
      }
    }
    // Checked before the answer is used, as a returned value means nothing when the method threw.
    std::string thrown = ready ? takeException(env) : std::string();
    for (jstring s : made) env->DeleteLocalRef(s);
    if (!ready || !thrown.empty()) {
      if (object) env->DeleteLocalRef(object);
      if (!thrown.empty()) logError("Java bridge: %s threw %s", label_.c_str(), thrown.c_str());
      return false;
    }
    if (result_ == JavaType::String) {
      if (!object) {
        log("Java bridge: %s returned a null String; answering an empty text", label_.c_str());
        // JavaValue holds no null text, so a Java null and an empty String look the same to the
        // caller.
        result = JavaValue(std::string());
      } else {
        result = JavaValue(readJavaString(env, static_cast<jstring>(object)));
        env->DeleteLocalRef(object);
      }
    }
    return true;
  }

 private:
  std::shared_ptr<JniJavaBackend> backend_;  // keeps the cached global class reference alive
  jclass class_;                             // global reference, owned by the backend
  jmethodID id_;
  JavaType result_;
  std::string label_;  // "class.method signature", for the log
};

std::shared_ptr<JavaBackendMethod> JniJavaBackend::findStatic(const std::string& classPath,
                                                              const std::string& method,
                                                              const std::string& signature,
                                                              const JavaSignature& parsed, std::string& why) {
  JNIEnv* env = envFor(vm_);
  if (!env) {
    why = "this thread cannot attach to the Java VM";
    return nullptr;
  }
  clearStrayException(env);
  jclass cls = findClass(env, classPath, why);
  if (!cls) return nullptr;
  // May initialise the class and so run its static code, which can throw; a missing method raises
  // an exception too. takeException clears both cases.
  jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
  std::string thrown = takeException(env);
  if (!id) {
    why = "no such static method" + (thrown.empty() ? std::string() : ": " + thrown);
    return nullptr;
  }
  return std::make_shared<JniMethod>(shared_from_this(), cls, id, parsed.result,
                                     classPath + "." + method + " " + signature);
}

}  // namespace

// Installs the backend for `vm`, or the one without Java when `vm` is null. Call it on a thread
// whose class loader knows appClassPath, such as the one that runs JNI_OnLoad. False means that
// the class was not found; the backend is installed even then.
bool setJavaVM(JavaVM* vm, const char* appClassPath) {
  gVm.store(vm);
  if (!vm) {
    JavaBridge::setBackend(nullptr);
    return true;
  }
  auto backend = std::make_shared<JniJavaBackend>(vm);
  // Before setBackend, so no other thread can look up classes through a backend that has no loader
  // yet.
  bool ok = !appClassPath || backend->preload(appClassPath);
  JavaBridge::setBackend(backend);
  return ok;
}

jint jniOnLoad(JavaVM* vm, const char* appClassPath) {
  // The result is not used: a missing app class is logged by preload, and the library still loads.
  setJavaVM(vm, appClassPath);
  return JNI_VERSION_1_6;
}

JavaVM* javaVM() { return gVm.load(); }

// May attach the calling thread as a side effect; null when no VM is set.
JNIEnv* currentJniEnv() { return envFor(gVm.load()); }

}  // namespace engine
