// Every game's scene caches the pictures of its end (the game-over panel and the mode's result
// panel) when it is built, so that they are ready before the pop-ups open.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/TextureCache.h"
#include "game/support/RoadGameFixture.h"

namespace {

class MiniGame_BaseLayer : public RoadGameTest {};

TEST_F(MiniGame_BaseLayer, EveryGameCachesItsEndPanelsWhenBuilt) {
  for (bool practice : {true, false}) {
    for (int gameId = 1; gameId <= kMiniGameCount; ++gameId) {
      SCOPED_TRACE(std::to_string(gameId) + (practice ? " practice" : " challenge"));
      engine::TextureCache::getInstance()->removeAllTextures();
      start<engine::Node>(gameId, practice, 10);
      for (const char* panel : {"newpannel.png", practice ? "resultBar.png" : "ui_jstkt.png"})
        EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey(MiniGameUtil::getUICommonPath(panel)),
                  nullptr)
            << panel;
    }
  }
}

}  // namespace
