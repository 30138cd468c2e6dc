/*
 * Collects static helpers that keep no state of their own: coordinate and scale calculations,
 * platform checks, level costs, digit labels, screen capture, and access to the player's coins.
 * Size questions go to the Director, platform questions to Device and saved values to
 * GameDataService. Null or empty arguments are mostly logged and answered with a harmless default.
 * Saving a picture is the one task that reports its result later, through a callback.
 */
#include "app/toolkit/QZUtilities.h"

#include <string>

#include "app/bridge/QKSpread.h"
#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "engine/services/Device.h"
#include "engine/services/NotificationCenter.h"
#include "engine/widgets/RenderTexture.h"
#include "state/GameDataService.h"

namespace {

// Both cost tables are indexed by level minus kFirstCostLevel; a new level needs an entry in each,
// a higher kLastCostLevel and a larger array size in levelCost.
const int kLevelUpNeedCoins[] = {100, 600, 1500};  // levels 2, 3, 4
const int kLevelUpNeedGems[] = {0, 30, 90};
const int kFirstCostLevel = 2;
const int kLastCostLevel = 4;

const int kLastBonusWithReminder = 9;
// Observers must register under exactly this text to hear of a coin change.
const char kCoinsChanged[] = "NOTIFICATION_COINS_NUM_CHANGE";

// A text handed to the autorelease pool, so a returned pointer stays valid until the frame ends.
class FrameText : public engine::Ref {
 public:
  explicit FrameText(std::string text) : text_(std::move(text)) {}
  const char* c_str() const { return text_.c_str(); }

 private:
  std::string text_;
};

// Maps the ten digits to pictures that share a prefix; the caller gets null when the label cannot
// be made.
VQImageLabelSpriteFormated* makeDigitLabel(const char* prefix, VQImageLabelSpriteFileType fileType,
                                           VQImageLabelSpriteTextAlignment alignment, unsigned maxLength,
                                           unsigned remainder) {
  VQImageLabelSpriteFormated* label =
      VQImageLabelSpriteFormated::create(fileType, alignment, maxLength, remainder);
  if (label == nullptr) return nullptr;
  // The digit pictures are numbered from 1: "0" is picture 1, "9" picture 10.
  for (int d = 0; d <= 9; ++d) {
    const std::string key(1, static_cast<char>('0' + d));
    // For the digit 7 and the prefix "ui_gold_" this gives "ui_gold_8.png".
    const std::string image = prefix + std::to_string(d + 1) + ".png";
    label->mapTextWithImageName(key.c_str(), image.c_str());
  }
  return label;
}

// Level 3 reads entry 3 - 2 = 1: 600 coins or 30 gems. Levels outside 2 to 4 answer 0, which looks
// the same as the gem cost of level 2, so 0 does not tell whether a level exists.
int levelCost(const int (&table)[3], int level) {
  if (level < kFirstCostLevel || level > kLastCostLevel) return 0;
  return table[level - kFirstCostLevel];
}

}  // namespace

// Converts from view coordinates to GL coordinates and then into the space of the node passed in;
// to position a child, pass its parent.
engine::Vec2 QZUtilities::getPointInParentNode(const engine::Touch* touch, const engine::Node* node) {
  if (touch == nullptr || node == nullptr) {
    engine::logError("QZUtilities::getPointInParentNode: null touch or node");
    return engine::Vec2();
  }
  const engine::Vec2 gl = engine::Director::getInstance()->convertToGL(touch->getLocationInView());
  return node->convertToNodeSpace(gl);
}

// Android answers false. An iPhone needs a frame wider than 320, and a missing view counts as too
// narrow. Any other platform answers true.
bool QZUtilities::isShowHighRetinaImages() {
  const engine::Device::Platform platform = engine::Device::getPlatform();
  if (platform == engine::Device::Platform::Android) return false;
  if (platform == engine::Device::Platform::IPhone) {
    const engine::View* view = engine::Director::getInstance()->getOpenGLView();
    if (view == nullptr || view->getFrameSize().width <= 320) return false;
  }
  return true;
}

// Differs from isShowHighRetinaImages in two ways: an iPhone is judged by the Director's window
// size instead of the view's frame, and platforms other than iPad and iPhone answer false.
bool QZUtilities::shouldShowHighRetinaImages() {
  const engine::Device::Platform platform = engine::Device::getPlatform();
  if (platform == engine::Device::Platform::IPad) return true;
  if (platform == engine::Device::Platform::IPhone)
    return engine::Director::getInstance()->getWinSize().width > 320;
  return false;
}

bool QZUtilities::isIpadShow() { return engine::Device::getPlatform() == engine::Device::Platform::IPad; }

bool QZUtilities::isGlVersionCorrect() {
  // The engine cannot load PVRTC-compressed textures, so the pair of capabilities never holds.
  return false;
}

std::string QZUtilities::convertIntToString(int value) { return std::to_string(value); }

bool QZUtilities::doWithTiLiNotEnough() { return false; }

// The pointer belongs to an autoreleased object, so a caller that needs the path beyond this frame
// must copy it. A null name gives just "bonus/".
const char* QZUtilities::getBonusPath(const char* name) {
  if (name == nullptr) {
    engine::logError("QZUtilities::getBonusPath: null name");
    name = "";
  }
  auto* text = new FrameText(std::string("bonus/") + name);
  text->autorelease();
  return text->c_str();
}

int QZUtilities::getCurrentLanguage() {
  (void)engine::Device::getCurrentLanguage();
  return 0;
}

// Gives the factor at which a picture of this size covers the whole window, keeping its
// proportions and letting the excess run over the edges.
float QZUtilities::calculateFillScaleTimes(const engine::Size& size) {
  // Written as a negated comparison so that NaN is caught as well as zero and negative sizes,
  // before the divisions below.
  if (!(size.width > 0) || !(size.height > 0)) {
    engine::logError("QZUtilities::calculateFillScaleTimes: empty size %gx%g, no scaling", size.width,
                     size.height);
    return 1.0f;
  }
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const float byWidth = win.width / size.width;
  const float byHeight = win.height / size.height;
  // The larger factor wins: a window of 640 by 1200 and a size of 320 by 480 give 2 and 2.5, so
  // 2.5 covers both directions. The smaller one would leave a gap.
  return byWidth > byHeight ? byWidth : byHeight;
}

int QZUtilities::getLevelUpNeedCoins(int level) { return levelCost(kLevelUpNeedCoins, level); }

int QZUtilities::getLevelUpNeedGems(int level) { return levelCost(kLevelUpNeedGems, level); }

// Draws the nodes into an off-screen picture of window size and saves it. The callback runs only
// after a successful save; on every failure there is a log entry and no call, so a caller must not
// wait for it.
void QZUtilities::saveScreenToFile(const char* fileName, const engine::RefVector<engine::Node>* nodes,
                                   std::function<void(const std::string& fullPath)> callback) {
  if (fileName == nullptr) {
    engine::logError("QZUtilities::saveScreenToFile: null file name, nothing saved");
    return;
  }
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  engine::RenderTexture* texture =
      engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
  if (texture == nullptr) {
    engine::logError("QZUtilities::saveScreenToFile: no render texture of %gx%g", win.width, win.height);
    return;
  }
  // No retain of our own: saveToFile keeps the picture alive until its completion, and a session
  // that ends first drops that completion, which a retain here would leak.
  if (!texture->begin()) {
    engine::logError("QZUtilities::saveScreenToFile: cannot draw into the picture for %s", fileName);
    return;
  }
  // Drawn in list order, so later nodes cover earlier ones. A null list still saves a picture,
  // with nothing drawn into it.
  if (nodes != nullptr) {
    for (engine::Node* node : *nodes) texture->visitNode(node);
  }
  texture->end();
  // Copied because the completion may run after this function has returned, when the caller's text
  // may be gone.
  const std::string name = fileName;
  texture->saveToFile(name, true,
                      [name, callback](engine::RenderTexture*, const std::string& fullPath, bool ok) {
                        // Handing on a path that holds no picture would share an empty sheet.
                        if (!ok)
                          engine::logError("QZUtilities::saveScreenToFile: %s was not saved", name.c_str());
                        else if (callback)
                          callback(fullPath);
                      });
}

VQImageLabelSpriteFormated* QZUtilities::font_gk_number(VQImageLabelSpriteFileType fileType,
                                                        VQImageLabelSpriteTextAlignment alignment,
                                                        unsigned maxLength, unsigned remainder) {
  // The two font helpers differ only in the picture prefix, so each set needs pictures numbered 1
  // to 10.
  return makeDigitLabel("ui_fstd_lvsz_", fileType, alignment, maxLength, remainder);
}

VQImageLabelSpriteFormated* QZUtilities::font_coins_number(VQImageLabelSpriteFileType fileType,
                                                           VQImageLabelSpriteTextAlignment alignment,
                                                           unsigned maxLength, unsigned remainder) {
  return makeDigitLabel("ui_gold_", fileType, alignment, maxLength, remainder);
}

void QZUtilities::sendLifeFullNotification(int value) {
  const int taken = GameDataService::getGameInstance()->getBonusTimesTaken();
  // The limit is inclusive: with 9 bonuses taken a reminder is still scheduled, with 10 a pending
  // one is cancelled instead.
  if (taken <= kLastBonusWithReminder)
    QKSpread::scheduleBonusNotification(value);
  else
    QKSpread::cancelBonusNotification();
}

int QZUtilities::getMyCoins() { return GameDataService::getGameInstance()->getCurrentCoins(); }

void QZUtilities::setMyCoins(int coins) {
  GameDataService* data = GameDataService::getGameInstance();
  // Written and flushed before the notification, so an observer that calls getMyCoins in response
  // reads the new amount. The value is passed on without a range check.
  data->writeCoins(coins);
  data->flush();
  engine::NotificationCenter::getInstance()->postNotification(kCoinsChanged);
}
