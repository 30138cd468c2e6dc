/*
 * Gathers the scaling, path, picture and layout helpers that the mini-games call while building
 * their scenes. The scaleLayerTo functions all go through anchorAt, which takes one fit scale and
 * splits the room left over by two shares. The path builders share fill, and button and, by
 * default, sprite find their pictures through getUICommonPath. Helpers that take nodes check them
 * for null before use, and nothing is kept between calls.
 */
#include "minigames/shell/MiniGameUtil.h"

#include <cstdint>

#include "app/toolkit/QZUtilities.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Device.h"
#include "engine/services/Random.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

int createRandomInt(int min, int max) {
  if (max < min) {
    engine::logError("createRandomInt: max %d below min %d, gives min", max, min);
    return min;
  }
  // The span can be 2^32 (the full int range): count in 64 bits.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1;
  std::uint64_t draw = engine::arc4random();
  // A span of 2^32 skips this block, since each 32-bit draw then stands for exactly one result.
  // For a span of 6, 2^32 % 6 is 4, so limit is 4294967292 and the top four draws are thrown back.
  if (span < (std::uint64_t{1} << 32)) {
    // Redraw the top sliver that would make the low values likelier.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - (std::uint64_t{1} << 32) % span;
    while (draw >= limit) draw = engine::arc4random();
    // The draws left fill whole groups of span, so the remainder is even. With min 1 and max 6, a
    // draw of 13 leaves 1 and gives 2.
    draw %= span;
  }
  // Added in 64 bits because the draw may not fit an int: min -2147483648 plus draw 4294967295 is
  // 2147483647.
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw));
}

float dynamicValue(float x) { return x + x; }

namespace {

engine::Size window() { return engine::Director::getInstance()->getWinSize(); }

// Shared by the six scaleLayerTo functions. With the fit scale, one axis has no spare room and the
// other has some or none. A 640 x 960 design in a 640 x 1136 window gets scale 1 and 176 points of
// spare height: yShare 1 puts the layer at y 176, against the top, and yShare 0 at y 0. The anchor
// must be (0, 0), as the position computed is that of the lower left corner.
void anchorAt(engine::Node* layer, const engine::Size& design, float xShare, float yShare) {
  if (layer == nullptr) return;
  const float s = MiniGameUtil::calculateFitScaleTimes(design);
  const engine::Size w = window();
  layer->setAnchorPoint(engine::Vec2(0, 0));
  layer->setScale(s);
  // xShare / yShare: how much of the spare room lies left of / below the layer.
  layer->setPosition((w.width - design.width * s) * xShare, (w.height - design.height * s) * yShare);
}

// A null file name gives the bare folder path rather than building a string from null.
std::string fill(const char* pattern, const char* file) {
  std::string path(pattern);
  path += file != nullptr ? file : "";
  return path;
}

}  // namespace

float MiniGameUtil::calculateFillScaleTimes(const engine::Size& design) {
  return QZUtilities::calculateFillScaleTimes(design);
}

// The smaller ratio keeps the whole design inside the window. For 640 x 960 in 768 x 1024 the
// ratios are 1.2 and about 1.067, so height decides. A design with a zero or negative side gives
// 1, which avoids the division.
float MiniGameUtil::calculateFitScaleTimes(const engine::Size& design) {
  if (design.width <= 0 || design.height <= 0) return 1.0f;
  const engine::Size w = window();
  const float byWidth = w.width / design.width;
  const float byHeight = w.height / design.height;
  return byWidth < byHeight ? byWidth : byHeight;
}

void MiniGameUtil::scaleLayerToMiddleBottom(engine::Node* layer, const engine::Size& design) {
  anchorAt(layer, design, 0.5f, 0);
}
void MiniGameUtil::scaleLayerToMiddleTop(engine::Node* layer, const engine::Size& design) {
  anchorAt(layer, design, 0.5f, 1);
}
void MiniGameUtil::scaleLayerToLeftTop(engine::Node* layer, const engine::Size& design) {
  anchorAt(layer, design, 0, 1);
}
void MiniGameUtil::scaleLayerToRightTop(engine::Node* layer, const engine::Size& design) {
  anchorAt(layer, design, 1, 1);
}
void MiniGameUtil::scaleLayerToLeftbottom(engine::Node* layer, const engine::Size& design) {
  anchorAt(layer, design, 0, 0);
}
void MiniGameUtil::scaleLayerToRightbottom(engine::Node* layer, const engine::Size& design) {
  anchorAt(layer, design, 1, 0);
}

// The set is ordered by pointer, so with several fingers down the one picked is not necessarily
// the first that landed. The point goes from view to GL to node space, in that order. A result of
// (0, 0) can also be a real touch at the node's origin, so callers can't use it to detect an empty
// set.
engine::Vec2 MiniGameUtil::getLocationByTouchesInNode(const std::set<engine::Touch*>& touches,
                                                      const engine::Node* node) {
  if (touches.empty() || node == nullptr || *touches.begin() == nullptr) return engine::Vec2(0, 0);
  const engine::Vec2 gl =
      engine::Director::getInstance()->convertToGL((*touches.begin())->getLocationInView());
  return node->convertToNodeSpace(gl);
}

std::string MiniGameUtil::convertIntToString(int value) { return QZUtilities::convertIntToString(value); }

bool MiniGameUtil::shouldShowHighRetinaImages() { return QZUtilities::shouldShowHighRetinaImages(); }

bool MiniGameUtil::isIpad() { return QZUtilities::isIpadShow(); }

// The comparison is strict: a window exactly 960 high gives false.
bool MiniGameUtil::isPhoneRetina() {
  return engine::Device::getPlatform() == engine::Device::Platform::IPhone && window().height > 960;
}

std::string MiniGameUtil::getUICommonPath(const char* file) { return fill("MiniGames/UICommon/", file); }
std::string MiniGameUtil::getGetJumpLadderPath(const char* file) {
  return fill("MiniGames/JumpLadder/", file);
}
std::string MiniGameUtil::getBirdFlyPath(const char* file) { return fill("MiniGames/BirdFly/", file); }
std::string MiniGameUtil::getJumpPath(const char* file) { return fill("MiniGames/Jump/", file); }
std::string MiniGameUtil::getBreakOutPath(const char* file) { return fill("MiniGames/BreakOut/", file); }
std::string MiniGameUtil::getFishingPath(const char* file) { return fill("MiniGames/Fishing/", file); }
std::string MiniGameUtil::getFindDiffPath(const char* file) {
  return fill("MiniGames/FindDifferences/", file);
}
std::string MiniGameUtil::getCardMemoryPath(const char* file) { return fill("MiniGames/CardMemory/", file); }
std::string MiniGameUtil::getSortingPath(const char* file) { return fill("MiniGames/Sorting/", file); }
std::string MiniGameUtil::getWhackBooPath(const char* file) { return fill("MiniGames/WhackBoo/", file); }
std::string MiniGameUtil::getGetThingPath(const char* file) { return fill("MiniGames/GetThing/", file); }

// With common false, file is taken as the full path and must not be null. The fallback sprite has
// no picture, so code that divides by its size has to allow for zero, as fullWidthBar does.
engine::Sprite* MiniGameUtil::sprite(const char* file, bool common) {
  const std::string path = common ? getUICommonPath(file) : std::string(file);
  engine::Sprite* made = engine::Sprite::create(path);
  if (made != nullptr) return made;
  engine::logError("MiniGameUtil: picture %s not found", path.c_str());
  return engine::Sprite::create();
}

// Unlike sprite, this has no empty fallback. The null it returns makes addMenu refuse the whole
// menu, so a screen can pass buttons on unchecked and test only the menu.
engine::MenuItemImage* MiniGameUtil::button(const char* normal, const char* pressed, engine::Ref* target,
                                            engine::SEL_MenuHandler selector) {
  engine::MenuItemImage* item =
      engine::MenuItemImage::create(getUICommonPath(normal), getUICommonPath(pressed), target, selector);
  if (item == nullptr) engine::logError("MiniGameUtil: button picture %s not found", normal);
  return item;
}

// The shares are of the parent's unscaled content size: (0.5, 0.4) on a 200 x 100 parent is (100,
// 40). With either node null nothing is added.
void MiniGameUtil::placeOn(engine::Node* parent, engine::Node* node, float x, float y, int z) {
  if (parent == nullptr || node == nullptr) return;
  const engine::Size size = parent->getContentSize();
  node->setPosition(x * size.width, y * size.height);
  parent->addChild(node, z);
}

// Only the width is stretched, so the height used for the position stays true. For a 640 x 960
// design, a 320 x 80 picture with drop 10 gets its centre at y 910 and a horizontal scale of 2. A
// zero width is left unscaled, to avoid dividing by it.
engine::Sprite* MiniGameUtil::fullWidthBar(const char* file, const engine::Size& design, float drop) {
  engine::Sprite* bar = sprite(file);
  if (bar == nullptr) return nullptr;
  const engine::Size size = bar->getContentSize();
  bar->setPosition(design.width / 2, design.height - size.height / 2 - drop);
  if (size.width > 0) bar->setScaleX(design.width / size.width);
  return bar;
}

// The items are checked before the menu is made, so one missing button means no menu at all, not
// one with a gap.
engine::Menu* MiniGameUtil::addMenu(engine::Node* parent, const std::vector<engine::MenuItem*>& items) {
  for (engine::MenuItem* item : items)
    if (item == nullptr) return nullptr;
  engine::Menu* menu = engine::Menu::createWithArray(items);
  if (menu == nullptr || parent == nullptr) return nullptr;
  menu->setPosition(0, 0);
  parent->addChild(menu);
  return menu;
}

engine::Node* MiniGameUtil::holdInScene(engine::Node* node, int z) {
  engine::Scene* holder = engine::Scene::create();
  if (holder == nullptr || node == nullptr) return nullptr;
  holder->addChild(node, z);
  return holder;
}

void MiniGameUtil::dimIn(engine::LayerColor* layer, std::uint8_t from, float seconds) {
  constexpr std::uint8_t kDim = 150;
  if (layer == nullptr) return;
  layer->setColor(engine::Color3B(0, 0, 0));
  layer->setOpacity(from);
  layer->runAction(engine::FadeTo::create(seconds, kDim));
}

void MiniGameUtil::popIn(engine::Node* panel, float from, float seconds) {
  if (panel == nullptr) return;
  panel->setScale(from);
  panel->runAction(engine::ScaleTo::create(seconds, 1.0f));
}

// Places the button without adding it; the caller does that. The half sizes assume a button
// anchored at its centre and drawn at scale 1: on a 500 x 400 panel, a 60 x 60 button goes to
// (470, 370).
void MiniGameUtil::placeTopRight(engine::Node* panel, engine::Node* button) {
  if (panel == nullptr || button == nullptr) return;
  const engine::Size p = panel->getContentSize();
  const engine::Size b = button->getContentSize();
  button->setPosition(p.width - b.width / 2, p.height - b.height / 2);
}
