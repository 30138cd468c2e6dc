/*
 * Builds animations from picture names and from existing sprite frames, checks how frame units,
 * unit delay and loops multiply into a duration, and follows one animation through the cache until
 * it is removed.
 */
#include "engine/render/Texture2D.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrame.h"
#include "support/PicturesFixture.h"

using namespace engine;
using pictures_test::Engine_Pictures;

TEST_F(Engine_Pictures, AnimationsFromFileNamesTimeByUnitsAndLoops) {
  writeCatalogue("walk_%d.png 1-3 20x30\n");
  Animation* walk = Animation::create();
  ASSERT_NE(walk, nullptr);
  for (int i = 1; i <= 3; ++i)
    EXPECT_TRUE(walk->addSpriteFrameWithFile("walk_" + std::to_string(i) + ".png"));
  // The catalogue range stops at 3 and no such file exists, so the add fails and leaves the frame
  // list as it was.
  EXPECT_FALSE(walk->addSpriteFrameWithFile("walk_4.png"));
  ASSERT_EQ(walk->getFrames().size(), 3u);
  EXPECT_EQ(walk->getFrames()[1]->getSpriteFrame()->getTexture()->getKey(), "walk_2.png");
  EXPECT_EQ(walk->getFrames()[1]->getSpriteFrame()->getRect(), Rect(0, 0, 20, 30));
  EXPECT_EQ(walk->getFrames()[0]->getDelayUnits(), 1);

  walk->setDelayPerUnit(0.1f);
  walk->setLoops(2);
  // Three frames of one unit each at 0.1 s, played twice: 3 * 0.1 * 2 = 0.6 s.
  EXPECT_FLOAT_EQ(walk->getTotalDelayUnits(), 3);
  EXPECT_FLOAT_EQ(walk->getDuration(), 0.6f);
  EXPECT_FALSE(walk->getRestoreOriginalFrame());

  std::vector<SpriteFrame*> frames;
  for (AnimationFrame* f : walk->getFrames()) frames.push_back(f->getSpriteFrame());
  // A null entry is skipped without failing the whole animation: four entries give three frames,
  // and 3 * 0.25 s in one loop is 0.75 s.
  frames.push_back(nullptr);
  Animation* copy = Animation::createWithSpriteFrames(frames, 0.25f);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getFrames().size(), 3u);
  EXPECT_EQ(copy->getLoops(), 1u);
  EXPECT_FLOAT_EQ(copy->getDuration(), 0.75f);
  EXPECT_EQ(AnimationFrame::create(nullptr, 1), nullptr);

  // The cache keeps an animation past the frame's drain; a miss is logged once.
  AnimationCache::getInstance()->addAnimation(walk, "walk");
  drain();
  Animation* kept = AnimationCache::getInstance()->getAnimation("walk");
  // The cache hands back the same object, not a copy.
  ASSERT_EQ(kept, walk);
  EXPECT_EQ(kept->getFrames().size(), 3u);
  AnimationCache::getInstance()->removeAnimation("walk");
  EXPECT_EQ(AnimationCache::getInstance()->getAnimation("walk"), nullptr);
  EXPECT_EQ(AnimationCache::getInstance()->getAnimation("walk"), nullptr);
  EXPECT_EQ(logLinesWith("no animation named walk"), 1);
}
