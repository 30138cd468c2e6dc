// Calls from the Java side's PubShareService. Nothing here touches a node or posts a notification
// on the Java thread: the video and banner calls go through services that hand their work to the
// engine thread's next frame. Each call that reaches a service of the engine session holds an
// EngineSession::Call, so the session cannot end under it; one made with no session is dropped.
#include "app/bridge/natives/PubShareServiceNatives.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/bridge/QKSharers.h"
#include "app/bridge/QKSpread.h"
#include "app/bridge/natives/JniStrings.h"
#include "app/services/QZAutoWarnVideo.h"
#include "engine/base/EngineSession.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/KeyValueFileSystem.h"
#include "state/GameSharedService.h"

namespace {

bool hasComponent(const std::string& path, const std::string& component) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, component) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool isUnder(const std::string& canonical, const char* top) {
  const std::size_t n = std::strlen(top);
  return canonical.compare(0, n, top) == 0 && (canonical.size() == n || canonical[n] == '/');
}

// Screenshots, icons and the store go there: only an existing folder of its own is taken. An
// empty text would silently fall back to the default folder, a relative one would follow the
// process's working folder, an embedded NUL would cut the path short in the file calls, and a
// ".." could lead anywhere; the root and the system's own folders are nobody's writable folder,
// and one where no file can be made (read-only) would lose every write.
std::string writablePathRefusal(const std::string& dir) {
  if (dir.empty() || dir[0] != '/') return "not an absolute folder";
  if (dir.find('\0') != std::string::npos) return "holds a NUL byte";
  if (hasComponent(dir, "..")) return "holds a \"..\" component";
  char* resolved = ::realpath(dir.c_str(), nullptr);
  if (resolved == nullptr) return std::string("cannot be resolved: ") + std::strerror(errno);
  const std::string canonical = resolved;
  std::free(resolved);
  struct stat st;
  if (::stat(canonical.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "not a folder";
  if (canonical == "/") return "the root folder";
  for (const char* top : {"/proc", "/sys", "/dev"})
    if (isUnder(canonical, top)) return "a folder of the system (" + canonical + ")";
  if (!engine::canCreateFilesIn(engine::posixFileSystem(), canonical)) return "not writable";
  return std::string();
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_pictureDidSave(JNIEnv*, jobject,
                                                                                     jint result) {
  engine::EngineSession::Call call("pictureDidSave");
  if (!call) return;
  QKSharers::pictureDidSave(static_cast<int>(result));
}

// Nothing to do yet; it passes the gate like every other native, so a body added later is safe.
JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_changeTotalMoney(JNIEnv*, jobject,
                                                                                       jint) {
  engine::EngineSession::Call call("changeTotalMoney");
}

JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_didReceiveRewardResponse(
    JNIEnv* env, jobject, jboolean, jstring iconUrl, jstring appName, jstring appUrl, jstring appId,
    jstring localUrl) {
  engine::EngineSession::Call call("didReceiveRewardResponse");
  if (!call) return;
  engine::log(">>>>>>Response1");
  // Every text is copied (and its Java characters released) before the shared state changes.
  const std::string icon = QZBridge::stringFromJava(env, iconUrl, "reward icon url");
  const std::string name = QZBridge::stringFromJava(env, appName, "reward app name");
  const std::string url = QZBridge::stringFromJava(env, appUrl, "reward app url");
  const std::string id = QZBridge::stringFromJava(env, appId, "reward app id");
  const std::string local = QZBridge::stringFromJava(env, localUrl, "reward app local url");
  GameSharedService* shared = GameSharedService::getGameInstance();
  shared->setPreparedForRewardDownload(true);
  shared->setRewardInfoCorrect(true);
  shared->setRewardIconUrl(icon.c_str());
  shared->setRewardAppName(name.c_str());
  shared->setRewardAppUrl(url.c_str());
  shared->setRewardAppLocalUrl(local.c_str());
  shared->setRewardAppID(id.c_str());
}

JNIEXPORT void JNICALL
Java_com_tessel_velto_template_PubShareService_didFailToReceiveRewardResponse(JNIEnv*, jobject) {
  engine::EngineSession::Call call("didFailToReceiveRewardResponse");
  if (!call) return;
  engine::log(">>>>>>Response3");
  GameSharedService* shared = GameSharedService::getGameInstance();
  shared->setPreparedForRewardDownload(true);
  shared->setRewardInfoCorrect(false);
}

JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_didCompleteVideo(JNIEnv*, jobject) {
  engine::EngineSession::Call call("didCompleteVideo");
  if (!call) return;
  GameSharedService::getGameInstance()->onVideoCompleted();
}

JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_showWarnVideo(JNIEnv*, jobject) {
  engine::EngineSession::Call call("showWarnVideo");
  if (!call) return;
  QZAutoWarnVideo::getInstance()->showWarnVideo();
}

JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_removeWarnVideo(JNIEnv*, jobject) {
  engine::EngineSession::Call call("removeWarnVideo");
  if (!call) return;
  QZAutoWarnVideo::getInstance()->removeWarn();
}

// The shared state's own onUnityAdsVideoCompleted is a different reward path: not called here.
JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_onUnityAdsVideoCompleted(JNIEnv*,
                                                                                               jobject) {
  engine::EngineSession::Call call("onUnityAdsVideoCompleted");
  if (!call) return;
  GameSharedService::getGameInstance()->onVideoCompleted();
}

JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_endDirector(JNIEnv*, jobject) {
  engine::EngineSession::Call call("endDirector");
  if (!call) return;
  engine::log("---endDirector");
  QKSpread::schedulePrincessNotification();
}

JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_setWritablePaht(JNIEnv* env, jobject,
                                                                                      jstring path) {
  const std::string dir = QZBridge::stringFromJava(env, path, "writable path");
  const std::string why = writablePathRefusal(dir);
  if (!why.empty()) {
    engine::logError("Java side: writable path \"%s\" refused (%s); keeping %s", dir.c_str(), why.c_str(),
                     engine::FileUtils::getInstance()->getWritablePath().c_str());
    return;
  }
  engine::FileUtils::getInstance()->setWritablePath(dir);
}

}  // extern "C"
