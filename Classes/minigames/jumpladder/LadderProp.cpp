/*
 * Builds one stair step as an invisible sprite with visible children, and plays its landing
 * effect. The hidden sprite supplies the position and size, while the cloud and the item ride on
 * it and run their own endless pulses. create() fails without a cloud, so propFadeOut() can use
 * the cloud unchecked, but a missing item picture is tolerated.
 */
#include "minigames/jumpladder/LadderProp.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/services/Random.h"
#include "minigames/shell/MiniGameUtil.h"

namespace {

std::string path(const std::string& file) { return MiniGameUtil::getGetJumpLadderPath(file.c_str()); }
std::string cloudFile() {
  return "yun" + std::to_string(engine::Random::instance().nextInt() % 4 + 1) + ".png";
}

}  // namespace

LadderProp* LadderProp::create(bool bomb, int item) {
  return engine::createAutoreleased<LadderProp>([&](LadderProp* p) { return p->initStep(bomb, item); });
}

bool LadderProp::initStep(bool bomb, int item) {
  if (!initWithFile(path(bomb ? "yun5.png" : cloudFile()))) return false;
  setOpacity(0);
  using namespace engine;
  if (bomb) {
    cloud_ = Sprite::create(path("yun5.png"));
    item_ = Sprite::create(path("zd.png"));
    if (item_ != nullptr)
      item_->runAction(
          RepeatForever::create(Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f))));
    kind_ = kBomb;
  } else {
    cloud_ = Sprite::create(path(cloudFile()));
    if (item < 0) {
      // The remainder plus one gives 1 to 10, which also numbers the picture: a draw of 27 gives
      // kind 8 and daoju8.png. The range stays clear of kPlain (0) and kBomb (11).
      kind_ = Random::instance().nextInt() % 10 + 1;
      item_ = Sprite::create(path("daoju" + std::to_string(kind_) + ".png"));
    }
  }
  if (cloud_ == nullptr) return false;
  const Size size = getContentSize();
  cloud_->setPosition(Vec2(size.width / 2, size.height / 2));
  cloud_->runAction(RepeatForever::create(
      Sequence::create(ScaleTo::create(0.1f, 0.9f, 1.0f), ScaleTo::create(0.1f, 1.0f, 1.0f),
                       ScaleTo::create(0.1f, 1.0f, 0.9f), ScaleTo::create(0.1f, 1.0f, 1.0f))));
  addChild(cloud_, 0);
  if (item_ != nullptr) {
    const Size cloudSize = cloud_->getContentSize();
    item_->setAnchorPoint(Vec2(0.5f, 0.2f));
    item_->setPosition(Vec2(cloudSize.width / 2, cloudSize.height / 2));
    addChild(item_, 1);
  }
  return true;
}

void LadderProp::propFadeOut() {
  using namespace engine;
  if (item_ != nullptr) item_->runAction(FadeOut::create(0.1f));
  // The cloud sinks by 10 and rises by the same amount, so it ends where it began after 0.1 s.
  const float dip = dynamicValue(10);
  cloud_->runAction(
      Sequence::create(MoveBy::create(0.05f, Vec2(0, -dip)), MoveBy::create(0.05f, Vec2(0, dip))));
}
