// The shipped placeholder list as a player sees it: an image-digit label reads, and the pictures
// that lie over something a player must see let it through; the bomb cloud is no cloud.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Placeholders.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTest.h"
#include "engine/testing/TestDriver.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"

namespace {

using engine::Color4B;
using engine::Image;
using engine::PlaceholderLook;

// The frame's pixels under a node's picture, its position centred.
std::vector<Color4B> pixelsUnder(const Image& frame, const engine::Node* node) {
  const engine::Vec2 centre = engine::test::TestDriver::worldCenter(node);
  const engine::Size size = node->getContentSize();
  std::vector<Color4B> out;
  const int x0 = static_cast<int>(centre.x - size.width / 2),
            y0 = static_cast<int>(centre.y - size.height / 2);
  for (int y = y0; y < y0 + static_cast<int>(size.height); ++y)
    for (int x = x0; x < x0 + static_cast<int>(size.width); ++x)
      out.push_back(frame.pixel(x, frame.height() - 1 - y));
  return out;
}

class Assets_PlaceholderList : public engine::test::EngineTest {
 protected:
  const engine::PlaceholderCatalogue& list() { return engine::TextureCache::getInstance()->getCatalogue(); }
  Image picture(const std::string& name) {
    engine::Size points;
    EXPECT_TRUE(list().find(name, points)) << name;
    return engine::makePlaceholderImage(name, points, 1, list().look(name));
  }
};

}  // namespace

TEST_F(Assets_PlaceholderList, ADigitLabelShowing120ReadsAsThreeDigits) {
  engine::Scene* scene = engine::Scene::create();
  MiniGameImageLabelSprite* label = MiniGameImageLabelSprite::digits("time_");
  ASSERT_NE(label, nullptr);
  label->setPosition(320, 480);
  scene->addChild(label);
  driver().runScene(scene);
  label->showNumber(120, kVQImageLabelSpriteTextAlignmentCenter);
  driver().step();
  const std::vector<engine::Node*>& glyphs = label->getChildren();
  ASSERT_EQ(glyphs.size(), 3u);
  const Image frame = driver().frame();
  std::vector<std::vector<Color4B>> seen;
  for (const engine::Node* glyph : glyphs) seen.push_back(pixelsUnder(frame, glyph));
  const std::vector<Color4B> empty(seen[0].size(), frame.pixel(0, 0));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_NE(seen[i], empty) << "glyph " << i << " is an empty box";
    for (std::size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " and " << j;
  }
}

TEST_F(Assets_PlaceholderList, PicturesOverWhatMustBeSeenAreSeeThrough) {
  const char* const overTargets[] = {
      "face_xzt_sg.png",     // the hand's idle shower, over three nails
      "back_bz.png",         // the back's cloth, over a water drop
      "foot_tool_sp.png",    // the foot's fish tank
      "foot_tool_mt.png",    // and bucket, over the soaking foot
      "common/ui_gift.png",  // over a tool on the desk
      "ui_yw.png",           // the title's logo, over the music button
  };
  for (const char* name : overTargets) {
    SCOPED_TRACE(name);
    const Image image = picture(name);
    EXPECT_LT(image.pixel(image.width() / 2, image.height() * 2 / 3).a, 128);
  }
}

TEST_F(Assets_PlaceholderList, TheBombCloudLooksUnlikeACloud) {
  const PlaceholderLook cloud = list().look("MiniGames/JumpLadder/yun1.png");
  const PlaceholderLook bomb = list().look("MiniGames/JumpLadder/yun5.png");
  EXPECT_NE(cloud.kind, bomb.kind);
  const Image a = picture("MiniGames/JumpLadder/yun1.png"), b = picture("MiniGames/JumpLadder/yun5.png");
  const Color4B light = a.pixel(a.width() / 2, a.height() - 8), dark = b.pixel(b.width() / 2, b.height() - 8);
  EXPECT_GT(light.r + light.g + light.b, 3 * 200);
  EXPECT_LT(dark.r + dark.g + dark.b, 3 * 80);
}
