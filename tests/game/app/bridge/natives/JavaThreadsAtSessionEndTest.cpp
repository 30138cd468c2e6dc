// Java threads calling the exported natives while the engine session ends and starts again, as
// the Java side's threads do at the app's exit and relaunch: nothing they reach may be freed
// under them (run under the address sanitizer, this is where a freed director would show).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/bridge/natives/PubShareServiceNatives.h"
#include "engine/base/EngineSession.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "state/GameSharedService.h"

namespace {

TEST(Game_JavaThreadsAtSessionEnd, FourThreadsCallingInAcrossTwentyEndsReachNoFreedObject) {
  std::atomic<int> dropped{0};
  engine::setLogEcho(false);
  engine::LogSink previous = engine::setLogSink([&dropped](engine::LogLevel, const std::string& line) {
    if (line.find("no engine session") != std::string::npos) ++dropped;
  });
  engine::Director::reset();

  std::atomic<bool> stop{false};
  std::atomic<long> calls{0};
  std::vector<std::thread> javaThreads;
  for (int t = 0; t < 4; ++t) {
    javaThreads.emplace_back([&stop, &calls, t] {
      while (!stop.load()) {
        switch ((calls.fetch_add(1) + t) % 5) {
          case 0:
            Java_com_tessel_velto_template_PubShareService_didCompleteVideo(nullptr, nullptr);
            break;
          case 1:
            Java_com_tessel_velto_template_PubShareService_showWarnVideo(nullptr, nullptr);
            break;
          case 2:
            Java_com_tessel_velto_template_PubShareService_removeWarnVideo(nullptr, nullptr);
            break;
          case 3:
            Java_com_tessel_velto_template_PubShareService_didFailToReceiveRewardResponse(nullptr, nullptr);
            break;
          default:
            engine::Director::performOnEngineThread([] {});
            break;
        }
      }
    });
  }
  for (int session = 0; session < 20; ++session) {
    engine::Director* director = engine::Director::getInstance();
    engine::Node* root = engine::Node::create();
    director->setNotificationNode(root);
    GameSharedService::getGameInstance()->setNotificationRootNode(root);
    // Frames run until the threads have called in during this session, however loaded the machine.
    const long before = calls.load();
    for (int frame = 0; frame < 4 || calls.load() < before + 8; ++frame) {
      director->mainLoop(1.0 / 60);
      std::this_thread::yield();
    }
    engine::Director::reset();
  }
  while (dropped.load() == 0) std::this_thread::yield();  // calls after the last end
  stop = true;
  for (std::thread& t : javaThreads) t.join();

  EXPECT_GT(dropped.load(), 0);  // calls with no session were dropped, and said so
  EXPECT_FALSE(engine::EngineSession::isOpen());
  engine::setLogSink(previous);
  engine::setLogEcho(true);
}

}  // namespace
