// The exported native methods called as the VM would, on the engine thread and on threads of
// their own. Strings go through a small stand-in for the VM's string functions, which counts what
// is borrowed and released.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/bridge/natives/AppConfigNatives.h"
#include "app/bridge/natives/JniStrings.h"
#include "app/bridge/natives/PubShareServiceNatives.h"
#include "app/config/AppConfigAux.h"
#include "app/config/CustomCBData.h"
#include "engine/base/EngineSession.h"
#include "engine/base/TextEncoding.h"
#include "engine/services/FileUtils.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/testing/EngineTest.h"
#include "state/GameSharedService.h"

namespace {

// --- A JNIEnv with only the string functions, over strings of its own ---
struct FakeString {
  // UTF-16 units as Java keeps them. They may include a NUL or half a surrogate pair, so the
  // length must come from size() and not from a terminator.
  std::u16string units;
};

// A jstring here is really a pointer to a FakeString. The table and env point back into this
// object, so it must stay where it was built and must not be copied. The table entries not filled
// in are null, so code under test may use only the four string functions set below.
struct FakeVm {
  JNINativeInterface_ table{};
  JNIEnv env{};
  // Each string is allocated on its own, because the handles are raw pointers: they stay good when
  // this vector grows.
  std::vector<std::unique_ptr<FakeString>> strings;
  // Compared with `released` at the end of a test: equal counts mean that each borrowed text was
  // given back.
  int borrowed = 0;
  int released = 0;

  FakeVm() {
    // The table functions are lambdas without captures, since they must convert to plain function
    // pointers. This slot is how they find their FakeVm again.
    table.reserved0 = this;
    // Counts UTF-16 units, not characters or bytes: U+1F6C1 followed by " bath" is 2 + 5 = 7.
    table.GetStringLength = [](JNIEnv*, jstring s) {
      return static_cast<jsize>(reinterpret_cast<FakeString*>(s)->units.size());
    };
    // Gives out the string's own storage, which is why it reports JNI_FALSE for "copied". The
    // pointer holds as long as the FakeVm lives, even after a release.
    table.GetStringChars = [](JNIEnv* e, jstring s, jboolean* copy) -> const jchar* {
      ++self(e)->borrowed;
      if (copy) *copy = JNI_FALSE;
      return reinterpret_cast<const jchar*>(reinterpret_cast<FakeString*>(s)->units.data());
    };
    // Nothing was copied, so there is nothing to free and only the count matters.
    table.ReleaseStringChars = [](JNIEnv* e, jstring, const jchar*) { ++self(e)->released; };
    // Takes exactly n units, so a NUL inside the text is kept. The new string belongs to
    // `strings`, and the returned handle needs no release.
    table.NewString = [](JNIEnv* e, const jchar* chars, jsize n) {
      auto made = std::make_unique<FakeString>();
      made->units.assign(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(n));
      self(e)->strings.push_back(std::move(made));
      return reinterpret_cast<jstring>(self(e)->strings.back().get());
    };
    env.functions = &table;
  }
  static FakeVm* self(JNIEnv* e) { return static_cast<FakeVm*>(const_cast<void*>(e->functions->reserved0)); }

  // The string lives until the FakeVm is destroyed, so tests can pass the handle straight into a
  // native and forget it.
  jstring make(std::u16string units) {
    strings.push_back(std::make_unique<FakeString>(FakeString{std::move(units)}));
    return reinterpret_cast<jstring>(strings.back().get());
  }
  // Dereferences the handle directly, so it must come from this FakeVm and must not be null.
  static const std::u16string& of(jstring s) { return reinterpret_cast<FakeString*>(s)->units; }
};

class Game_BridgeNatives : public engine::test::EngineTest {
 protected:
  // Counts over all notifications posted so far, so the tests take the count beforehand and
  // compare the difference.
  size_t countPosted(const std::string& name) {
    const std::vector<std::string>& posted = driver().notificationsPosted();
    return static_cast<size_t>(std::count(posted.begin(), posted.end(), name));
  }
};

const char kUnlock[] = "NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL";

// Both natives run from the engine thread and from another thread. In either case the call only
// queues the work, and the next frame does the posting.
TEST_F(Game_BridgeNatives, BothVideoCompletionsPostTheUnlockOnTheNextFrameOnly) {
  using Native = void (*)(JNIEnv*, jobject);
  const Native natives[] = {&Java_com_tessel_velto_template_PubShareService_didCompleteVideo,
                            &Java_com_tessel_velto_template_PubShareService_onUnityAdsVideoCompleted};
  for (Native native : natives) {
    driver().step(1);
    const size_t before = countPosted(kUnlock);
    native(nullptr, nullptr);                                    // engine thread
    // Joining at once makes sure the second call has finished before the count is taken, so the
    // unchanged count is not just a matter of timing.
    std::thread([native] { native(nullptr, nullptr); }).join();  // a Java thread
    EXPECT_EQ(countPosted(kUnlock), before);
    driver().step(1);
    // One posting for each call, from whichever thread; two quick completions are not merged into
    // one.
    EXPECT_EQ(countPosted(kUnlock), before + 2);
    driver().step(3);
    // Three more frames must add nothing, which shows that the queued work is used up when it
    // runs.
    EXPECT_EQ(countPosted(kUnlock), before + 2);
  }
  // The Unity Ads completion posts the same unlock as the other one, and this name stays unposted.
  EXPECT_EQ(countPosted("NOTIFICATION_UNITYADS_UNLOCK_ITEM_SUCCESS"), 0u);
}

// A Java loop of video completions (a broken ad library) grows nothing without bound: past the
// hand-off queue's bound the calls are dropped with a log line, and the next frame posts the
// unlock once for each call that was queued.
TEST_F(Game_BridgeNatives, ALoopOfVideoCompletionsIsBoundedByTheHandOffQueue) {
  driver().step(1);
  const size_t before = countPosted(kUnlock);
  const std::size_t bound = engine::EngineSession::kMaxPendingHandOffs;
  // No frame runs while this thread loops, so nothing leaves the queue. Of the 4 * bound calls the
  // first `bound` are kept and the other 3 * bound are dropped.
  std::thread([bound] {
    for (std::size_t i = 0; i < 4 * bound; ++i)
      Java_com_tessel_velto_template_PubShareService_didCompleteVideo(nullptr, nullptr);
  }).join();
  EXPECT_EQ(engine::EngineSession::pendingHandOffs(), bound);
  EXPECT_TRUE(driver().logContains("hand-offs are already waiting for the engine thread"));
  driver().step(1);
  EXPECT_EQ(countPosted(kUnlock), before + bound);
  // The frame empties the whole queue at once, so there is room again for later calls.
  EXPECT_EQ(engine::EngineSession::pendingHandOffs(), 0u);
}

TEST_F(Game_BridgeNatives, PlainCallsLogWhatTheyShouldAndChangeNothingElse) {
  driver().step(1);
  // The session's earlier lines have to go, since the check below demands a log with no line at
  // all.
  driver().clearLog();
  const size_t posted = driver().notificationsPosted().size();
  // The smallest int is written as a difference because 2147483648 does not fit an int, so its
  // negation would have a wider type.
  for (int value : {0, 1, -1, 2147483647, -2147483647 - 1}) {
    Java_com_tessel_velto_template_PubShareService_pictureDidSave(nullptr, nullptr, value);
    Java_com_tessel_velto_template_PubShareService_changeTotalMoney(nullptr, nullptr, value);
  }
  driver().step(2);
  EXPECT_EQ(driver().notificationsPosted().size(), posted);
  EXPECT_TRUE(driver().java().journal().empty());
  EXPECT_FALSE(driver().logContains(""));  // not a single line

  Java_com_tessel_velto_template_PubShareService_endDirector(nullptr, nullptr);
  EXPECT_TRUE(driver().logContains("---endDirector"));
  Java_com_tessel_velto_template_PubShareService_didFailToReceiveRewardResponse(nullptr, nullptr);
  EXPECT_TRUE(driver().logContains(">>>>>>Response3"));
}

// The texts arrive as icon, name, url, id and local url. Each of them gets a different value or a
// null, so a mix-up shows in the stored offer or in the log line naming the missing one.
TEST_F(Game_BridgeNatives, RewardAnswerReadsEveryTextReleasesItAndNamesTheFourthTheId) {
  FakeVm vm;
  Java_com_tessel_velto_template_PubShareService_didReceiveRewardResponse(
      &vm.env, nullptr, JNI_TRUE, vm.make(u"icon"), vm.make(u"name"), vm.make(u"url"), nullptr,
      vm.make(u"local"));
  EXPECT_TRUE(driver().logContains(">>>>>>Response1"));
  EXPECT_TRUE(driver().logContains("null reward app id, taken as \"\""));
  // Five texts were passed, one of them null. A null has no characters to borrow, which leaves
  // four.
  EXPECT_EQ(vm.borrowed, 4);
  EXPECT_EQ(vm.released, 4);

  driver().clearLog();
  Java_com_tessel_velto_template_PubShareService_didFailToReceiveRewardResponse(nullptr, nullptr);
  // A copy of the offer at this moment, so the later answer has to be read with a call of its own.
  GameSharedService::RewardOffer failed = GameSharedService::getGameInstance()->getRewardOffer();
  EXPECT_TRUE(failed.prepared);  // a failed request still counts as prepared
  EXPECT_FALSE(failed.infoCorrect);

  // Sent with JNI_FALSE after a failure, so the `infoCorrect` that follows can come only from the
  // answer having arrived.
  Java_com_tessel_velto_template_PubShareService_didReceiveRewardResponse(
      &vm.env, nullptr, JNI_FALSE, vm.make(u"icon"), vm.make(u"name"), vm.make(u"url"), vm.make(u"id"),
      vm.make(u"local"));
  GameSharedService::RewardOffer offer = GameSharedService::getGameInstance()->getRewardOffer();
  EXPECT_TRUE(offer.prepared);
  EXPECT_TRUE(offer.infoCorrect);  // the boolean argument is not used
  EXPECT_EQ(offer.iconUrl, "icon");
  EXPECT_EQ(offer.appName, "name");
  EXPECT_EQ(offer.appUrl, "url");
  EXPECT_EQ(offer.appId, "id");  // the fourth text, although it is stored after the fifth
  EXPECT_EQ(offer.appLocalUrl, "local");

  driver().clearLog();
  Java_com_tessel_velto_template_PubShareService_didReceiveRewardResponse(
      &vm.env, nullptr, JNI_FALSE, vm.make(u"a"), vm.make(u"b"), vm.make(u"c"), vm.make(u"d"), nullptr);
  EXPECT_TRUE(driver().logContains("null reward app local url, taken as \"\""));
  EXPECT_EQ(vm.borrowed, vm.released);
}

// One good folder is accepted first, and each bad path must then leave exactly that folder in
// place.
TEST_F(Game_BridgeNatives, WritablePathTakesOnlyAWholeAbsoluteFolder) {
  FakeVm vm;
  engine::FileUtils* files = engine::FileUtils::getInstance();
  const std::string base = files->getWritablePath();
  // The name mixes a two-byte and a four-byte UTF-8 character, so the path is found again only if
  // the conversion from UTF-16 is exact.
  const std::string folder = base + "caf\xC3\xA9-\xF0\x9F\x9B\x81";
  ASSERT_TRUE(files->createDirectory(folder));
  // A link that looks like an ordinary folder below the base but leads to the root, so checking
  // the spelling alone would accept it.
  std::filesystem::create_directory_symlink("/", base + "to-root");
  Java_com_tessel_velto_template_PubShareService_setWritablePaht(&vm.env, nullptr,
                                                                 vm.make(engine::utf8ToUtf16(folder)));
  // The trailing slash is added by the call; the folder was passed without one.
  EXPECT_EQ(files->getWritablePath(), folder + "/");
  EXPECT_TRUE(files->isDirectoryExist(folder));

  struct Case {
    const char* what;
    jstring path;
  };
  // Each path breaks one rule. Cut at its NUL, the embedded one would read as a plain absolute
  // path ending in "x". The "dot dot" one leads back to the very folder already in use, so it is
  // refused for its form and not for its target.
  const Case refused[] = {{"null", nullptr},
                          {"empty", vm.make(u"")},
                          {"relative", vm.make(u"sub/dir")},
                          {"embedded NUL", vm.make(engine::utf8ToUtf16(base) + u"x" + u'\0' + u"y")},
                          {"missing", vm.make(engine::utf8ToUtf16(base) + u"not-made")},
                          {"root", vm.make(u"/")},
                          {"root through a link", vm.make(engine::utf8ToUtf16(base) + u"to-root")},
                          {"dot dot", vm.make(engine::utf8ToUtf16(folder) + u"/../" +
                                              engine::utf8ToUtf16(folder.substr(folder.rfind('/') + 1)))},
                          {"process folder", vm.make(u"/proc/self")},
                          {"device", vm.make(u"/dev/null")},
                          {"device folder", vm.make(u"/dev/shm")}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    driver().clearLog();
    Java_com_tessel_velto_template_PubShareService_setWritablePaht(&vm.env, nullptr, c.path);
    EXPECT_EQ(files->getWritablePath(), folder + "/");
    // A null path has a log line of its own; the other cases are all logged as refused.
    EXPECT_TRUE(driver().logContains(c.path ? "refused" : "null writable path"));
  }
  EXPECT_EQ(vm.borrowed, vm.released);
}

// Checks both directions for each text, then the input that has no exact counterpart in the other
// encoding.
TEST_F(Game_BridgeNatives, TextsCrossAsUtf16WithoutLosingCharactersOutsideTheBmp) {
  FakeVm vm;
  struct Case {
    std::u16string java;
    std::string utf8;
  };
  const Case cases[] = {
      {u"plain", "plain"},
      {u"caf\u00e9", "caf\xC3\xA9"},
      {u"\U0001F6C1 bath", "\xF0\x9F\x9B\x81 bath"},                  // a surrogate pair: four bytes
      {std::u16string(u"a") + u'\0' + u"b", std::string("a\0b", 3)},  // NUL stays a NUL
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QZBridge::stringFromJava(&vm.env, vm.make(c.java), "text"), c.utf8);
    // The return direction starts from the expected UTF-8 and not from the first result, so an
    // error in one conversion cannot cancel out an error in the other.
    EXPECT_EQ(FakeVm::of(QZBridge::stringToJava(&vm.env, c.utf8)), c.java);
  }
  // Lone surrogates and bytes that are not UTF-8 become U+FFFD; nothing is cut short.
  const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00};
  // The "y" keeps the two halves from forming a pair, so each becomes U+FFFD by itself, which is
  // EF BF BD in UTF-8. The length 4 is passed because the array has no terminator.
  EXPECT_EQ(QZBridge::stringFromJava(&vm.env, vm.make(std::u16string(lone, 4)), "text"),
            "x\xEF\xBF\xBDy\xEF\xBF\xBD");
  EXPECT_EQ(vm.borrowed, vm.released);

  driver().clearLog();
  EXPECT_EQ(QZBridge::stringFromJava(&vm.env, nullptr, "thing"), "");
  EXPECT_TRUE(driver().logContains("null thing, taken as \"\""));
  // Without an environment no Java string can be made, so the result is null rather than a crash.
  EXPECT_EQ(QZBridge::stringToJava(nullptr, "x"), nullptr);
}

// The entry methods give the entry on offer only while it is available; otherwise -1 and "".
TEST_F(Game_BridgeNatives, EntryMethodsGiveMinusOneAndEmptyTextsWhenNothingIsAvailable) {
  FakeVm vm;
  // The checker is shared by the whole class, not held by one entry, so it must be put back or
  // later tests would ask this one's lambda.
  const CustomCBData::InstalledChecker saved = CustomCBData::getInstalledChecker();
  auto text = [](jstring s) {
    const std::u16string& units = FakeVm::of(s);
    return engine::utf16ToUtf8(units.data(), units.size());
  };
  auto entry = [](int id, const std::string& image) {
    CustomCBData e;
    e.id = id;
    e.name = "Name " + std::to_string(id);
    e.bundleId = "com.example.app" + std::to_string(id);
    e.imageURL = image;
    e.storeURL = "market://" + std::to_string(id);
    return e;
  };
  const std::string icon = "https://promo.example.com/icons/bubblerush_icon.png";  // a shipped icon
  struct Case {
    const char* what;
    std::vector<CustomCBData> list;
    bool installed;
    int id;
  };
  // The first three cases each miss one condition: a usable id, a file name at the end of the
  // image address, or an app not yet installed. Only the last case meets all three.
  const Case cases[] = {{"every id -1", {entry(-1, icon), entry(-1, icon)}, false, -1},
                        {"no icon name", {entry(5, "https://promo.example.com/icons/")}, false, -1},
                        {"installed", {entry(6, icon)}, true, -1},
                        {"available", {entry(7, icon)}, false, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Copied so that the lambda can capture it by value. The checker stays set after this pass,
    // when a reference into the loop could no longer be relied on.
    const bool installed = c.installed;
    CustomCBData::setInstalledChecker([installed](const CustomCBData&) { return installed; });
    AppConfigAux::getInstance()->setLocalCustomCBDatas(c.list, "[]");
    const bool offered = c.id != -1;
    EXPECT_EQ(Java_com_tessel_velto_template_AppConfig_getCustomCBDataTheId(&vm.env, nullptr), c.id);
    const std::string name =
        text(Java_com_tessel_velto_template_AppConfig_getCustomCBDataName(&vm.env, nullptr));
    const std::string bundle =
        text(Java_com_tessel_velto_template_AppConfig_getCustomCBDataBundleId(&vm.env, nullptr));
    const std::string store =
        text(Java_com_tessel_velto_template_AppConfig_getCustomCBDataStoreURL(&vm.env, nullptr));
    const std::string path =
        text(Java_com_tessel_velto_template_AppConfig_getCustomCBDataLocalImagePath(&vm.env, nullptr));
    EXPECT_EQ(name, offered ? "Name 7" : "");
    EXPECT_EQ(bundle, offered ? "com.example.app7" : "");
    EXPECT_EQ(store, offered ? "market://7" : "");
    // The path is also printed on failure, since a comparison of two booleans would not say what
    // was returned.
    EXPECT_EQ(!path.empty(), offered) << path;
    if (offered) {
      // Only the file name is compared, because the folder in front of it depends on where the
      // assets are.
      EXPECT_EQ(path.substr(path.rfind('/') + 1), "bubblerush_icon.png");
    }
    // Marking when nothing is available marks nothing: the bundle id stays unmarked.
    Java_com_tessel_velto_template_AppConfig_setCurrentCustomCBShowed(&vm.env, nullptr);
    // Every case uses its first entry's bundle id, so this expects a mark in the "available" case
    // and none in the other three.
    EXPECT_EQ(CustomCBData::isShown(c.list.front().bundleId), offered);
  }
  // Reached even when checks fail, because the loop uses only EXPECT; an ASSERT there would return
  // early and leave the test's checker installed.
  CustomCBData::setInstalledChecker(saved);
}

}  // namespace
