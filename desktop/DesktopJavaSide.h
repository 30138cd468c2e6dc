// The phone's Java side played on the desktop: a Java bridge backend on which every static method
// of QKJni exists. Each call logs one line with its arguments. A rewarded video "plays" on a
// thread of its own, shown by the device's notice (the window's title) while it lasts, and then
// reports through the library's exported native method
// PubShareService.didCompleteVideo, as the Java side reports from its own thread; the exit
// confirmation asks the device's yes-or-no question (a Yes/No box in a window) and ends the
// director only on yes: no, Escape, closing the box or nobody to ask keep the game playing.
//
// Limits: no ads, analytics, sharing or notifications happen; one video plays at a time (a request
// while one plays is logged and dropped); no app counts as installed; the album path is empty.
// Create it with std::make_shared: the methods it hands out keep it alive. Its destructor stops a
// playing video without a report and waits for the video's thread; so does the end of the engine
// session in which a video was asked for, so that no video thread outlives its session.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/services/JavaBridge.h"

class DesktopJavaSide : public engine::JavaBackend, public std::enable_shared_from_this<DesktopJavaSide> {
 public:
  explicit DesktopJavaSide(std::string appVersion = "1.0", double videoSeconds = 2.0);
  ~DesktopJavaSide() override;
  DesktopJavaSide(const DesktopJavaSide&) = delete;
  DesktopJavaSide& operator=(const DesktopJavaSide&) = delete;

  bool isVideoPlaying() const;

  // --- engine::JavaBackend ---
  const char* name() const override { return "desktop"; }
  std::shared_ptr<engine::JavaBackendMethod> findStatic(const std::string& classPath,
                                                        const std::string& method,
                                                        const std::string& signature,
                                                        const engine::JavaSignature& parsed,
                                                        std::string& why) override;

 private:
  class Method;
  // Shared with the video's thread, so the thread never touches this object itself.
  struct Video {
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool playing = false;
  };

  engine::JavaValue handle(const std::string& method, const engine::JavaArgs& args);
  void playVideo();
  // Stops a playing video without a report and joins its thread; later videos play again.
  void stopVideoThread();
  static void stopVideosOfSession();
  void confirmExitAndEnd();

  std::string appVersion_;
  double videoSeconds_;
  std::shared_ptr<Video> video_;
  std::mutex threadMutex_;  // guards videoThread_
  std::thread videoThread_;
};
