/*
 * Fills a layer with one centred label and wraps it in a scene. A lifted finger and the back key
 * both end in close, which pops the scene.
 */
#include "minigames/shell/StandInPage.h"

#include "engine/scene/Director.h"
#include "engine/widgets/Label.h"

bool StandInPage::initWithName(const std::string& name) {
  if (!engine::Layer::init()) return false;
  engine::Label* label = engine::Label::createWithSystemFont(name, "Arial", 40);
  if (label == nullptr) return false;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  label->setPosition(win.width / 2, win.height / 2);
  addChild(label);
  setTouchEnabled(true);
  setKeypadEnabled(true);
  return true;
}

engine::Scene* StandInPage::sceneWith(StandInPage* page) {
  engine::Scene* scene = engine::Scene::create();
  if (scene == nullptr || page == nullptr) return nullptr;
  scene->addChild(page, 1);
  return scene;
}

// Claims the touch; without true here onTouchEnded would not be called.
bool StandInPage::onTouchBegan(engine::Touch*, engine::Event*) { return true; }

void StandInPage::onTouchEnded(engine::Touch*, engine::Event*) { close(); }

void StandInPage::keyBackClicked() { close(); }

void StandInPage::close() {
  // The flag is never cleared: a second pop would remove the scene underneath as well.
  if (closing_) return;
  closing_ = true;
  engine::Director::getInstance()->popScene();
}
