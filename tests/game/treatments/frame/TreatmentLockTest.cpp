// The locked tool on its own, with a plain node as the handlers' target and no treatment scene:
// the hidden done button and its arrow, the badge, the key in the store, and the video notice.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/MenuItem.h"
#include "treatments/frame/TreatmentLock.h"

namespace {

// Must match the notice name that the lock observes, or the posts below would reach no handler.
const char* const kVideoNotice = "NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL";
const char* const kKey = "LOCK_TEST_UNLOCK";

// Stands in for a treatment scene. Its two handlers have the signature that the selectors need and
// do nothing but count, so a handler called twice shows as 2.
class Target : public engine::Layer {
 public:
  static Target* create() { return engine::createAutoreleased<Target>(); }
  void done(engine::Ref*) { ++dones; }
  void video(engine::Ref*) { ++videos; }
  int dones = 0;
  int videos = 0;
};

class Treatment_Lock : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Scene* scene = engine::Scene::create();
    target_ = Target::create();
    tool_ = engine::Sprite::create("foot_xzt_mj.png");
    scene->addChild(target_);
    target_->addChild(tool_);
    tool_->setPosition(200, 200);
    driver().runScene(scene);
  }

  Target* target_ = nullptr;
  engine::Sprite* tool_ = nullptr;
};

TEST_F(Treatment_Lock, WithoutALockedToolItIsUnlockedAndStoresNothing) {
  // Neither lock() nor buildDoneButton() is called, so each method below has to cope without a
  // tool, a key or a button.
  TreatmentLock lock(target_, engine::menuSelector(&Target::done), engine::menuSelector(&Target::video));
  EXPECT_FALSE(lock.hasLockedTool());
  EXPECT_EQ(lock.lockedStep(), -1);
  EXPECT_TRUE(lock.isUnlocked());
  lock.setUnlocked();
  EXPECT_FALSE(driver().reloadStore()->getBoolForKey(kKey, false));
  lock.showDoneButton(true);  // no button: nothing to show, nothing breaks
  lock.setBadgeVisible(true);
  lock.hideDoneArrow();
}

TEST_F(Treatment_Lock, DoneButtonBadgeKeyAndTheVideoNotice) {
  TreatmentLock lock(target_, engine::menuSelector(&Target::done), engine::menuSelector(&Target::video));
  // The button can be built before any tool is locked. It starts hidden, and showDoneButton()
  // brings it out.
  ASSERT_TRUE(lock.buildDoneButton(target_, engine::Size(640, 960), 100));
  engine::MenuItemImage* done = lock.doneButton();
  ASSERT_NE(done, nullptr);
  EXPECT_FALSE(done->isVisible());
  ASSERT_NE(lock.doneArrow(), nullptr);
  EXPECT_EQ(lock.doneArrow()->getParent(), done);

  // Step 3, with the badge at z 2 on the tool. The step is only remembered and handed back by
  // lockedStep(), so no list of tools is needed here.
  lock.lock(3, kKey, tool_, 2);
  EXPECT_EQ(lock.lockedStep(), 3);
  EXPECT_FALSE(lock.isUnlocked());
  ASSERT_NE(lock.badge(), nullptr);
  EXPECT_EQ(lock.badge()->getParent(), tool_);
  EXPECT_EQ(lock.badge()->getLocalZOrder(), 2);
  EXPECT_FLOAT_EQ(lock.badge()->getPositionX(), tool_->getContentSize().width * 0.5f);

  lock.showDoneButton(true);
  driver().tap(done);
  EXPECT_EQ(target_->dones, 1);
  lock.hideDoneArrow();
  EXPECT_FALSE(lock.doneArrow()->isVisible());

  // Observed once however often it starts; after the stop the notice reaches nobody.
  lock.startObservingVideo();
  lock.startObservingVideo();
  // One post after two starts. Had the second start added another observer, the count would be 2.
  engine::NotificationCenter::getInstance()->postNotification(kVideoNotice);
  driver().step();
  EXPECT_EQ(target_->videos, 1);
  lock.stopObservingVideo();
  engine::NotificationCenter::getInstance()->postNotification(kVideoNotice);
  // The frame gives a handler that is put off time to run, so the unchanged count is not just a
  // check made too early.
  driver().step();
  EXPECT_EQ(target_->videos, 1);

  lock.setUnlocked();
  EXPECT_TRUE(lock.isUnlocked());
  // Reading through a reloaded store shows that setUnlocked() has saved the key and not merely
  // changed it in memory.
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey(kKey, false));
}

}  // namespace
