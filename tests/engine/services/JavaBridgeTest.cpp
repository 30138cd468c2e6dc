/*
 * Checks the bridge that calls static Java methods by class, name and signature, with a backend
 * that records calls and plays scripted answers in place of a Java side. A test looks a method up
 * with findStatic, which gives a false method when the signature is refused or the backend lacks
 * it, then calls through it and reads the backend's journal or the log. The current backend is
 * shared state: the session installs a recording one, and a test that needs another must set it
 * before the lookup, because a method stays tied to the backend it was found on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/testing/EngineTest.h"

namespace {

using engine::JavaArgs;
using engine::JavaBridge;
using engine::JavaMethod;
using engine::JavaType;
using engine::JavaValue;
using engine::RecordingJavaBackend;

// Written the JNI way, with slashes; the log checks look only for its last part.
const char kClass[] = "com/tessel/velto/template/QKJni";

// How wide the count is depends on part: "not found" counts the misses of all methods together,
// while a part with name and signature counts those of one.
int countLines(const services_test::LogCapture& log, const std::string& part) {
  std::vector<std::string> lines = log.lines();
  return static_cast<int>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

// Installs a backend for one test and puts the previous one back.
class Engine_JavaBridge : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Borrowed from the driver, so it can be read only after the base SetUp. It stays usable when
    // a test puts another backend in place.
    java_ = &driver().java();
    log_.emplace();  // after the session's own capture, so that this one sees the lines
  }

  // Optional so that the capture can begin in SetUp; a plain member would start with the fixture,
  // before the session exists.
  std::optional<services_test::LogCapture> log_;
  RecordingJavaBackend* java_ = nullptr;  // the session's
};

// The recording backend has every method unless told otherwise, so a lookup that fails here fails
// because of the signature alone.
TEST_F(Engine_JavaBridge, SignaturesOutsideTheCarriedTypesAreRefusedAtLookup) {
  struct Case {
    const char* signature;
    bool accepted;
    // In the refused rows this is only a filler and is not compared.
    JavaType result;
    // Counts parameters, not characters: "(ZIFLjava/lang/String;)" holds Z, I, F and one String,
    // which makes 4.
    size_t args;
  };
  // Carried are Z, I, F and String, with V as a result only. The refused rows cover other types,
  // an array, V as a parameter, a missing or doubled result and missing brackets.
  const Case cases[] = {
      {"()V", true, JavaType::Void, 0},
      {"(ZIFLjava/lang/String;)Ljava/lang/String;", true, JavaType::String, 4},
      {"(ILjava/lang/String;Ljava/lang/String;I)V", true, JavaType::Void, 4},
      {"(F)F", true, JavaType::Float, 1},
      {"()Z", true, JavaType::Bool, 0},
      {"(J)V", false, JavaType::Void, 0},
      {"(D)V", false, JavaType::Void, 0},
      {"(Ljava/lang/Object;)V", false, JavaType::Void, 0},
      {"(Ljava/lang/String)V", false, JavaType::Void, 0},  // no ';'
      {"([I)V", false, JavaType::Void, 0},
      {"(V)V", false, JavaType::Void, 0},
      {"()", false, JavaType::Void, 0},
      {"()VV", false, JavaType::Void, 0},
      {"(Z", false, JavaType::Void, 0},
      {"ZV", false, JavaType::Void, 0},
      {"", false, JavaType::Void, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    JavaMethod m = JavaBridge::findStatic(kClass, "probe", c.signature);
    EXPECT_EQ(static_cast<bool>(m), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(m.parsed().result, c.result);
      EXPECT_EQ(m.parsed().args.size(), c.args);
    } else {
      EXPECT_TRUE(log_->contains(std::string("probe ") + c.signature + " not found (signature refused"));
      m.call();  // does nothing
    }
  }
  // The accepted rows were only looked up and the refused ones were called in vain, so the journal
  // has to be empty.
  EXPECT_TRUE(java_->calls().empty());
}

TEST_F(Engine_JavaBridge, NoneBackendFindsNothingAnswersZerosAndLogsEachMethodOnce) {
  // Null does not leave the bridge without a backend: it selects one named "none", which backend()
  // returns like any other.
  JavaBridge::setBackend(nullptr);
  EXPECT_STREQ(JavaBridge::backend()->name(), "none");
  // Three rounds of six lookups make 18 misses, yet the log is to hold 6 lines, one for each
  // method.
  for (int round = 0; round < 3; ++round) {
    JavaMethod show = JavaBridge::findStatic(kClass, "showAD", "(Z)V");
    EXPECT_FALSE(show);
    show.call(true);
    EXPECT_FALSE(JavaBridge::findStatic(kClass, "isCacheRewardedVideo", "()Z").callBool());
    EXPECT_EQ(JavaBridge::findStatic(kClass, "count", "()I").callInt(), 0);
    EXPECT_EQ(JavaBridge::findStatic(kClass, "ratio", "()F").callFloat(), 0.f);
    EXPECT_EQ(JavaBridge::findStatic(kClass, "getAppVersion", "()Ljava/lang/String;").callString(), "");
    EXPECT_EQ(JavaBridge::findStatic(kClass, "isAppInstalled", "(Ljava/lang/String;)Z").callBool("a.b"),
              false);
  }
  EXPECT_EQ(countLines(*log_, "QKJni.showAD (Z)V not found (no Java side)"), 1);
  EXPECT_EQ(countLines(*log_, "QKJni.getAppVersion ()Ljava/lang/String; not found"), 1);
  EXPECT_EQ(countLines(*log_, "not found"), 6);
  // Another signature of the same name is another method.
  JavaBridge::findStatic(kClass, "showAD", "()V");
  EXPECT_EQ(countLines(*log_, "QKJni.showAD ()V not found"), 1);
}

// An exact rule (class, name, signature) beats a rule by name, which beats the default. In "exact
// missing over name present" the name rule makes showAD present in both classes, the exact rule
// then takes away only kClass's ()V, and loadAD, which no rule names, falls back to the default.
TEST_F(Engine_JavaBridge, PresenceRulesExactOverNameOverDefault) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture and get the backend as
    // their argument.
    void (*setup)(RecordingJavaBackend&);
    bool showAD;      // kClass.showAD (Z)V
    bool showADVoid;  // kClass.showAD ()V
    bool other;       // kClass.loadAD ()V
    bool otherClass;  // other/Klass.showAD (Z)V: exact rules name their class
  };
  const Case cases[] = {
      {"default present", [](RecordingJavaBackend&) {}, true, true, true, true},
      {"default missing", [](RecordingJavaBackend& j) { j.setDefaultPresent(false); }, false, false, false,
       false},
      {"name missing", [](RecordingJavaBackend& j) { j.setPresent("showAD", false); }, false, false, true,
       false},
      {"name present over default missing",
       [](RecordingJavaBackend& j) {
         j.setDefaultPresent(false);
         j.setPresent("showAD", true);
       },
       true, true, false, true},
      {"exact missing over name present",
       [](RecordingJavaBackend& j) {
         j.setPresent("showAD", true);
         j.setPresent(kClass, "showAD", "()V", false);
       },
       true, false, true, true},
      {"exact present over name missing",
       [](RecordingJavaBackend& j) {
         j.setPresent("showAD", false);
         j.setPresent(kClass, "showAD", "(Z)V", true);
       },
       true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new backend for each row, so that the rules of one do not add to those of the next.
    auto java = RecordingJavaBackend::create();
    JavaBridge::setBackend(java);
    // May come after setBackend, because the rules are read at lookup.
    c.setup(*java);
    EXPECT_EQ(static_cast<bool>(JavaBridge::findStatic(kClass, "showAD", "(Z)V")), c.showAD);
    EXPECT_EQ(static_cast<bool>(JavaBridge::findStatic(kClass, "showAD", "()V")), c.showADVoid);
    EXPECT_EQ(static_cast<bool>(JavaBridge::findStatic(kClass, "loadAD", "()V")), c.other);
    EXPECT_EQ(static_cast<bool>(JavaBridge::findStatic("other/Klass", "showAD", "(Z)V")), c.otherClass);
  }
}

// A miss is remembered for the log only, never for the lookup, so a method that turns up later is
// found without any reset.
TEST_F(Engine_JavaBridge, MissingMethodIsLoggedOnceAndLookedUpAgainEachTime) {
  java_->setPresent("getAlbumPath", false);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(JavaBridge::findStatic(kClass, "getAlbumPath", "()Ljava/lang/String;").callString(), "");
  EXPECT_EQ(countLines(*log_, "QKJni.getAlbumPath ()Ljava/lang/String; not found (marked missing)"), 1);
  // Not remembered: once present, the next lookup finds it.
  java_->setPresent("getAlbumPath", true);
  java_->answer("getAlbumPath", JavaValue("/album"));
  EXPECT_EQ(JavaBridge::findStatic(kClass, "getAlbumPath", "()Ljava/lang/String;").callString(), "/album");
  // The three failed lookups were called as well but left nothing in the journal.
  EXPECT_TRUE(java_->calls().size() == 1);
  // A new backend starts a new logged-once memory.
  auto fresh = RecordingJavaBackend::create();
  fresh->setDefaultPresent(false);
  JavaBridge::setBackend(fresh);
  JavaBridge::findStatic(kClass, "getAlbumPath", "()Ljava/lang/String;");
  // The capture spans both backends, so this is one line from each.
  EXPECT_EQ(countLines(*log_, "QKJni.getAlbumPath ()Ljava/lang/String; not found (marked missing)"), 2);
}

TEST_F(Engine_JavaBridge, ScriptedAnswersFixedOrFromTheArguments) {
  java_->answer("isCacheRewardedVideo", JavaValue(true));
  java_->answer("count", JavaValue(41));
  java_->answer("ratio", JavaValue(0.25f));
  java_->answer("getAppVersion", JavaValue("1.4.2"));
  // An answer can be a function of the arguments, which lets one method give different results
  // from call to call.
  java_->answer("isAppInstalled",
                [](const JavaArgs& a) { return JavaValue(a[0].asString() == "com.example.installed"); });
  java_->answer("add", [](const JavaArgs& a) { return JavaValue(a[0].asInt() + a[1].asInt()); });

  EXPECT_TRUE(JavaBridge::findStatic(kClass, "isCacheRewardedVideo", "()Z").callBool());
  EXPECT_EQ(JavaBridge::findStatic(kClass, "count", "()I").callInt(), 41);
  EXPECT_EQ(JavaBridge::findStatic(kClass, "ratio", "()F").callFloat(), 0.25f);
  EXPECT_EQ(JavaBridge::findStatic(kClass, "getAppVersion", "()Ljava/lang/String;").callString(), "1.4.2");
  JavaMethod installed = JavaBridge::findStatic(kClass, "isAppInstalled", "(Ljava/lang/String;)Z");
  EXPECT_TRUE(installed.callBool("com.example.installed"));
  // A std::string and a literal are both passed as text.
  EXPECT_FALSE(installed.callBool(std::string("com.example.other")));
  EXPECT_EQ(JavaBridge::findStatic(kClass, "add", "(II)I").callInt(40, 2), 42);
  // The generic call answers with the signature's type.
  EXPECT_EQ(JavaBridge::findStatic(kClass, "count", "()I").invoke({}), JavaValue(41));

  // Unscripted: the zero of the result type.
  EXPECT_FALSE(JavaBridge::findStatic(kClass, "shouldShowReward", "()Z").callBool());
  EXPECT_EQ(JavaBridge::findStatic(kClass, "getAlbumPath", "()Ljava/lang/String;").callString(), "");
  // An answer of the wrong type is a test bug: logged, zero.
  java_->answer("canShare", JavaValue(1));
  // The 1 is not turned into true: an answer must have exactly the signature's result type.
  EXPECT_FALSE(JavaBridge::findStatic(kClass, "canShare", "()Z").callBool());
  EXPECT_TRUE(log_->contains("the answer for canShare is a int, ()Z returns a bool"));
  // Calls are journaled whatever they answered.
  EXPECT_EQ(java_->callCount("isAppInstalled"), 2);
  EXPECT_EQ(java_->callCount("canShare"), 1);
}

// Makes calls of differing shapes and checks them in two views: the journal, with one readable
// line for each call, and calls(), with the parts as values.
TEST_F(Engine_JavaBridge, JournalKeepsOrderClassSignatureAndArgumentValues) {
  JavaBridge::findStatic(kClass, "cancelLocalNotification", "(I)V").call(1);
  JavaBridge::findStatic(kClass, "setLocalNotification", "(ILjava/lang/String;Ljava/lang/String;I)V")
      .call(1, "", "Your Daily Bonus is ready! Get it Now!", 3600);
  JavaBridge::findStatic(kClass, "showMCAdStickee", "(ZI)V").call(false, 2);
  JavaBridge::findStatic("other/Side", "scale", "(F)V").call(2.5f);
  JavaBridge::findStatic(kClass, "showNativeShareUI", "(Ljava/lang/String;Ljava/lang/String;)V")
      .call(std::string(), "/w/shot.png");
  JavaBridge::findStatic(kClass, "logFlurryEvent", "(Ljava/lang/String;)V").call("Grüße \"x\"");
  // Plain call() is allowed on a method that returns something; the typed calls such as callBool
  // are the ones that check the result type.
  JavaBridge::findStatic(kClass, "isCacheRewardedVideo", "()Z").call();  // result dropped

  // Text is put in quotes but not escaped, so the quotes inside the logFlurryEvent argument appear
  // as they are. An empty text shows as "" and so still counts visibly as an argument. Class and
  // signature are left out of these lines.
  EXPECT_EQ(java_->journal(),
            (std::vector<std::string>{
                "cancelLocalNotification(1)",
                "setLocalNotification(1, \"\", \"Your Daily Bonus is ready! Get it Now!\", 3600)",
                "showMCAdStickee(false, 2)",
                "scale(2.5)",
                "showNativeShareUI(\"\", \"/w/shot.png\")",
                "logFlurryEvent(\"Grüße \"x\"\")",
                "isCacheRewardedVideo()",
            }));
  std::vector<engine::JavaCall> calls = java_->calls();
  // Fatal on failure, because the checks below index into the list.
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[1].classPath, kClass);
  EXPECT_EQ(calls[1].signature, "(ILjava/lang/String;Ljava/lang/String;I)V");
  EXPECT_EQ(calls[1].args, (JavaArgs{JavaValue(1), JavaValue(""),
                                     JavaValue("Your Daily Bonus is ready! Get it Now!"), JavaValue(3600)}));
  // Shows that the class path belongs to each call and is not taken from the class used most.
  EXPECT_EQ(calls[3].classPath, "other/Side");
  EXPECT_EQ(java_->callsTo("showMCAdStickee").at(0).args, (JavaArgs{JavaValue(false), JavaValue(2)}));
  java_->clearJournal();
  EXPECT_TRUE(java_->journal().empty());
}

// A mismatch is found at the call, not at the lookup: each row's method is found, the call is
// logged and dropped, and the caller gets the zero of the type it asked for.
TEST_F(Engine_JavaBridge, ArgumentsOrResultKindNotMatchingTheSignatureAreRefused) {
  struct Case {
    const char* what;
    const char* signature;
    // Makes the faulty call and wraps what came back, so that rows asking for different types fit
    // one table. Rows that use call() have no result and return an empty value.
    JavaValue (*call)(const JavaMethod&);
    JavaValue expected;
    const char* logged;
  };
  // Nothing is converted. An int does not pass for a bool, and a double counts as a float, so 59.9
  // for an int parameter is refused rather than cut to 59.
  const Case cases[] = {
      {"too few", "(ZI)V",
       [](const JavaMethod& m) {
         m.call(true);
         return JavaValue();
       },
       JavaValue(), "takes (bool, int), given (bool); not called"},
      {"too many", "()V",
       [](const JavaMethod& m) {
         m.call(1);
         return JavaValue();
       },
       JavaValue(), "takes (), given (int); not called"},
      {"int for bool", "(Z)V",
       [](const JavaMethod& m) {
         m.call(1);
         return JavaValue();
       },
       JavaValue(), "takes (bool), given (int); not called"},
      {"bool for int", "(I)Z", [](const JavaMethod& m) { return JavaValue(m.callBool(true)); },
       JavaValue(false), "takes (int), given (bool); not called"},
      {"double is a float, not an int", "(I)I",
       [](const JavaMethod& m) { return JavaValue(m.callInt(59.9)); }, JavaValue(0),
       "takes (int), given (float); not called"},
      {"text for int", "(ILjava/lang/String;)V",
       [](const JavaMethod& m) {
         m.call("1", "x");
         return JavaValue();
       },
       JavaValue(), "takes (int, text), given (text, text); not called"},
      {"bool asked of an int method", "()I", [](const JavaMethod& m) { return JavaValue(m.callBool()); },
       JavaValue(false), "answers int, asked for bool; not called"},
      {"text asked of a void method", "()V", [](const JavaMethod& m) { return JavaValue(m.callString()); },
       JavaValue(""), "answers void, asked for text; not called"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Answering true makes a call that slipped through visible, since the rows that ask for a bool
    // expect false.
    java_->answer("m", [](const JavaArgs&) { return JavaValue(true); });
    JavaMethod m = JavaBridge::findStatic(kClass, "m", c.signature);
    ASSERT_TRUE(m);
    EXPECT_EQ(c.call(m), c.expected);
    EXPECT_TRUE(log_->contains(c.logged));
  }
  // Taken over all rows: not one refused call reached the backend.
  EXPECT_TRUE(java_->calls().empty());
}

TEST_F(Engine_JavaBridge, CallsFromManyThreadsAreAllJournaledInEachThreadsOrder) {
  // Doubles the second argument, so that a thread handed the answer to another call would notice:
  // (2, 7) has to give 14.
  java_->answer("twice", [](const JavaArgs& a) { return JavaValue(a[1].asInt() * 2); });
  constexpr int kThreads = 4;
  constexpr int kCalls = 200;
  // One slot for each thread, so the threads write to different elements and need no lock.
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &wrong] {
      JavaMethod m = JavaBridge::findStatic(kClass, "twice", "(II)I");
      for (int i = 0; i < kCalls; ++i)
        if (m.callInt(t, i) != 2 * i) ++wrong[t];
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
  std::vector<engine::JavaCall> calls = java_->calls();
  ASSERT_EQ(calls.size(), static_cast<size_t>(kThreads * kCalls));
  // Holds the index expected next from each thread. Threads may mix freely: (0,0), (1,0), (0,1)
  // passes, but (0,1) ahead of (0,0) does not.
  std::vector<int> next(kThreads, 0);
  for (const engine::JavaCall& c : calls) {
    int t = c.args[0].asInt();
    EXPECT_EQ(c.args[1].asInt(), next[t]++);
  }
}

// A found method keeps its own backend, so code that stores one across setBackend goes on talking
// to the old side until it looks the method up again.
TEST_F(Engine_JavaBridge, MethodFoundBeforeABackendChangeStillReachesItsOwnBackend) {
  JavaMethod kept = JavaBridge::findStatic(kClass, "loadAD", "()V");
  JavaBridge::setBackend(nullptr);
  kept.call();
  EXPECT_EQ(java_->journal(), (std::vector<std::string>{"loadAD()"}));
  EXPECT_FALSE(JavaBridge::findStatic(kClass, "loadAD", "()V"));
}

// The answer function comes back into the same backend on the same thread, so the backend must not
// hold an ordinary mutex while running it, or the inner call would wait for itself.
TEST_F(Engine_JavaBridge, AnswerFunctionMayCallTheBridgeAgain) {
  java_->answer("outer", [](const JavaArgs&) {
    JavaBridge::findStatic(kClass, "inner", "(I)V").call(7);
    return JavaValue(true);
  });
  EXPECT_TRUE(JavaBridge::findStatic(kClass, "outer", "()Z").callBool());
  // The outer call stands first because it is journaled before its answer function runs.
  EXPECT_EQ(java_->journal(), (std::vector<std::string>{"outer()", "inner(7)"}));
}

TEST_F(Engine_JavaBridge, EachTestSessionHasItsOwnRecordingJavaSide) {
  {
    // A second session inside the fixture's own. It installs its backend when built and puts java_
    // back when the block ends.
    engine::test::TestDriver driver;
    EXPECT_EQ(JavaBridge::backend().get(), &driver.java());
    JavaBridge::findStatic(kClass, "showAD", "(Z)V").call(true);
    EXPECT_EQ(driver.java().journal(), (std::vector<std::string>{"showAD(true)"}));
    driver.java().setPresent("getAppVersion", false);
    EXPECT_FALSE(JavaBridge::findStatic(kClass, "getAppVersion", "()Ljava/lang/String;"));
  }
  // The session's end puts back what was there before it.
  EXPECT_EQ(JavaBridge::backend().get(), java_);
  // The call made inside the block went to the inner session's journal only.
  EXPECT_TRUE(java_->journal().empty());
}

}  // namespace
