/*
 * Builds a layer around one centred sprite scaled to cover the window. The variants that take a
 * file name first turn it into a texture through the texture cache and then join the texture
 * variants. A failed load travels on as a null texture: at creation it gives an empty layer, in a
 * swap it leaves the old picture in place.
 */
#include "app/base/QZBgLayer.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace {

engine::Texture2D* loadPicture(const char* file) {
  if (file == nullptr || *file == '\0') {
    engine::logError("QZBgLayer: no background picture named");
    return nullptr;
  }
  engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file);
  if (texture == nullptr) engine::logError("QZBgLayer: background picture %s not found", file);
  return texture;
}

}  // namespace

QZBgLayer* QZBgLayer::layerWithFile(const char* file) { return layerWithTexture(loadPicture(file)); }

QZBgLayer* QZBgLayer::layerWithTexture(engine::Texture2D* texture) {
  return engine::createAutoreleased<QZBgLayer>(
      [texture](QZBgLayer* l) { return l->initWithTexture(texture); });
}

bool QZBgLayer::initWithFile(const char* file) { return initWithTexture(loadPicture(file)); }

bool QZBgLayer::initWithTexture(engine::Texture2D* texture) {
  if (!engine::Layer::init()) return false;
  if (texture == nullptr) return true;  // an empty background; the miss is logged
  background_ = engine::Sprite::createWithTexture(texture);
  if (background_ == nullptr) {
    engine::logError("QZBgLayer: the background sprite could not be made");
    // Still a success: the layer works without a picture, and background_ stays null, which the
    // setter and the getter both test.
    return true;
  }
  addChild(background_);
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  background_->setPosition(win.width / 2, win.height / 2);
  background_->setScale(calculateFillScaleTimes(background_->getContentSize()));
  return true;
}

// Covering needs the larger ratio. A 640 x 960 picture in a 1080 x 1920 window gives 1.6875 and 2;
// with 2 it becomes 1280 wide and loses 100 on each side.
float QZBgLayer::calculateFillScaleTimes(const engine::Size& size) const {
  if (size.width <= 0 || size.height <= 0) return 1.0f;  // nothing to fill with
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const float byWidth = win.width / size.width;
  const float byHeight = win.height / size.height;
  return byWidth > byHeight ? byWidth : byHeight;
}

void QZBgLayer::setBackground(const char* file) {
  engine::Texture2D* texture = loadPicture(file);
  if (texture != nullptr) setBackground(texture);
}

void QZBgLayer::setBackground(engine::Texture2D* texture) {
  if (background_ == nullptr || texture == nullptr) return;
  // The scale worked out at creation is not computed again, so it suits replacements of the same
  // size as the first picture.
  background_->setTexture(texture);
}

engine::Texture2D* QZBgLayer::getBackgroundTexture() const {
  return background_ != nullptr ? background_->getTexture() : nullptr;
}
