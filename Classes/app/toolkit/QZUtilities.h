// Static helpers shared by the game's scenes: touch conversion, device-class tests, digit-label
// factories, screenshots, the daily bonus's helpers and the coin balance. Never instantiated;
// it holds no state (a screenshot's render texture keeps itself alive until its callback ran).
#pragma once

#include <functional>
#include <string>

#include "app/toolkit/VQImageLabelSprite.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefContainers.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"

class VQImageLabelSpriteFormated;

class QZUtilities {
 public:
  QZUtilities() = delete;

  // --- Touches ---
  // The touch's view location converted to GL and then into the node's local space.
  static engine::Vec2 getPointInParentNode(const engine::Touch* touch, const engine::Node* node);

  // --- Device class (all false on Android) ---
  static bool isShowHighRetinaImages();
  static bool shouldShowHighRetinaImages();
  static bool isIpadShow();
  static bool isGlVersionCorrect();

  // --- Texts and numbers ---
  static std::string convertIntToString(int value);
  static bool doWithTiLiNotEnough();  // always false
  // "bonus/<name>", valid until the end of the current frame.
  static const char* getBonusPath(const char* name);
  static int getCurrentLanguage();  // always 0
  static float calculateFillScaleTimes(const engine::Size& size);
  // Costs of reaching level 2, 3 or 4; 0 for any other level.
  static int getLevelUpNeedCoins(int level);
  static int getLevelUpNeedGems(int level);

  // --- Screenshot ---
  // Draws the nodes (first one lowest) into a window-sized picture and saves it as a PNG in the
  // writable directory; the callback gets the full path in a later frame. A failed save is
  // logged and the callback is not called.
  static void saveScreenToFile(const char* fileName, const engine::RefVector<engine::Node>* nodes,
                               std::function<void(const std::string& fullPath)> callback);

  // --- Digit labels (counting, pictures 1..10 for "0".."9") ---
  static VQImageLabelSpriteFormated* font_gk_number(VQImageLabelSpriteFileType fileType,
                                                    VQImageLabelSpriteTextAlignment alignment,
                                                    unsigned maxLength, unsigned remainder);
  static VQImageLabelSpriteFormated* font_coins_number(VQImageLabelSpriteFileType fileType,
                                                       VQImageLabelSpriteTextAlignment alignment,
                                                       unsigned maxLength, unsigned remainder);

  // --- Daily bonus and coins ---
  static void sendLifeFullNotification(int value);
  static int getMyCoins();
  static void setMyCoins(int coins);
};
