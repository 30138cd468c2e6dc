// The Java bridge over a real Java VM, started once per process. The app classes are loaded by a
// class loader of their own (as on a phone), and the library's load hook runs on a Java thread
// from a native method of one of them, as JNI_OnLoad would.
#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/JniJavaBackend.h"

namespace {

using engine::JavaBridge;
using engine::JavaMethod;

// Class names with slashes, the form JNI lookups take. The boot class's loadApp is given the
// dotted form instead.
const char kProbe[] = "com/tessel/velto/template/JniBridgeProbe";
const char kOther[] = "com/tessel/velto/template/JniBridgeOther";
const char kString[] = "Ljava/lang/String;";

// Created once and kept for the whole process, because a process cannot count on creating a second
// Java VM.
JavaVM* gVm = nullptr;
jclass gProbe = nullptr;  // global reference, for reading fields back
jint gOnLoadVersion = 0;
// Empty after a good start. A failure is kept here, so every test reports it and none tries to
// start the VM again.
std::string gStartError;

// Java calls this as a native method of the probe class, so class lookups made in the hook go
// through the probe's loader, as they would while a library is being loaded.
void JNICALL nativeOnLoad(JNIEnv*, jclass) { gOnLoadVersion = engine::jniOnLoad(gVm, kProbe); }

// Prints and clears a pending exception. Clearing matters because most JNI calls are not allowed
// while one is pending.
std::string describePending(JNIEnv* env) {
  if (!env->ExceptionCheck()) return "no exception";
  env->ExceptionDescribe();
  env->ExceptionClear();
  return "exception (see standard error)";
}

// Creates the VM on this (the main) thread and runs the load hook; "" or what went wrong.
std::string startJava() {
  std::string classPath = std::string("-Djava.class.path=") + SPA_JNI_BOOT_CLASSES;
  JavaVMOption options[2];
  // The option only points into classPath, so that string has to live until the VM has been
  // created.
  options[0].optionString = const_cast<char*>(classPath.c_str());
  // Makes the VM check the JNI calls themselves, so wrong use of JNI is reported during the tests.
  options[1].optionString = const_cast<char*>("-Xcheck:jni");
  JavaVMInitArgs args;
  args.version = JNI_VERSION_1_6;
  args.nOptions = 2;
  args.options = options;
  // An option the VM does not know makes the start fail instead of being passed over.
  args.ignoreUnrecognized = JNI_FALSE;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &args) != JNI_OK)
    return "JNI_CreateJavaVM failed";

  jclass boot = env->FindClass("com/tessel/velto/template/JniTestBoot");
  if (!boot) return "no JniTestBoot: " + describePending(env);
  jmethodID loadApp =
      env->GetStaticMethodID(boot, "loadApp", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Class;");
  if (!loadApp) return "no loadApp: " + describePending(env);
  jstring folder = env->NewStringUTF(SPA_JNI_APP_CLASSES);
  jstring name = env->NewStringUTF("com.tessel.velto.template.JniBridgeProbe");
  auto probe = static_cast<jclass>(env->CallStaticObjectMethod(boot, loadApp, folder, name));
  if (env->ExceptionCheck() || !probe) return "loadApp failed: " + describePending(env);
  // A local reference could not be kept in a global variable; the global one stays valid for the
  // field readers in all tests.
  gProbe = static_cast<jclass>(env->NewGlobalRef(probe));

  // Binds the native method by hand, since no loaded library exports a function under the name
  // Java would look for.
  JNINativeMethod natives[] = {
      {const_cast<char*>("nativeOnLoad"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativeOnLoad)}};
  if (env->RegisterNatives(gProbe, natives, 1) != JNI_OK)
    return "RegisterNatives failed: " + describePending(env);
  jmethodID runOnLoad = env->GetStaticMethodID(gProbe, "runOnLoad", "()V");
  if (!runOnLoad) return "no runOnLoad: " + describePending(env);
  // Returns after Java has called back into nativeOnLoad, so the backend is installed before the
  // first test runs.
  env->CallStaticVoidMethod(gProbe, runOnLoad);
  if (env->ExceptionCheck()) return "runOnLoad threw: " + describePending(env);
  // This thread does not return to Java, so its local references would stay until the VM ends if
  // they were not deleted here.
  env->DeleteLocalRef(probe);
  env->DeleteLocalRef(name);
  env->DeleteLocalRef(folder);
  env->DeleteLocalRef(boot);
  return "";
}

// GetEnv gives an environment only to an attached thread, so this and the field readers belong on
// the main thread.
JNIEnv* mainEnv() {
  JNIEnv* env = nullptr;
  gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  return env;
}

// Fields of the probe, read with plain JNI on the main thread.
int intField(const char* name) {
  return mainEnv()->GetStaticIntField(gProbe, mainEnv()->GetStaticFieldID(gProbe, name, "I"));
}
bool boolField(const char* name) {
  return mainEnv()->GetStaticBooleanField(gProbe, mainEnv()->GetStaticFieldID(gProbe, name, "Z")) !=
         JNI_FALSE;
}
float floatField(const char* name) {
  return mainEnv()->GetStaticFloatField(gProbe, mainEnv()->GetStaticFieldID(gProbe, name, "F"));
}
// As UTF-16, so the check does not go through the bridge's own UTF-8 conversion.
std::u16string textField(const char* name) {
  JNIEnv* env = mainEnv();
  auto s =
      static_cast<jstring>(env->GetStaticObjectField(gProbe, env->GetStaticFieldID(gProbe, name, kString)));
  // A null field gets a text of its own, so a test can tell it from an empty string.
  if (!s) return u"<null>";
  const jchar* chars = env->GetStringChars(s, nullptr);
  // The length comes from Java and not from a terminator, so a NUL inside the text survives the
  // copy.
  std::u16string out(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(env->GetStringLength(s)));
  env->ReleaseStringChars(s, chars);
  env->DeleteLocalRef(s);
  return out;
}

// Collects the log lines of one test. The bridge may log from several threads, hence the lock
// around both adding and counting.
class Log {
 public:
  Log() {
    engine::setLogEcho(false);
    previous_ = engine::setLogSink([this](engine::LogLevel, const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
    });
  }
  ~Log() {
    // The previous sink goes back before the members are destroyed, because the installed one
    // writes into this object.
    engine::setLogSink(previous_);
    engine::setLogEcho(true);
  }
  int count(const std::string& part) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts lines that contain the part, so a line holding it twice still counts once.
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  engine::LogSink previous_;
};

enum class Where { EngineThread, OtherThread };

const char* whereName(Where w) { return w == Where::EngineThread ? "engine thread" : "other thread"; }

// Runs `fn` on the main thread (the engine thread, attached by the VM) or on a fresh thread that
// the bridge has to attach itself.
void runOn(Where where, const std::function<void()>& fn) {
  if (where == Where::EngineThread) {
    fn();
    return;
  }
  std::thread t(fn);
  // Waiting here lets `fn` write to the caller's variables by reference; the caller reads them
  // only after the thread has ended.
  t.join();
}

class Jni_Bridge : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Skips the start if it was already tried, also when the suite is run again in the same
    // process.
    if (!gVm && gStartError.empty()) {
      gStartError = startJava();
      if (gStartError.empty() && !gVm) gStartError = "no VM";
    }
  }
  // A fatal failure in SetUp keeps the test body from running, so no test touches the VM after a
  // failed start.
  void SetUp() override { ASSERT_EQ(gStartError, ""); }
  void TearDown() override {
    // Nothing may be left pending on the engine thread.
    if (gVm) {
      EXPECT_FALSE(mainEnv()->ExceptionCheck());
    }
  }
  // New for each test, so log counts start at zero even though the VM and the bridge live on.
  Log log_;
};

TEST_F(Jni_Bridge, LoadHookInstallsTheJniBackend) {
  EXPECT_EQ(gOnLoadVersion, JNI_VERSION_1_6);
  EXPECT_EQ(engine::javaVM(), gVm);
  EXPECT_STREQ(JavaBridge::backend()->name(), "jni");
  EXPECT_EQ(engine::currentJniEnv(), mainEnv());
}

TEST_F(Jni_Bridge, ArgumentsOfEachKindArriveInJava) {
  // Non-ASCII, outside the BMP and an embedded NUL: each crosses modified UTF-8 differently.
  static const char kText[] = "Grüße, 日本 😀 a\0b";
  static const char16_t kExpected[] = u"Grüße, 日本 😀 a\0b";
  // The size is given explicitly, because building the string from the pointer alone would stop at
  // the embedded NUL and lose the "b".
  const std::string text(kText, sizeof(kText) - 1);
  const std::u16string expected(kExpected, sizeof(kExpected) / sizeof(kExpected[0]) - 1);
  // 24 bytes in UTF-8 against 16 units in UTF-16: the emoji takes 4 bytes but 2 units, and each
  // Japanese character takes 3 bytes but 1 unit.
  ASSERT_EQ(text.size(), 24u);
  ASSERT_EQ(expected.size(), 16u);
  for (Where where : {Where::EngineThread, Where::OtherThread}) {
    SCOPED_TRACE(whereName(where));
    int before = intField("calls");
    runOn(where, [&] {
      JavaMethod take = JavaBridge::findStatic(kProbe, "take", "(ZIFLjava/lang/String;)V");
      ASSERT_TRUE(take);
      take.call(true, -7, 2.5f, text);
      JavaBridge::findStatic(kProbe, "takeTexts", "(Ljava/lang/String;Ljava/lang/String;)V")
          .call("", "zweite");
    });
    EXPECT_EQ(intField("calls"), before + 2);
    EXPECT_TRUE(boolField("lastBool"));
    EXPECT_EQ(intField("lastInt"), -7);
    EXPECT_EQ(floatField("lastFloat"), 2.5f);
    // takeTexts has overwritten the text that take stored, so this checks the empty argument. The
    // long text is sent again below to be checked on its own.
    EXPECT_EQ(textField("lastText"), u"");
    EXPECT_EQ(textField("lastSecondText"), u"zweite");
    runOn(where, [&] {
      JavaBridge::findStatic(kProbe, "take", "(ZIFLjava/lang/String;)V").call(false, 0, -0.5f, text);
    });
    EXPECT_FALSE(boolField("lastBool"));
    EXPECT_EQ(floatField("lastFloat"), -0.5f);
    EXPECT_EQ(textField("lastText"), expected);
  }
}

TEST_F(Jni_Bridge, ResultsOfEachKindComeBack) {
  for (Where where : {Where::EngineThread, Where::OtherThread}) {
    SCOPED_TRACE(whereName(where));
    // The starting values differ from the expected results, so a call that did nothing would be
    // noticed.
    bool inverted = false;
    int sum = 0, codePoints = 0;
    float half = 0.f;
    std::string echoed;
    runOn(where, [&] {
      JavaBridge::findStatic(kProbe, "noArgs", "()V").call();
      inverted = JavaBridge::findStatic(kProbe, "invert", "(Z)Z").callBool(false);
      sum = JavaBridge::findStatic(kProbe, "add", "(II)I").callInt(40, 2);
      half = JavaBridge::findStatic(kProbe, "half", "(F)F").callFloat(5.0f);
      echoed =
          JavaBridge::findStatic(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;").callString("ñ 😀");
      codePoints = JavaBridge::findStatic(kProbe, "codePoints", "(Ljava/lang/String;)I").callInt("ñ 😀");
    });
    EXPECT_TRUE(inverted);
    EXPECT_EQ(sum, 42);
    EXPECT_EQ(half, 2.5f);
    EXPECT_EQ(echoed, "<ñ 😀>");
    // The text has 3 code points but 4 UTF-16 units, since the emoji is a surrogate pair; counting
    // 3 shows that the pair arrived whole.
    EXPECT_EQ(codePoints, 3);
  }
}

TEST_F(Jni_Bridge, OtherThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
  jint before = -1, after = -1;
  std::thread t([&] {
    JNIEnv* env = nullptr;
    // The new thread is unknown to the VM at first. The bridge attaches it on its first call and
    // leaves it attached, so the second GetEnv succeeds.
    before = gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    JavaBridge::findStatic(kProbe, "noArgs", "()V").call();
    after = gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  });
  t.join();
  EXPECT_EQ(before, JNI_EDETACHED);
  EXPECT_EQ(after, JNI_OK);
  EXPECT_EQ(JavaBridge::findStatic(kProbe, "lastThreadName", "()Ljava/lang/String;").callString(),
            "engine-native");
  // The Java side of the thread is no longer alive, which shows that the thread was detached when
  // it ended.
  EXPECT_FALSE(JavaBridge::findStatic(kProbe, "lastThreadAlive", "()Z").callBool());
}

TEST_F(Jni_Bridge, NullStringResultIsAnEmptyTextWithALogLine) {
  for (Where where : {Where::EngineThread, Where::OtherThread}) {
    SCOPED_TRACE(whereName(where));
    std::string got = "unset";
    runOn(where,
          [&] { got = JavaBridge::findStatic(kProbe, "nothing", "()Ljava/lang/String;").callString(); });
    EXPECT_EQ(got, "");
  }
  // Two lines, one from each thread: a null result is logged on every call, unlike a missing
  // method.
  EXPECT_EQ(log_.count("JniBridgeProbe.nothing ()Ljava/lang/String; returned a null String"), 2);
}

TEST_F(Jni_Bridge, MethodThatThrowsAnswersFalseOrEmptyAndTheExceptionIsCleared) {
  for (Where where : {Where::EngineThread, Where::OtherThread}) {
    SCOPED_TRACE(whereName(where));
    bool flag = true;
    std::string text = "unset";
    bool pending = true;
    int sum = 0;
    runOn(where, [&] {
      flag = JavaBridge::findStatic(kProbe, "boom", "()Z").callBool();
      text = JavaBridge::findStatic(kProbe, "boomText", "(Ljava/lang/String;)Ljava/lang/String;")
                 .callString("x");
      // Asked on the calling thread, because a pending exception belongs to the thread it was
      // thrown on.
      pending = engine::currentJniEnv()->ExceptionCheck() != JNI_FALSE;
      sum = JavaBridge::findStatic(kProbe, "add", "(II)I").callInt(1, 2);  // the thread still works
    });
    EXPECT_FALSE(flag);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(pending);
    EXPECT_EQ(sum, 3);
  }
  EXPECT_EQ(log_.count("JniBridgeProbe.boom ()Z threw java.lang.IllegalStateException: boom from Java"), 2);
  EXPECT_EQ(log_.count("threw java.lang.IllegalArgumentException: bad text x"), 2);
}

TEST_F(Jni_Bridge, MissingMethodOrClassDoesNothingAndIsLoggedOnce) {
  struct Case {
    const char* classPath;
    const char* method;
    const char* signature;
    const char* logged;
  };
  const Case cases[] = {
      {kProbe, "absent", "()Z", "JniBridgeProbe.absent ()Z not found (no such static method"},
      {kProbe, "add", "(II)Z", "JniBridgeProbe.add (II)Z not found (no such static method"},  // wrong result
      {kProbe, "lastInt", "()I", "JniBridgeProbe.lastInt ()I not found (no such static method"},  // a field
      {"com/tessel/velto/template/Nowhere", "absent", "()Z", "Nowhere.absent ()Z not found (class not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    int calls = intField("calls");
    // Three lookups on two threads must give one log line in all, so a failed lookup has to be
    // remembered across threads.
    for (Where where : {Where::EngineThread, Where::OtherThread, Where::EngineThread}) {
      bool found = true, answer = true;
      runOn(where, [&] {
        JavaMethod m = JavaBridge::findStatic(c.classPath, c.method, c.signature);
        found = static_cast<bool>(m);
        // A method that was not found can still be called: call() does nothing and callBool()
        // answers false.
        m.call();
        answer = m.callBool();
      });
      EXPECT_FALSE(found);
      EXPECT_FALSE(answer);
    }
    // The probe's counter must not move, so no other method was run in place of the missing one.
    EXPECT_EQ(intField("calls"), calls);
    EXPECT_EQ(log_.count(c.logged), 1);
  }
}

TEST_F(Jni_Bridge, AppClassesAreFoundThroughTheCachedLoaderFromAnyThread) {
  // The main thread's FindClass only sees the system class path.
  JNIEnv* env = mainEnv();
  jclass direct = env->FindClass(kOther);
  EXPECT_EQ(direct, nullptr);
  // The failed lookup leaves an exception pending. Without this line TearDown would fail and the
  // JNI calls below would run with it still set.
  env->ExceptionClear();
  // The other thread goes first, so the lookup does not depend on the main thread having found the
  // class before.
  for (Where where : {Where::OtherThread, Where::EngineThread}) {
    SCOPED_TRACE(whereName(where));
    int answer = 0;
    runOn(where, [&] { answer = JavaBridge::findStatic(kOther, "answer", "()I").callInt(); });
    EXPECT_EQ(answer, 42);
  }
}

TEST_F(Jni_Bridge, ManyCallsFromSeveralThreadsAtOnce) {
  // Every call deletes its local references; attached threads would otherwise pile them up.
  std::vector<std::thread> threads;
  // One slot for each thread, so the counters need no lock; they are read only after all the
  // threads have been joined.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      JavaMethod echo = JavaBridge::findStatic(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;");
      for (int i = 0; i < 500; ++i) {
        // Every text names its thread and its round, for example "t2-17" answered by "<t2-17>", so
        // an answer that reached the wrong thread would be counted as wrong.
        std::string in = "t" + std::to_string(t) + "-" + std::to_string(i);
        if (echo.callString(in) != "<" + in + ">") ++wrong[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
