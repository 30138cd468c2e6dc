// Test-only natives of com.tessel.velto.template.SpaHarness: a headless engine inside the Java
// test's VM, driven from one Java thread (the engine thread). It links to libspa.so alone, so the
// engine's and the game's singletons are the ones the exported native methods see.
#include <jni.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/bridge/natives/JniStrings.h"
#include "app/config/AppConfig.h"
#include "app/config/AppConfigAux.h"
#include "app/config/AppConfigData.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "state/GameSharedService.h"

namespace {

struct CapturedLog {
  std::mutex mutex;
  std::vector<std::string> lines;
};
std::shared_ptr<CapturedLog> gLog;

// The second configuration the engine thread swaps in, against the shipped one. Entry 13's icon
// cannot be downloaded (nothing listens there), so it is never offered.
const char kOtherConfig[] = R"({"ads": {"friendGame": false, "moreGame": false, "ratingPage": true,
  "showCBRateMiniGame": 0.25, "showCBRateGame": 0.5, "HBannerShowTime": 7, "stickee": true,
  "friendGameRate": 0.125, "ccbVersion": "2.0.0"}})";
const char kOtherList[] = R"([
  {"id": 11, "name": "Spa \ud83d\udec1 Days", "bundleId": "com.tessel.velto.other11",
   "imageURL": "https://promo.example.com/icons/bubblerush_icon.png", "storeURL": "market://o11"},
  {"id": 12, "name": "Caf\u00e9 \u00e0 la carte", "bundleId": "com.tessel.velto.other12",
   "imageURL": "https://promo.example.com/icons/nailstudio_icon.png", "storeURL": "market://o12"},
  {"id": 13, "name": "No Icon", "bundleId": "com.tessel.velto.other13",
   "imageURL": "http://127.0.0.1:9/icons/missing_icon.png", "storeURL": "market://o13"}])";

struct Documents {
  AppConfigData config[2];
  std::string configRaw[2];
  std::vector<CustomCBData> list[2];
  std::string listRaw[2];
  int next = 0;
};
std::unique_ptr<Documents> gDocuments;

bool loadDocuments() {
  auto docs = std::make_unique<Documents>();
  engine::FileUtils* files = engine::FileUtils::getInstance();
  docs->configRaw[0] = files->getStringFromFile("Configs/JSON/appconfig.json");
  docs->listRaw[0] = files->getStringFromFile("Configs/JSON/ccbconfig.json");
  docs->configRaw[1] = kOtherConfig;
  docs->listRaw[1] = kOtherList;
  AppConfigAux* aux = AppConfigAux::getInstance();
  for (int i = 0; i < 2; ++i) {
    if (!aux->parseAppConfig(docs->configRaw[i], docs->config[i]) ||
        !aux->parseCustomCBConfig(docs->listRaw[i], docs->list[i]))
      return false;
  }
  gDocuments = std::move(docs);
  return true;
}

// Takes configuration and list k (0 shipped, 1 the other) into use, as a fetched answer would.
void useDocuments(int k) {
  AppConfigAux* aux = AppConfigAux::getInstance();
  aux->setLocalAppConfigData(gDocuments->config[k], gDocuments->configRaw[k]);
  aux->setLocalCustomCBDatas(gDocuments->list[k], gDocuments->listRaw[k]);
}

}  // namespace

extern "C" {

// Without one of its own, the VM would find libspa.so's JNI_OnLoad through this library's
// dependencies and run it a second time when loading the harness.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) { return JNI_VERSION_1_6; }

JNIEXPORT jboolean JNICALL Java_com_tessel_velto_template_SpaHarness_start(JNIEnv* env, jclass,
                                                                           jstring assets, jstring writable) {
  gLog = std::make_shared<CapturedLog>();
  std::shared_ptr<CapturedLog> captured = gLog;
  engine::setLogSink([captured](engine::LogLevel, const std::string& line) {
    std::lock_guard<std::mutex> lock(captured->mutex);
    captured->lines.push_back(line);
  });
  engine::setLogEcho(false);
  engine::FileUtils* files = engine::FileUtils::getInstance();
  files->setAssetRoot(QZBridge::stringFromJava(env, assets, "asset root"));
  files->setWritablePath(QZBridge::stringFromJava(env, writable, "writable path"));
  engine::Clock::setFixedTime(1.7e9);

  engine::Director* director = engine::Director::getInstance();
  director->runWithScene(engine::Scene::create());
  engine::Node* overlays = engine::Node::create();
  director->setNotificationNode(overlays);
  GameSharedService::getGameInstance()->setNotificationRootNode(overlays);
  AppConfigAux::getInstance()->setEndpoints("", "");
  AppConfig::getInstance()->doGetConfig("1.0");
  director->mainLoop(1.0 / 60);
  return loadDocuments() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_tessel_velto_template_SpaHarness_use(JNIEnv*, jclass, jint k) {
  if (gDocuments && k >= 0 && k <= 1) useDocuments(k);
}

// Every name, bundle id and store URL of both lists, one a line.
JNIEXPORT jstring JNICALL Java_com_tessel_velto_template_SpaHarness_knownTexts(JNIEnv* env, jclass) {
  std::string text;
  if (gDocuments)
    for (const std::vector<CustomCBData>& list : gDocuments->list)
      for (const CustomCBData& entry : list)
        text += entry.name + "\n" + entry.bundleId + "\n" + entry.storeURL + "\n";
  return QZBridge::stringToJava(env, text);
}

// Each frame the remote configuration refreshes (past its throttle) and, when `swap` is set, the
// engine thread takes the other configuration and list into use, as a fetched answer would.
JNIEXPORT void JNICALL Java_com_tessel_velto_template_SpaHarness_step(JNIEnv*, jclass, jint frames,
                                                                      jboolean swap) {
  engine::Director* director = engine::Director::getInstance();
  for (jint i = 0; i < frames; ++i) {
    engine::Clock::advance(91);
    AppConfig::getInstance()->refreshConfig();
    if (swap && gDocuments) {
      const int k = gDocuments->next;
      gDocuments->next = 1 - k;
      useDocuments(k);
    }
    director->mainLoop(1.0 / 60);
  }
}

JNIEXPORT jlong JNICALL Java_com_tessel_velto_template_SpaHarness_frame(JNIEnv*, jclass) {
  return static_cast<jlong>(engine::Director::getInstance()->getFrameNumber());
}

JNIEXPORT jint JNICALL Java_com_tessel_velto_template_SpaHarness_postedCount(JNIEnv* env, jclass,
                                                                             jstring name) {
  const std::string wanted = QZBridge::stringFromJava(env, name, "notification name");
  const std::vector<std::string>& posted = engine::NotificationCenter::getInstance()->postedNames();
  return static_cast<jint>(std::count(posted.begin(), posted.end(), wanted));
}

JNIEXPORT jint JNICALL Java_com_tessel_velto_template_SpaHarness_logCount(JNIEnv* env, jclass, jstring text) {
  const std::string wanted = QZBridge::stringFromJava(env, text, "log text");
  if (!gLog) return 0;
  std::lock_guard<std::mutex> lock(gLog->mutex);
  return static_cast<jint>(
      std::count_if(gLog->lines.begin(), gLog->lines.end(),
                    [&](const std::string& line) { return line.find(wanted) != std::string::npos; }));
}

JNIEXPORT jint JNICALL Java_com_tessel_velto_template_SpaHarness_nodeCount(JNIEnv*, jclass) {
  return static_cast<jint>(engine::Director::getInstance()->nodesInDrawOrder().size());
}

JNIEXPORT jstring JNICALL Java_com_tessel_velto_template_SpaHarness_writablePath(JNIEnv* env, jclass) {
  return QZBridge::stringToJava(env, engine::FileUtils::getInstance()->getWritablePath());
}

JNIEXPORT void JNICALL Java_com_tessel_velto_template_SpaHarness_setWritablePath(JNIEnv* env, jclass,
                                                                                 jstring path) {
  engine::FileUtils::getInstance()->setWritablePath(QZBridge::stringFromJava(env, path, "writable path"));
}

// The switches of configuration k (0 shipped, 1 the other) as the Java side reads them:
// stickee, friend game, friend rate, more game, mini-game rate, game rate, banner time.
JNIEXPORT jstring JNICALL Java_com_tessel_velto_template_SpaHarness_switches(JNIEnv* env, jclass, jint k) {
  if (!gDocuments || k < 0 || k > 1) return QZBridge::stringToJava(env, "");
  const AppConfigData& c = gDocuments->config[k];
  char text[256];
  std::snprintf(text, sizeof text, "%d %d %g %d %g %g %g", c.isStickee ? 1 : 0, c.isFriendGame ? 1 : 0,
                static_cast<double>(c.friendGameRate), c.isMoreGame ? 1 : 0,
                static_cast<double>(c.showCBRateMiniGame), static_cast<double>(c.showCBRateGame),
                static_cast<double>(c.hBannerShowTime));
  return QZBridge::stringToJava(env, text);
}

JNIEXPORT void JNICALL Java_com_tessel_velto_template_SpaHarness_finish(JNIEnv*, jclass) {
  gDocuments.reset();
  engine::Director::reset();
  engine::setLogSink(nullptr);
  engine::Clock::useSystemTime();
}

}  // extern "C"
