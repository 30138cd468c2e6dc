// Frame animations on a sprite: when each frame shows, loops, and what is left at the end.
#include <vector>

#include "ActionsFixture.h"
#include "engine/actions/Animate.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {
namespace {

using Engine_Actions = testing_actions::ActionsTest;

// A strip of four 16x16 frames; the sprite starts on the last one, which the animation lacks.
class AnimateStrip {
 public:
  AnimateStrip() {
    Texture2D* texture = Texture2D::createWithImage(Image(64, 16, Color4B(255, 0, 0, 255)), "strip");
    for (int i = 0; i < 4; ++i) {
      held.emplace_back(SpriteFrame::createWithTexture(texture, Rect(16.0f * i, 0, 16, 16)));
      frames.push_back(held.back().get());
    }
  }
  // Index of the strip frame the sprite shows, or -1.
  int shown(const Sprite* sprite) const {
    for (int i = 0; i < 4; ++i)
      if (sprite->isFrameDisplayed(frames[static_cast<std::size_t>(i)])) return i;
    return -1;
  }
  std::vector<SpriteFrame*> frames;
  std::vector<RefPtr<SpriteFrame>> held;  // frames outlive the pool drain at each frame's end
};

TEST_F(Engine_Actions, AnimateShowsFrameIAtIDelaysAndRestoresOnlyWhenAsked) {
  for (bool restore : {false, true}) {
    SCOPED_TRACE(restore);
    AnimateStrip strip;
    Sprite* sprite = Sprite::createWithSpriteFrame(strip.frames[3]);
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    Animation* animation =
        Animation::createWithSpriteFrames({strip.frames[0], strip.frames[1], strip.frames[2]}, 0.05f, 2);
    ASSERT_NE(animation, nullptr);
    animation->setRestoreOriginalFrame(restore);
    Animate* animate = Animate::create(animation);
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    sprite->runAction(animate);

    // 0.05 s is exactly 3 frames: picture i shows from frame 3 i + 1 on, a loop is 9 frames.
    std::vector<int> seen;
    for (int i = 0; i < 18; ++i) {
      frames(1);
      seen.push_back(strip.shown(sprite));
    }
    std::vector<int> expected = {0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1, 1, 1, 2, 2, 2, restore ? 3 : 2};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
  }
}

TEST_F(Engine_Actions, AnimateOnANodeThatIsNoSpriteDoesNothing) {
  AnimateStrip strip;
  Animation* animation = Animation::createWithSpriteFrames({strip.frames[0], strip.frames[1]}, 0.05f);
  node->runAction(Animate::create(animation));
  frames(10);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Engine_Actions, AnimateReversePlaysTheFramesBackwards) {
  AnimateStrip strip;
  Sprite* sprite = Sprite::createWithSpriteFrame(strip.frames[3]);
  scene->addChild(sprite);
  Animation* animation = Animation::createWithSpriteFrames({strip.frames[0], strip.frames[1]}, 0.05f);
  sprite->runAction(Animate::create(animation)->reverse());
  frames(1);
  EXPECT_EQ(strip.shown(sprite), 1);
  frames(3);
  EXPECT_EQ(strip.shown(sprite), 0);
}

TEST_F(Engine_Actions, AnimateReverseKeepsEachFramesDelay) {
  AnimateStrip strip;
  Sprite* sprite = Sprite::createWithSpriteFrame(strip.frames[3]);
  scene->addChild(sprite);
  Animation* animation = Animation::create();
  animation->addFrame(AnimationFrame::create(strip.frames[0], 1));
  animation->addFrame(AnimationFrame::create(strip.frames[1], 3));  // 0.15 s = 9 frames
  animation->setDelayPerUnit(0.05f);
  sprite->runAction(Animate::create(animation)->reverse());
  frames(8);  // the next frame starts at exactly 0.15 s, in frame 9
  EXPECT_EQ(strip.shown(sprite), 1);
  frames(1);
  EXPECT_EQ(strip.shown(sprite), 0);
}

}  // namespace
}  // namespace engine
