/*
 * Answers the game's static Java calls in two stages: findStatic checks a lookup against one table
 * and hands out a Method, and invoking that Method goes to handle, which picks the effect by name.
 * The same table later supplies the type of the default answer. Playing a video starts a thread
 * that shares only a small locked state with its owner, where one flag marks a running video and
 * another asks it to stop. The destructor and the session-end callback both stop it through that
 * flag before dealing with the thread.
 */
#include "DesktopJavaSide.h"

#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "app/bridge/natives/PubShareServiceNatives.h"
#include "engine/base/Log.h"
#include "engine/base/SessionServices.h"
#include "engine/scene/Director.h"
#include "engine/services/Device.h"

namespace {

const char kClassPath[] = "com/tessel/velto/template/QKJni";

struct KnownMethod {
  const char* name;
  // JNI descriptor, compared as exact text: "(ZI)V" takes a boolean and an int and returns
  // nothing.
  const char* signature;
};

// Every static method of QKJni the game reaches.
const KnownMethod kMethods[] = {
    {"showMCAdStickee", "(ZI)V"},
    {"loadInmobi", "()V"},
    {"showInmobi", "(Z)V"},
    {"loadAD", "()V"},
    {"removeAD", "()V"},
    {"showAD", "(Z)V"},
    {"showMoreApp", "()V"},
    {"loadChartBoost", "()V"},
    {"showTJ", "()V"},
    {"isCacheRewardedVideo", "()Z"},
    {"loadRewardedVideo", "()V"},
    {"showUnityAds", "()V"},
    {"canShare", "()Z"},
    {"showPickPhotoWindow", "()V"},
    {"saveToAlbumWithFile", "(Ljava/lang/String;)V"},
    {"shareByEmailWithFile", "(Ljava/lang/String;)V"},
    {"showNativeShareUI", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {"showExitConfirmDlg", "()V"},
    {"moveAdTop", "()V"},
    {"moveAdDown", "()V"},
    {"showLoadingIndicator", "()V"},
    {"hideLoadingIndicator", "()V"},
    {"openFullVersionURL", "()V"},
    {"shouldShowReward", "()Z"},
    {"loadRewardRequest", "(Ljava/lang/String;)V"},
    {"cancleRewardRequest", "()V"},
    {"showADInterstritial", "()V"},
    {"openZyphrUrl", "()V"},
    {"addToScreen", "()V"},
    {"logFlurryTimedEvent", "(Ljava/lang/String;)V"},
    {"logFlurryEvent", "(Ljava/lang/String;)V"},
    {"endFlurryTimedEvent", "(Ljava/lang/String;)V"},
    {"setLocalNotification", "(ILjava/lang/String;Ljava/lang/String;I)V"},
    {"cancelLocalNotification", "(I)V"},
    {"cancelIssuedNotification", "(I)V"},
    {"getAlbumPath", "()Ljava/lang/String;"},
    {"isChargingBoostOpen", "()Z"},
    {"showChargingBoostAlert", "()V"},
    {"isAppInstalled", "(Ljava/lang/String;)Z"},
    {"getAppVersion", "()Ljava/lang/String;"},
    {"showPrivacyPolicy", "()V"},
};

// The sides that played a video in this engine session; its end stops and joins their threads.
std::mutex gSessionSidesMutex;
// Weak, so the list keeps no side alive. A side is added for each video it starts; stopping it a
// second time finds no thread left to join.
std::vector<std::weak_ptr<DesktopJavaSide>> gSessionSides;

// Searches by name alone, which is enough while no name appears twice in the table; an overload
// would also need its signature compared.
const KnownMethod* knownMethod(const std::string& name) {
  for (const KnownMethod& m : kMethods)
    if (name == m.name) return &m;
  return nullptr;
}

std::string describeCall(const std::string& method, const engine::JavaArgs& args) {
  std::string line = "QKJni." + method + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += ", ";
    line += args[i].toString();
  }
  return line + ")";
}

}  // namespace

// Binds one method name to its side. The owning pointer means the side's destructor cannot run
// while a handed-out method still exists.
class DesktopJavaSide::Method : public engine::JavaBackendMethod {
 public:
  Method(std::shared_ptr<DesktopJavaSide> side, std::string name)
      : side_(std::move(side)), name_(std::move(name)) {}
  bool invoke(const engine::JavaArgs& args, engine::JavaValue& result) override {
    result = side_->handle(name_, args);
    return true;
  }

 private:
  std::shared_ptr<DesktopJavaSide> side_;
  std::string name_;
};

// A negative, infinite or NaN length becomes 0, so the timed wait gets a usable duration and such
// a video completes at once.
DesktopJavaSide::DesktopJavaSide(std::string appVersion, double videoSeconds)
    : appVersion_(std::move(appVersion)),
      videoSeconds_(std::isfinite(videoSeconds) && videoSeconds > 0 ? videoSeconds : 0.0),
      video_(std::make_shared<Video>()) {}

DesktopJavaSide::~DesktopJavaSide() {
  {
    // Set under the mutex so that the video's thread cannot miss the wake-up between testing the
    // flag and going to sleep.
    std::lock_guard<std::mutex> lock(video_->mutex);
    video_->stopping = true;
  }
  video_->wake.notify_all();
  std::lock_guard<std::mutex> lock(threadMutex_);
  if (!videoThread_.joinable()) return;
  // A completion hook that dropped the last owner runs us on the video's thread itself.
  if (videoThread_.get_id() == std::this_thread::get_id())
    videoThread_.detach();
  else
    videoThread_.join();
}

// Stays true until the completion report has returned, not just until the wait ends.
bool DesktopJavaSide::isVideoPlaying() const {
  std::lock_guard<std::mutex> lock(video_->mutex);
  return video_->playing;
}

std::shared_ptr<engine::JavaBackendMethod> DesktopJavaSide::findStatic(const std::string& classPath,
                                                                       const std::string& method,
                                                                       const std::string& signature,
                                                                       const engine::JavaSignature&,
                                                                       std::string& why) {
  if (classPath != kClassPath) {
    why = "the desktop Java side has no class " + classPath;
    return nullptr;
  }
  const KnownMethod* known = knownMethod(method);
  if (known == nullptr) {
    why = "QKJni has no method " + method;
    return nullptr;
  }
  // A known name with another signature is refused, and the reason quotes the right one: asking
  // for showAD as "()V" gives "QKJni.showAD is (Z)V".
  if (signature != known->signature) {
    why = "QKJni." + method + " is " + known->signature;
    return nullptr;
  }
  // Yields null rather than throwing when no shared_ptr owns this object, so the lookup can fail
  // with a reason.
  std::shared_ptr<DesktopJavaSide> self = weak_from_this().lock();
  if (!self) {
    why = "the desktop Java side was not made with std::make_shared";
    return nullptr;
  }
  return std::make_shared<Method>(std::move(self), method);
}

engine::JavaValue DesktopJavaSide::handle(const std::string& method, const engine::JavaArgs& args) {
  engine::log("desktop Java side: %s", describeCall(method, args).c_str());
  if (method == "loadRewardedVideo") {
    playVideo();
  } else if (method == "showExitConfirmDlg") {
    confirmExitAndEnd();
  } else if (method == "isCacheRewardedVideo" || method == "canShare") {
    return engine::JavaValue(true);
  } else if (method == "getAppVersion") {
    return engine::JavaValue(appVersion_);
  }
  // Everything else has nothing to do here; queries answer false or an empty text.
  const KnownMethod* known = knownMethod(method);
  // The video and exit branches also arrive here. The zero value follows the descriptor's return
  // type: "()Z" answers false.
  engine::JavaSignature parsed;
  std::string why;
  if (known != nullptr && engine::JavaSignature::parse(known->signature, parsed, why))
    return engine::JavaValue::zero(parsed.result);
  return engine::JavaValue();
}

void DesktopJavaSide::playVideo() {
  std::shared_ptr<Video> video = video_;
  {
    // Test and set happen under one lock, so two simultaneous requests cannot both start a video.
    std::lock_guard<std::mutex> lock(video->mutex);
    if (video->playing || video->stopping) {
      engine::log("desktop Java side: a rewarded video is already playing");
      return;
    }
    video->playing = true;
  }
  {
    std::lock_guard<std::mutex> lock(gSessionSidesMutex);
    // Listed before the thread starts, so a session end can find the side as soon as there is
    // something to stop.
    gSessionSides.push_back(weak_from_this());
  }
  engine::registerSessionService(&DesktopJavaSide::stopVideosOfSession);
  std::lock_guard<std::mutex> lock(threadMutex_);
  // The previous video has reported and is only leaving its thread.
  if (videoThread_.joinable()) videoThread_.join();
  const auto length = std::chrono::duration<double>(videoSeconds_);
  // Outside the game's scenes: the game shows nothing of its own while a video plays.
  engine::Device::showNotice("rewarded video playing");
  // Captures the shared state and not this object, so a detached thread can still finish after the
  // side is destroyed.
  videoThread_ = std::thread([video, length] {
    bool stopped;
    {
      std::unique_lock<std::mutex> lock(video->mutex);
      // The predicate absorbs spurious wake-ups. The result is true only if a stop was requested;
      // running the full length gives false, which leads to the report.
      stopped = video->wake.wait_for(lock, length, [&] { return video->stopping; });
    }
    engine::Device::showNotice("");
    if (stopped) {
      engine::log("desktop Java side: rewarded video stopped before its end");
    } else {
      engine::log("desktop Java side: rewarded video completed");
      // As the phone's Java side does: the library hands the work to the engine's next frame.
      Java_com_tessel_velto_template_PubShareService_didCompleteVideo(nullptr, nullptr);
    }
    std::lock_guard<std::mutex> lock(video->mutex);
    video->playing = false;
  });
}

void DesktopJavaSide::stopVideoThread() {
  {
    std::lock_guard<std::mutex> lock(video_->mutex);
    video_->stopping = true;
  }
  video_->wake.notify_all();
  {
    std::lock_guard<std::mutex> lock(threadMutex_);
    // A thread cannot join itself, hence the id check. The video's thread never takes
    // threadMutex_, so holding it during the join cannot deadlock.
    if (videoThread_.joinable() && videoThread_.get_id() != std::this_thread::get_id()) videoThread_.join();
  }
  // Cleared only after the join: earlier, the waiting thread could wake, see no stop request and
  // play on to its report. Left set, it would make playVideo refuse every later request.
  std::lock_guard<std::mutex> lock(video_->mutex);
  video_->stopping = false;
}

void DesktopJavaSide::stopVideosOfSession() {
  std::vector<std::weak_ptr<DesktopJavaSide>> sides;
  {
    std::lock_guard<std::mutex> lock(gSessionSidesMutex);
    // Taking the whole list leaves it empty for the next session and lets the joins below run
    // without holding the list's mutex.
    sides.swap(gSessionSides);
  }
  for (const auto& weak : sides)
    if (std::shared_ptr<DesktopJavaSide> side = weak.lock()) side->stopVideoThread();
}

void DesktopJavaSide::confirmExitAndEnd() {
  const bool yes = engine::Device::askYesNo("Do you want to leave the game?", "Exit");
  engine::log("desktop Java side: exit answered %s", yes ? "yes" : "no");
  if (yes) engine::Director::getInstance()->end();
}
