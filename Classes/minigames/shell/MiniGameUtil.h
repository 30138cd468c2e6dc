// Static helpers of the mini-games: fill and fit scales against the window, anchoring a layer to
// the window's edges, a touch in node space, number text, device-family tests and one asset-path
// builder per game folder. Also the mini-games' two free helpers, createRandomInt and dynamicValue.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/widgets/MenuItem.h"

namespace engine {
class LayerColor;
class Menu;
class Node;
class Sprite;
class Touch;
}  // namespace engine

// A uniform integer in [min, max], negative bounds and the full int range included. max < min is
// logged and gives min.
int createRandomInt(int min, int max);
// A length given for a 320-point-wide screen, in the 640-wide design: doubled.
float dynamicValue(float x);

class MiniGameUtil {
 public:
  // --- Scales against the window (W x H), for a design of `design` points ---
  static float calculateFillScaleTimes(const engine::Size& design);  // the larger ratio
  static float calculateFitScaleTimes(const engine::Size& design);   // the smaller ratio

  // --- Anchoring: anchor (0, 0), fit scale, placed at an edge or corner of the window ---
  static void scaleLayerToMiddleBottom(engine::Node* layer, const engine::Size& design);
  static void scaleLayerToMiddleTop(engine::Node* layer, const engine::Size& design);
  static void scaleLayerToLeftTop(engine::Node* layer, const engine::Size& design);
  static void scaleLayerToRightTop(engine::Node* layer, const engine::Size& design);
  static void scaleLayerToLeftbottom(engine::Node* layer, const engine::Size& design);
  static void scaleLayerToRightbottom(engine::Node* layer, const engine::Size& design);

  // Any one touch of the set, in the node's space; (0, 0) for an empty set or no node.
  static engine::Vec2 getLocationByTouchesInNode(const std::set<engine::Touch*>& touches,
                                                 const engine::Node* node);

  static std::string convertIntToString(int value);

  // --- Device families (all false on Android) ---
  static bool shouldShowHighRetinaImages();
  static bool isIpad();
  static bool isPhoneRetina();

  // --- Asset paths: the folder's pattern filled with the file name ---
  static std::string getUICommonPath(const char* file);
  static std::string getGetJumpLadderPath(const char* file);
  static std::string getBirdFlyPath(const char* file);
  static std::string getJumpPath(const char* file);
  static std::string getBreakOutPath(const char* file);
  static std::string getFishingPath(const char* file);
  static std::string getFindDiffPath(const char* file);
  static std::string getCardMemoryPath(const char* file);
  static std::string getSortingPath(const char* file);
  static std::string getWhackBooPath(const char* file);
  static std::string getGetThingPath(const char* file);

  // --- The shell's pictures (UICommon folder unless `common` is false) ---
  // A sprite of the picture; a missing picture is logged and gives an empty sprite, so a layout
  // still stands. Null only when no sprite can be made.
  static engine::Sprite* sprite(const char* file, bool common = true);
  // A two-picture button calling `selector` on `target`; null (logged) when a picture is missing.
  static engine::MenuItemImage* button(const char* normal, const char* pressed, engine::Ref* target,
                                       engine::SEL_MenuHandler selector);
  // A picture stretched across the design's width, its top `drop` points below the design's top.
  static engine::Sprite* fullWidthBar(const char* file, const engine::Size& design, float drop);
  // A menu at (0, 0) holding the items, added to `parent`; null when an item or the menu is missing.
  static engine::Menu* addMenu(engine::Node* parent, const std::vector<engine::MenuItem*>& items);
  // A new engine scene object holding `node` at z, for an overlay a game adds to its own scene;
  // null when either is missing.
  static engine::Node* holdInScene(engine::Node* node, int z);
  // Places `node` at (x, y) times `parent`'s content size and adds it to `parent`.
  static void placeOn(engine::Node* parent, engine::Node* node, float x, float y, int z = 0);
  // A pop-up's dimming: the layer black, from opacity `from` to the shell's 150 in `seconds`.
  static void dimIn(engine::LayerColor* layer, std::uint8_t from, float seconds);
  // A pop-up panel's entrance: from `from` to full size in `seconds`.
  static void popIn(engine::Node* panel, float from = 0.3f, float seconds = 0.3f);
  // Puts a button in the top-right corner of `panel`, inside its edges.
  static void placeTopRight(engine::Node* panel, engine::Node* button);
};
