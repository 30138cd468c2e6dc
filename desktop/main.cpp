// The host program. The game is not built yet, so it runs a small stand-in application: a colour
// layer, a few placeholder sprites in motion and a label, on a 640x960 show-all design at a
// content scale factor of 0.5. Tap to move the ball, tilt with the arrows, Escape quits.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/host/Application.h"
#include "engine/host/Host.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/View.h"
#include "engine/services/Device.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Layer.h"

namespace {

using namespace engine;

class DemoApplication : public Application {
 public:
  bool applicationDidFinishLaunching() override {
    Director* director = Director::getInstance();
    director->getOpenGLView()->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    director->setContentScaleFactor(0.5f);
    Scene* scene = Scene::create();
    if (scene == nullptr) return false;
    buildScene(scene);
    director->runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
  void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }

 private:
  void buildScene(Scene* scene) {
    const Size win = Director::getInstance()->getWinSize();
    if (LayerColor* bg = LayerColor::create(Color4B(40, 96, 112, 255))) scene->addChild(bg, -1);

    const float row = win.height * 0.62f;
    for (int i = 0; i < 3; ++i) {
      Sprite* tile = Sprite::create("host_demo_tile.png");
      if (tile == nullptr) continue;
      tile->setPosition(win.width * (0.2f + 0.3f * i), row);
      if (i == 0) tile->runAction(RepeatForever::create(RotateBy::create(4.0f, 360)));
      if (i == 1)
        tile->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.8f, 1.2f, 0.8f), ScaleTo::create(0.8f, 1.0f))));
      if (i == 2)
        tile->runAction(
            RepeatForever::create(Sequence::create(FadeTo::create(1.0f, 90), FadeIn::create(1.0f))));
      scene->addChild(tile);
    }
    for (int i = 1; i <= 3; ++i) {
      Sprite* star = Sprite::create("host_demo_star_" + std::to_string(i) + ".png");
      if (star == nullptr) continue;
      star->setPosition(win.width * 0.25f * i, win.height * 0.3f);
      star->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.6f + 0.2f * i, Vec2(0, 40)),
                                                             MoveBy::create(0.6f + 0.2f * i, Vec2(0, -40)))));
      scene->addChild(star);
    }

    ball_ = Sprite::create("host_demo_ball.png");
    if (ball_ != nullptr) {
      ball_->setPosition(win.width / 2, win.height * 0.45f);
      scene->addChild(ball_, 1);
    }

    if (Label* title = Label::createWithSystemFont("spa engine demo", "Arial Bold", 40)) {
      title->setPosition(win.width / 2, win.height * 0.88f);
      scene->addChild(title, 2);
    }
    if (Label* hint =
            Label::createWithSystemFont("tap: move the ball   arrows: tilt   esc: quit", "Arial", 22)) {
      hint->setPosition(win.width / 2, win.height * 0.08f);
      scene->addChild(hint, 2);
    }
    listen(scene);
  }

  void listen(Scene* scene) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](Touch* t, Event*) {
      if (ball_ == nullptr) return false;
      ball_->stopActionByTag(kMoveTag);
      Action* move = ball_->runAction(MoveTo::create(0.3f, t->getLocation()));
      if (move) move->setTag(kMoveTag);
      return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(touch, scene);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](KeyCode key, Event*) {
      if (key == KeyCode::Back) Director::getInstance()->end();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, scene);

    Device::setAccelerometerEnabled(true);
    auto* tilt = EventListenerAcceleration::create([this](Acceleration* a, Event*) {
      if (ball_ == nullptr) return;
      const Size win = Director::getInstance()->getWinSize();
      Vec2 p = ball_->getPosition() + Vec2(float(a->x), float(a->y)) * 12.0f;
      p.x = std::min(std::max(p.x, 0.f), win.width);
      p.y = std::min(std::max(p.y, 0.f), win.height);
      ball_->setPosition(p);
    });
    dispatcher->addEventListenerWithSceneGraphPriority(tilt, scene);
  }

  static constexpr int kMoveTag = 7;
  Sprite* ball_ = nullptr;  // owned by the scene
};

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  engine::HostOptions options = engine::parseHostOptions(argc, argv, &error);
  if (!error.empty()) {
    std::fputs(error.c_str(), stderr);
    return 2;
  }
  if (options.help) {
    std::fputs(engine::hostUsage(argv[0]).c_str(), stdout);
    return 0;
  }
  if (options.assets.empty()) options.assets = SPA_ASSETS_DIR;
  DemoApplication app;
  engine::Host host;
  return host.run(app, options);
}
